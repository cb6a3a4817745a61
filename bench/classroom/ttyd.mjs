// The anchor the classroom's benchmarks set beside it when given a ttyd
// binary (TTYD=path): a ttyd on a free loopback port whose every connection
// runs one of the suite's programs in a folder of its own.
//   const t = await startTtyd(process.env.TTYD, '/path/to/aviorn');
//   t.base, t.pid, await t.stop()
import { spawn } from 'node:child_process';

export async function startTtyd(binary, program) {
  // -W: the browser may type; each connection's shell makes its own folder.
  const proc = spawn(binary, ['-W', '-i', '127.0.0.1', '-p', '0', '/bin/sh', '-c',
                              'cd "$(mktemp -d)" && exec "$0"', program],
                     { stdio: ['ignore', 'ignore', 'pipe'] });
  const port = await new Promise((resolve, reject) => {
    let out = '';
    proc.stderr.on('data', (d) => {
      out += d;
      const m = out.match(/Listening on port: (\d+)/);
      if (m) resolve(Number(m[1]));
    });
    proc.on('exit', (code) => reject(new Error(`ttyd ended (${code}): ${out}`)));
  });
  const exited = new Promise((r) => proc.on('exit', r));
  return {
    base: `http://127.0.0.1:${port}/`, pid: proc.pid,
    async stop() { proc.kill('SIGTERM'); await exited; },
  };
}

// A headless ttyd client: its WebSocket ("tty" protocol), the terminal's
// size sent first; every output byte counted in `received`.
export function ttydClient(WebSocket, base, counter) {
  const u = new URL(base);
  const ws = new WebSocket(`ws://${u.host}/ws`, ['tty']);
  ws.on('open', () => ws.send(JSON.stringify({ AuthToken: '', columns: 80, rows: 25 })));
  ws.on('message', (d) => { if (d[0] === 0x30) counter.received += d.length - 1; });
  return {
    ws,
    opened: new Promise((r) => ws.on('open', r)),
    send(text) { ws.send(Buffer.concat([Buffer.from('0'), Buffer.from(text)])); },
  };
}
