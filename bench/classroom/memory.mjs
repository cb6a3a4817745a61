// The classroom's memory over many short sessions:
//   node bench/classroom/memory.mjs BIN_DIR [SESSIONS]      (default 150)
// A fresh classroom; its resident memory once it listens and has answered
// the teacher's page, then SESSIONS sessions one after another (vestro
// started, attached by a WebSocket client, one idea typed, the page's
// "leave", the program's end awaited) and its resident memory after the
// last one, with the difference. An ended session should leave only its
// row in the record.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync, spawn } from 'node:child_process';
import { createRequire } from 'node:module';

const bin = path.resolve(process.argv[2] || 'build/bin');
const count = Number(process.argv[3] || 150);
const modules = process.env.CLASSROOM_NODE_MODULES || path.resolve(bin, '../tests/classroom/npm/node_modules');
const WebSocket = createRequire(path.join(modules, 'noop.js'))('ws');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function rssKb(pid, field = 'VmRSS') {
  const m = fs.readFileSync(`/proc/${pid}/status`, 'utf8').match(new RegExp(`^${field}:\\s+(\\d+)`, 'm'));
  return Number(m[1]);
}
function children(pid) {
  try {
    return execFileSync('ps', ['-o', 'pid=', '--ppid', String(pid)], { encoding: 'utf8' }).trim().split('\n').filter(Boolean);
  } catch (e) {
    return [];
  }
}

const data = fs.mkdtempSync(path.join(os.tmpdir(), 'classroom-bench-'));
const server = spawn(path.join(bin, 'classroom'), ['--port', '0', '--data', data], { stdio: ['ignore', 'pipe', 'inherit'] });
const [base, teacher] = await new Promise((resolve) => {
  let out = '';
  server.stdout.on('data', (d) => {
    out += d;
    const m = out.match(/^listening on (\S+)\nteacher: (\S+)/m);
    if (m) resolve([m[1], m[2]]);
  });
});
const host = new URL(base).host;
const login = await fetch(base + 'api/teacher/login', {
  method: 'POST', body: new URLSearchParams({ code: teacher.split('#')[1] }), headers: { Origin: `http://${host}` },
});
const cookie = login.headers.get('set-cookie').split(';')[0];
const teacherPage = () => fetch(base + 'api/teacher/class', { headers: { Cookie: cookie } }).then((r) => r.json());
await teacherPage();
await sleep(500);
const startKb = rssKb(server.pid);

async function shortSession(i) {
  const r = await fetch(base + 'api/start', {
    method: 'POST', body: new URLSearchParams({ name: `s${i}`, program: 'vestro' }), headers: { Origin: `http://${host}` },
  });
  const { session } = await r.json();
  const ws = new WebSocket(`ws://${host}/ws`, { origin: `http://${host}` });
  let received = '';
  ws.on('message', (d, binary) => { if (binary) received += d.toString('latin1'); });
  const closed = new Promise((res) => ws.on('close', res));
  await new Promise((res) => ws.on('open', res));
  ws.send('attach ' + session);
  for (let t = 0; t < 100 && !received.includes('problem'); t++) await sleep(20);
  ws.send(Buffer.from(`the idea of session ${i}\r`));
  await sleep(100);
  ws.send(JSON.stringify({ type: 'leave' }));
  ws.close(1000);
  await closed;
  for (let t = 0; t < 500 && children(server.pid).length > 0; t++) await sleep(20);
}

try {
  for (let i = 0; i < count; i++) await shortSession(i);
} catch (e) {
  server.kill('SIGTERM');
  throw e;
}
const c = await teacherPage();
await sleep(1500);
const endKb = rssKb(server.pid);
const result = {
  sessions: count,
  inTheRecord: c.record ? c.record.length : null,
  stillRunning: c.sessions.length,
  startMB: +(startKb / 1024).toFixed(1),
  afterMB: +(endKb / 1024).toFixed(1),
  differenceMB: +((endKb - startKb) / 1024).toFixed(1),
  peakMB: +(rssKb(server.pid, 'VmHWM') / 1024).toFixed(1),
};
console.log(JSON.stringify(result));
server.kill('SIGTERM');
await new Promise((r) => server.on('exit', r));
fs.rmSync(data, { recursive: true, force: true });
