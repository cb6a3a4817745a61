// Memory before any visit and after a burst of short sessions, for the
// classroom and its anchors in one run:
//   node bench/classroom/burst.mjs BIN_DIR [SESSIONS]      (default 300)
//   TTYD=path: ttyd beside them (its page's protocol, every connection
//   running vestro in a folder of its own); ONLY=classroom (or ttyd,
//   min_relay): that server alone
// For each server: its resident memory once it listens (its own memory and
// the files it maps, apart), after one short session has ended, at the
// burst's peak and once every session of the burst has ended and its memory
// has settled (the same for three seconds). A short
// session is vestro attached, a line typed, its connection closed as a tab
// is closed (no Leave); the burst opens SESSIONS of them at once. The
// classroom keeps a lost session for its two minutes, then ends it; the
// others end a program when its connection closes. The minimal relay
// (min_relay.c, built with cc) is always beside them.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync, spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import net from 'node:net';
import { startTtyd, ttydClient } from './ttyd.mjs';

const bin = path.resolve(process.argv[2] || 'build/bin');
const count = Number(process.argv[3] || 300);
const modules = process.env.CLASSROOM_NODE_MODULES || path.resolve(bin, '../tests/classroom/npm/node_modules');
const WebSocket = createRequire(path.join(modules, 'noop.js'))('ws');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const here = path.dirname(new URL(import.meta.url).pathname);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'classroom-burst-'));
const minRelay = path.join(work, 'min_relay');
execFileSync('cc', ['-O2', '-o', minRelay, path.join(here, 'min_relay.c'), '-lutil']);

function memory(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  const kb = (field) => Number(status.match(new RegExp(`^${field}:\\s+(\\d+)`, 'm'))[1]);
  const mb = (k) => +(k / 1024).toFixed(2);
  return { rssMB: mb(kb('VmRSS')), ownMB: mb(kb('RssAnon')), mappedMB: mb(kb('RssFile') + kb('RssShmem')), peakMB: mb(kb('VmHWM')) };
}
function children(pid) {
  try {
    return execFileSync('ps', ['-o', 'pid=', '--ppid', String(pid)], { encoding: 'utf8' }).trim().split('\n').filter(Boolean);
  } catch (e) {
    return [];
  }
}
async function until(what, condition, timeoutMs) {
  const end = Date.now() + timeoutMs;
  while (!condition()) {
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await sleep(100);
  }
}
function launch(argv) {
  return spawn(argv[0], argv.slice(1), { stdio: ['ignore', 'pipe', 'inherit'] });
}
function firstLine(proc, pattern) {
  return new Promise((resolve) => {
    let out = '';
    proc.stdout.on('data', (d) => { out += d; const m = out.match(pattern); if (m) resolve(m[1]); });
  });
}

// Each server as { pid, open(i) -> { text(), send(s), close() }, stop(), lostMs }.
async function classroom() {
  const data = fs.mkdtempSync(path.join(work, 'data-'));
  const proc = launch([path.join(bin, 'classroom'), '--port', '0', '--data', data, '--max-sessions', String(count + 10),
                       '--max-per-address', String(count + 10), '--max-seats-per-address', String(count + 10)]);
  const base = await firstLine(proc, /^listening on (\S+)/m);
  const host = new URL(base).host;
  return {
    pid: proc.pid, lostMs: 150000,
    async open(i) {
      const r = await fetch(base + 'api/start', {
        method: 'POST', body: new URLSearchParams({ name: `s${i}`, program: 'vestro' }), headers: { Origin: `http://${host}` },
      });
      const body = await r.json();
      const { session } = body;
      if (!session) throw new Error(`the classroom refused session ${i}: ${JSON.stringify(body)}`);
      const ws = new WebSocket(`ws://${host}/ws`, { origin: `http://${host}` });
      let text = '';
      ws.on('message', (d, binary) => { if (binary) text += d.toString('latin1'); });
      await new Promise((res) => ws.on('open', res));
      ws.send('attach ' + session);
      return { text: () => text, send: (s) => ws.send(Buffer.from(s)), close: () => ws.terminate() };
    },
    async stop() { proc.kill('SIGTERM'); await new Promise((r) => proc.on('exit', r)); },
  };
}
async function ttyd() {
  const t = await startTtyd(process.env.TTYD, path.join(bin, 'vestro'));
  return {
    pid: t.pid, lostMs: 20000,
    async open() {
      const counter = { received: 0 };
      let text = '';
      const c = ttydClient(WebSocket, t.base, counter);
      c.ws.on('message', (d) => { if (d[0] === 0x30) text += d.subarray(1).toString('latin1'); });
      await c.opened;
      return { text: () => text, send: (s) => c.send(s), close: () => c.ws.terminate() };
    },
    stop: () => t.stop(),
  };
}
async function relay() {
  const data = fs.mkdtempSync(path.join(work, 'data-'));
  const proc = launch([minRelay, bin, data]);
  const port = Number(await firstLine(proc, /^port (\d+)/m));
  return {
    pid: proc.pid, lostMs: 20000,
    async open() {
      const s = net.connect(port, '127.0.0.1');
      let text = '';
      s.on('data', (d) => { text += d.toString('latin1'); });
      s.on('error', () => {});
      await new Promise((res) => s.on('connect', res));
      s.write('vestro\n');
      return { text: () => text, send: (x) => s.write(x), close: () => s.destroy() };
    },
    async stop() { proc.kill('SIGTERM'); await new Promise((r) => proc.on('exit', r)); },
  };
}

async function shortSessions(server, n) {
  const opened = [];
  for (let i = 0; i < n; i++) opened.push(await server.open(i));
  for (const c of opened) await until('vestro', () => c.text().includes('problem'), 30000);
  for (const c of opened) c.send('an idea of a short session\r');
  await sleep(300);
  const peak = memory(server.pid);
  for (const c of opened) c.close();
  await until('the programs to end', () => children(server.pid).length === 0, server.lostMs);
  // Then until the server's memory has settled: the same for three seconds.
  let last = -1;
  for (let same = 0, t = 0; same < 3 && t < 30; t++) {
    await sleep(1000);
    const now = memory(server.pid).rssMB;
    same = now === last ? same + 1 : 0;
    last = now;
  }
  return peak;
}

async function measure(name, make) {
  const server = await make();
  try {
    await sleep(1000);
    const idle = memory(server.pid);
    await shortSessions(server, 1);
    const afterOne = memory(server.pid);
    const peak = await shortSessions(server, count);
    const afterBurst = memory(server.pid);
    return {
      server: name, idle, afterOneMB: afterOne.rssMB, burstPeakMB: peak.rssMB, afterBurstMB: afterBurst.rssMB,
      afterBurstOwnMB: afterBurst.ownMB, overOneMB: +(afterBurst.rssMB - afterOne.rssMB).toFixed(2),
    };
  } finally {
    await server.stop();
  }
}

try {
  let runs = [['classroom', classroom], ['min_relay', relay]];
  if (process.env.TTYD) runs.splice(1, 0, ['ttyd', ttyd]);
  if (process.env.ONLY) runs = runs.filter(([name]) => name === process.env.ONLY);
  for (const [name, make] of runs) console.log(JSON.stringify({ sessions: count, ...(await measure(name, make)) }));
} finally {
  fs.rmSync(work, { recursive: true, force: true });
}
