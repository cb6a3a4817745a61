// The classroom's processor time and memory with many ticking aviorn games,
// beside its anchors in the same run:
//   node bench/classroom/sessions.mjs BIN_DIR [SESSIONS...]      (default 30 200)
//   TTYD=path: ttyd beside it (every connection running aviorn in a folder
//   of its own, read by a headless client of its page's protocol)
// For each count: the classroom, the minimal relay (min_relay.c, built with
// cc) and ttyd when given, all at once, each with that many aviorn games
// started and attached by a headless client on the loopback (one connection
// per game, every byte read), each game running at speed 1; after 10 s of
// warm-up each server's own processor time (its children, the programs, are
// not counted) over the same 30 s, and its resident memory (now and at its
// peak).
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { execFileSync, spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { startTtyd, ttydClient } from './ttyd.mjs';

const bin = path.resolve(process.argv[2] || 'build/bin');
const counts = process.argv.slice(3).map(Number);
if (!counts.length) counts.push(30, 200);
const modules = process.env.CLASSROOM_NODE_MODULES || path.resolve(bin, '../tests/classroom/npm/node_modules');
const WebSocket = createRequire(path.join(modules, 'noop.js'))('ws');
const hz = 100;  // clock ticks per second of /proc/PID/stat on Linux
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const here = path.dirname(new URL(import.meta.url).pathname);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'classroom-sessions-'));
const minRelay = path.join(work, 'min_relay');
execFileSync('cc', ['-O2', '-o', minRelay, path.join(here, 'min_relay.c'), '-lutil']);

function cpuSeconds(pid) {
  const f = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(f[11]) + Number(f[12])) / hz;  // utime, stime
}
function memoryKb(pid, field) {
  const m = fs.readFileSync(`/proc/${pid}/status`, 'utf8').match(new RegExp(`^${field}:\\s+(\\d+)`, 'm'));
  return Number(m[1]);
}
function firstLine(proc, pattern) {
  return new Promise((resolve) => {
    let out = '';
    proc.stdout.on('data', (d) => { out += d; const m = out.match(pattern); if (m) resolve(m[1]); });
  });
}

// Each server as { name, pid, open() -> send(text), stop() }; `counter`
// counts the bytes its clients read.
async function classroom(n, counter) {
  const data = fs.mkdtempSync(path.join(work, 'data-'));
  const proc = spawn(path.join(bin, 'classroom'), ['--port', '0', '--data', data, '--max-sessions', String(n + 10),
                                                   '--max-per-address', String(n + 10), '--max-seats-per-address', String(n + 10)],
                     { stdio: ['ignore', 'pipe', 'inherit'] });
  const base = await firstLine(proc, /^listening on (\S+)/m);
  const host = new URL(base).host;
  return {
    name: 'classroom', pid: proc.pid,
    async open(i) {
      const r = await fetch(base + 'api/start', {
        method: 'POST', body: new URLSearchParams({ name: `s${i}`, program: 'aviorn' }), headers: { Origin: `http://${host}` },
      });
      const { session } = await r.json();
      const ws = new WebSocket(`ws://${host}/ws`, { origin: `http://${host}` });
      ws.on('message', (d, binary) => { if (binary) counter.received += d.length; });
      await new Promise((res) => ws.on('open', res));
      ws.send('attach ' + session);
      return { send: (s) => ws.send(Buffer.from(s)), close: () => ws.close(1000) };
    },
    async stop() { proc.kill('SIGTERM'); await new Promise((r) => proc.on('exit', r)); },
  };
}
async function relay(n, counter) {
  const data = fs.mkdtempSync(path.join(work, 'data-'));
  const proc = spawn(minRelay, [bin, data], { stdio: ['ignore', 'pipe', 'inherit'] });
  const port = Number(await firstLine(proc, /^port (\d+)/m));
  return {
    name: 'min_relay', pid: proc.pid,
    async open() {
      const s = net.connect(port, '127.0.0.1');
      s.setNoDelay(true);
      s.on('data', (d) => { counter.received += d.length; });
      await new Promise((res) => s.on('connect', res));
      s.write('aviorn\n');
      return { send: (x) => s.write(x), close: () => s.destroy() };
    },
    async stop() { proc.kill('SIGTERM'); await new Promise((r) => proc.on('exit', r)); },
  };
}
async function ttyd(n, counter) {
  const t = await startTtyd(process.env.TTYD, path.join(bin, 'aviorn'));
  return {
    name: 'ttyd', pid: t.pid,
    async open() {
      const c = ttydClient(WebSocket, t.base, counter);
      await c.opened;
      return { send: (s) => c.send(s), close: () => c.ws.close(1000) };
    },
    stop: () => t.stop(),
  };
}

async function run(n) {
  const kinds = [classroom, relay];
  if (process.env.TTYD) kinds.push(ttyd);
  const servers = [];
  for (const make of kinds) {
    const counter = { received: 0 };
    const server = await make(n, counter);
    const games = [];
    for (let i = 0; i < n; i++) games.push(await server.open(i));
    servers.push({ server, counter, games });
  }
  // A key at the title, then 1 at the menu: the years start.
  await sleep(2500);
  for (const s of servers) for (const g of s.games) g.send(' ');
  await sleep(1500);
  for (const s of servers) for (const g of s.games) g.send('1');
  await sleep(10000);
  const before = servers.map((s) => ({ cpu: cpuSeconds(s.server.pid), bytes: s.counter.received }));
  const t0 = Date.now();
  await sleep(30000);
  const seconds = (Date.now() - t0) / 1000;
  const results = servers.map((s, i) => ({
    sessions: n, server: s.server.name,
    cpuPercentOfOneCore: +((100 * (cpuSeconds(s.server.pid) - before[i].cpu)) / seconds).toFixed(2),
    rssMB: +(memoryKb(s.server.pid, 'VmRSS') / 1024).toFixed(1),
    peakRssMB: +(memoryKb(s.server.pid, 'VmHWM') / 1024).toFixed(1),
    relayedKBperSecond: +((s.counter.received - before[i].bytes) / 1024 / seconds).toFixed(0),
  }));
  for (const s of servers) {
    for (const g of s.games) g.close();
    await s.server.stop();
  }
  const classroomCpu = results[0].cpuPercentOfOneCore;
  for (const r of results.slice(1)) r.classroomTimes = +(classroomCpu / r.cpuPercentOfOneCore).toFixed(2);
  return results;
}

try {
  console.log(`load ${os.loadavg().map((l) => l.toFixed(1)).join(' ')} on ${os.cpus().length} processors`);
  for (const n of counts) for (const r of await run(n)) console.log(JSON.stringify(r));
} finally {
  fs.rmSync(work, { recursive: true, force: true });
}
