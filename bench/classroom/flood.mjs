// Students flooding their programs with keys, against one who types:
//   node bench/classroom/flood.mjs BIN_DIR [FLOODERS]          (default 3)
// environment: CLASSROOM=another classroom executable to measure (an earlier
// build, run with BIN_DIR's programs).
//
// A classroom of its own; FLOODERS vestro sessions, each sent random
// letters and returns as fast as its socket takes them (about 1 MB/s each
// when nothing holds them back), and one more vestro whose student types a
// letter every 50 ms for 10 s: from each letter sent to its echo received.
// Reported: the typist's echo (median, p95, worst), the server's processor
// time, and the bytes each flooder got into the server (the rest waited in
// its own socket).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';

const bin = path.resolve(process.argv[2] || 'build/bin');
const flooders = Number(process.argv[3] || 3);
const modules = process.env.CLASSROOM_NODE_MODULES || path.resolve(bin, '../tests/classroom/npm/node_modules');
const WebSocket = createRequire(path.join(modules, 'noop.js'))('ws');
const classroom = process.env.CLASSROOM || path.join(bin, 'classroom');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const data = fs.mkdtempSync(path.join(os.tmpdir(), 'flood-bench-'));

const proc = spawn(classroom, ['--port', '0', '--data', data, '--max-sessions', '50'],
                   { stdio: ['ignore', 'pipe', 'inherit'], env: { ...process.env, PATH: `${bin}:${process.env.PATH}` } });
const base = await new Promise((resolve) => {
  let text = '';
  proc.stdout.on('data', (d) => {
    text += d;
    const m = text.match(/^listening on (\S+)/m);
    if (m) resolve(m[1]);
  });
});
const ticks = () => { const f = fs.readFileSync(`/proc/${proc.pid}/stat`, 'utf8').split(') ')[1].split(' '); return Number(f[11]) + Number(f[12]); };

async function session(name) {
  const r = await fetch(base + 'api/start', { method: 'POST', headers: { Origin: base.replace(/\/$/, '') },
                                              body: new URLSearchParams({ name, program: 'vestro' }) });
  const token = (await r.json()).session;
  const u = new URL(base);
  const ws = new WebSocket(`ws://${u.host}/ws`, { origin: `http://${u.host}` });
  const s = { ws, text: '', listeners: [] };
  ws.on('message', (d, binary) => {
    if (!binary) return;
    s.text = (s.text + d.toString('latin1')).slice(-4096);
    for (const l of s.listeners.splice(0)) l();
  });
  await new Promise((res) => ws.on('open', () => { ws.send('attach ' + token); res(); }));
  while (!s.text.includes('problem')) await new Promise((res) => s.listeners.push(res));
  return s;
}

try {
  const typist = await session('Typist');
  const floods = [];
  for (let i = 0; i < flooders; i++) floods.push(await session('Flood ' + i));
  let flooding = true;
  const sent = floods.map(() => 0);
  floods.forEach((f, i) => {
    const chunk = Buffer.from('abcdefghij klmnopqrstuvwxyz\r'.repeat(585));  // 16 KB
    (async () => {
      while (flooding) {
        // As fast as the socket takes it: a full send buffer waits.
        if (f.ws.bufferedAmount < 1 << 20) { f.ws.send(chunk); sent[i] += chunk.length; } else await sleep(5);
        if (sent[i] % (1 << 20) < chunk.length) await sleep(0);
      }
    })();
  });
  await sleep(2000);
  const t0 = ticks();
  const began = Date.now();
  const echoes = [];
  for (let n = 0; Date.now() - began < 10000; n++) {
    const letter = 'abcdefghijklmnopqrstuvwxyz'[n % 26];
    const at = process.hrtime.bigint();
    typist.ws.send(Buffer.from(letter));
    const got = new Promise((res) => typist.listeners.push(res));
    const timeout = sleep(5000).then(() => null);
    await Promise.race([got, timeout]);
    echoes.push(Number(process.hrtime.bigint() - at) / 1e6);
    if (n % 60 === 59) { typist.ws.send(Buffer.from('\r')); await sleep(100); }  // a line now and then
    await sleep(50);
  }
  const cpu = (ticks() - t0) / 100 / ((Date.now() - began) / 1000);
  flooding = false;
  const sorted = [...echoes].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  const taken = floods.map((f, i) => sent[i] - f.ws.bufferedAmount);
  console.log(`${flooders} flooders, one typist, ${echoes.length} letters in 10 s (${classroom})`);
  console.log(`  the typist's echo: median ${at(0.5).toFixed(2)} ms, p95 ${at(0.95).toFixed(2)} ms, worst ${sorted.at(-1).toFixed(2)} ms`);
  console.log(`  the server's processor time: ${(cpu * 100).toFixed(1)} % of a core`);
  console.log(`  handed to the sockets per flooder: ${taken.map((b) => (b / 1e6).toFixed(1) + ' MB').join(', ')} in 12 s`);
  for (const f of floods) f.ws.terminate();
  typist.ws.terminate();
} finally {
  proc.kill('SIGTERM');
  await new Promise((r) => proc.on('exit', r));
  fs.rmSync(data, { recursive: true, force: true });
}
