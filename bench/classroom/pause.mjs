// The teacher's pause and resume over a large class:
//   node bench/classroom/pause.mjs BIN_DIR [SESSIONS] [ROUNDS]      (default 200 sessions, 5 rounds)
// A fresh classroom with that many aviorn games ticking at speed 1, each
// attached by a headless WebSocket client that reads every byte; then, each
// round, the time from the teacher's POST /api/teacher/pause to the last of
// the programs stopped (every aviorn process in state T in /proc), and from
// POST /api/teacher/resume to the last running again. SANDBOX=1 runs the
// programs under --sandbox. Goal: both within 1 s with 200 sessions.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';

const bin = path.resolve(process.argv[2] || 'build/bin');
const count = Number(process.argv[3] || 200);
const rounds = Number(process.argv[4] || 5);
const modules = process.env.CLASSROOM_NODE_MODULES || path.resolve(bin, '../tests/classroom/npm/node_modules');
const WebSocket = createRequire(path.join(modules, 'noop.js'))('ws');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Every aviorn process below `root`, with its state letter.
function programs(root) {
  const parent = new Map(), state = new Map(), comm = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try { stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8'); } catch (e) { continue; }
    const close = stat.lastIndexOf(')');
    const fields = stat.slice(close + 2).split(' ');
    comm.set(name, stat.slice(stat.indexOf('(') + 1, close));
    state.set(name, fields[0]);
    parent.set(name, fields[1]);
  }
  const below = (pid) => { for (let p = pid; p && p !== '0'; p = parent.get(p)) if (p === String(root)) return true; return false; };
  return [...comm].filter(([pid, c]) => c === 'aviorn' && below(pid)).map(([pid]) => state.get(pid));
}

async function until(root, stopped) {
  for (;;) {
    const states = programs(root);
    if (states.length === count && states.every((s) => (s === 'T') === stopped)) return;
    await sleep(1);
  }
}

const data = fs.mkdtempSync(path.join(os.tmpdir(), 'classroom-bench-'));
const args = ['--port', '0', '--data', data, '--max-sessions', String(count + 10), '--teacher-code', 'bench-teacher-code'];
if (process.env.SANDBOX === '1') args.push('--sandbox');
const server = spawn(path.join(bin, 'classroom'), args, { stdio: ['ignore', 'pipe', 'ignore'] });
try {
  const base = await new Promise((resolve) => {
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/^listening on (\S+)/m);
      if (m) resolve(m[1]);
    });
  });
  const host = new URL(base).host;
  const origin = `http://${host}`;
  const login = await fetch(base + 'api/teacher/login', { method: 'POST', body: new URLSearchParams({ code: 'bench-teacher-code' }), headers: { Origin: origin } });
  const teacher = login.headers.get('set-cookie').split(';')[0];
  const sockets = [];
  for (let i = 0; i < count; i++) {
    const r = await fetch(base + 'api/start', { method: 'POST', body: new URLSearchParams({ name: `s${i}`, program: 'aviorn' }), headers: { Origin: origin } });
    const { session } = await r.json();
    const ws = new WebSocket(`ws://${host}/ws`, { origin });
    let seen = '';
    ws.on('message', (d, binary) => { if (binary && seen.length < 4096) seen += d.toString('latin1'); });
    await new Promise((res) => ws.on('open', res));
    ws.send('attach ' + session);
    sockets.push({ ws, seen: () => seen });
  }
  for (const s of sockets) while (!s.seen().includes('Press any key')) await sleep(20);
  for (const s of sockets) s.ws.send(Buffer.from(' '));
  await sleep(1500);
  for (const s of sockets) s.ws.send(Buffer.from('1'));
  await sleep(3000);  // every game ticking
  const act = (route) => fetch(base + 'api/teacher/' + route, { method: 'POST', headers: { Origin: origin, Cookie: teacher } });
  const pauses = [], resumes = [];
  for (let round = 0; round < rounds; round++) {
    let t = performance.now();
    await act('pause');
    await until(server.pid, true);
    pauses.push(performance.now() - t);
    await sleep(1000);
    t = performance.now();
    await act('resume');
    await until(server.pid, false);
    resumes.push(performance.now() - t);
    await sleep(1000);
  }
  const fmt = (list) => `median ${[...list].sort((a, b) => a - b)[Math.floor(list.length / 2)].toFixed(1)} ms, largest ${Math.max(...list).toFixed(1)} ms`;
  console.log(`${count} aviorn games${process.env.SANDBOX === '1' ? ' under --sandbox' : ''}, ${rounds} rounds:`);
  console.log(`  pause to the last program stopped: ${fmt(pauses)}`);
  console.log(`  resume to the last program running: ${fmt(resumes)}`);
  for (const s of sockets) s.ws.close();
} finally {
  server.kill('SIGTERM');
  await new Promise((r) => server.on('exit', r));
  fs.rmSync(data, { recursive: true, force: true });
}
