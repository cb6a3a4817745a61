// The classroom's processor time and memory with many ticking aviorn games:
//   node bench/classroom/sessions.mjs BIN_DIR [SESSIONS...]      (default 30 200)
// For each count: a fresh classroom, that many aviorn sessions started and
// attached by a headless WebSocket client on the loopback (one connection
// per session, every byte read), each game running at speed 1; after 10 s of
// warm-up the server's own processor time (its children, the programs, are
// not counted) over 30 s, and its resident memory (now and at its peak).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';

const bin = path.resolve(process.argv[2] || 'build/bin');
const counts = process.argv.slice(3).map(Number);
if (!counts.length) counts.push(30, 200);
const modules = process.env.CLASSROOM_NODE_MODULES || path.resolve(bin, '../tests/classroom/npm/node_modules');
const WebSocket = createRequire(path.join(modules, 'noop.js'))('ws');
const hz = 100;  // clock ticks per second of /proc/PID/stat on Linux
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function cpuSeconds(pid) {
  const f = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(f[11]) + Number(f[12])) / hz;  // utime, stime
}
function memoryKb(pid, field) {
  const m = fs.readFileSync(`/proc/${pid}/status`, 'utf8').match(new RegExp(`^${field}:\\s+(\\d+)`, 'm'));
  return Number(m[1]);
}

async function run(n) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'classroom-bench-'));
  const server = spawn(path.join(bin, 'classroom'), ['--port', '0', '--data', data, '--max-sessions', String(n + 10)],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  const base = await new Promise((resolve) => {
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/^listening on (\S+)/m);
      if (m) resolve(m[1]);
    });
  });
  const host = new URL(base).host;
  const sockets = [];
  let received = 0;
  for (let i = 0; i < n; i++) {
    const r = await fetch(base + 'api/start', {
      method: 'POST', body: new URLSearchParams({ name: `s${i}`, program: 'aviorn' }),
      headers: { Origin: `http://${host}` },
    });
    const { session } = await r.json();
    const ws = new WebSocket(`ws://${host}/ws`, { origin: `http://${host}` });
    ws.on('message', (d, binary) => { if (binary) received += d.length; });
    await new Promise((res) => ws.on('open', res));
    ws.send('attach ' + session);
    sockets.push(ws);
  }
  // A key at the title, then 1 at the menu: the year starts.
  await sleep(2000);
  for (const ws of sockets) ws.send(Buffer.from(' '));
  await sleep(1500);
  for (const ws of sockets) ws.send(Buffer.from('1'));
  await sleep(10000);
  const c0 = cpuSeconds(server.pid), b0 = received, t0 = Date.now();
  await sleep(30000);
  const c1 = cpuSeconds(server.pid), b1 = received, t1 = Date.now();
  const seconds = (t1 - t0) / 1000;
  const result = {
    sessions: n,
    cpuPercentOfOneCore: +((100 * (c1 - c0)) / seconds).toFixed(2),
    rssMB: +(memoryKb(server.pid, 'VmRSS') / 1024).toFixed(1),
    peakRssMB: +(memoryKb(server.pid, 'VmHWM') / 1024).toFixed(1),
    relayedKBperSecond: +((b1 - b0) / 1024 / seconds).toFixed(0),
  };
  for (const ws of sockets) ws.close(1000);
  await sleep(2000);
  server.kill('SIGTERM');
  await new Promise((r) => server.on('exit', r));
  fs.rmSync(data, { recursive: true, force: true });
  return result;
}

for (const n of counts) console.log(JSON.stringify(await run(n)));
