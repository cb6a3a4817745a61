// The cost and size of the record several servers share, beside the SQLite
// record's for the same class:
//   node bench/classroom/shared_record.mjs BIN_DIR [PER_SERVER] [SECONDS]   (default 200 60)
// Three classrooms on 127.0.0.2 to 127.0.0.4, PER_SERVER ticking aviorn
// games on each (a headless WebSocket client per game reading every byte),
// first with one PostgreSQL record of the benchmark's own (tests/classroom/
// postgres.mjs: its own cluster in a temporary folder, a Unix socket), then
// each with its data folder's SQLite record. After 10 s of warm-up, over
// SECONDS: PostgreSQL's processor time (every process of its cluster) and
// the servers', the teacher's class answer (/api/teacher/class, median and
// worst of one a second), and the record's growth, from which the size of a
// 90-minute lesson of 30 students follows (the recordings included: the
// shared record holds them; the SQLite figure adds the session folders'
// recordings). Goals: PostgreSQL at most 10 % of a core with 600 games, the
// class answer within 200 ms, at most 100 MB for the lesson of 30.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const bin = path.resolve(process.argv[2] || 'build/bin');
const perServer = Number(process.argv[3] || 200);
const seconds = Number(process.argv[4] || 60);
const modules = process.env.CLASSROOM_NODE_MODULES || path.resolve(bin, '../tests/classroom/npm/node_modules');
const WebSocket = createRequire(path.join(modules, 'noop.js'))('ws');
const { startPostgres } = await import(path.join(here, '../../tests/classroom/postgres.mjs'));
const hz = 100;  // clock ticks per second of /proc/PID/stat on Linux
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const hosts = ['127.0.0.2', '127.0.0.3', '127.0.0.4'];
const codes = { CLASSROOM_CODE: 'bench-class', CLASSROOM_TEACHER_CODE: 'bench-teacher-code' };

function cpuSeconds(pid) {
  try {
    const f = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
    return (Number(f[11]) + Number(f[12])) / hz;  // utime, stime
  } catch (e) {
    return 0;  // a backend that ended meanwhile
  }
}
// The postmaster and every process it started.
function clusterPids(postmaster) {
  const out = [postmaster];
  for (const t of fs.readdirSync(`/proc/${postmaster}/task`)) {
    const children = fs.readFileSync(`/proc/${postmaster}/task/${t}/children`, 'utf8').trim();
    if (children) out.push(...children.split(' ').map(Number));
  }
  return out;
}
const clusterCpu = (postmaster) => clusterPids(postmaster).reduce((sum, pid) => sum + cpuSeconds(pid), 0);
function folderBytes(folder, match) {
  let total = 0;
  for (const e of fs.readdirSync(folder, { withFileTypes: true })) {
    const p = path.join(folder, e.name);
    if (e.isDirectory()) total += folderBytes(p, match);
    else if (match(e.name)) total += fs.statSync(p).size;
  }
  return total;
}
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

function startServer(host, args) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'classroom-bench-'));
  const proc = spawn(path.join(bin, 'classroom'), ['--host', host, '--port', '0', '--data', data,
                                                   '--max-sessions', String(perServer + 10),
                                                   '--max-seats-per-address', String(perServer + 10), ...args],
                     { stdio: ['ignore', 'pipe', 'inherit'], env: { ...process.env, ...codes } });
  return new Promise((resolve) => {
    let out = '';
    proc.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/^listening on (\S+)/m);
      if (m) resolve({ base: m[1], proc, data });
    });
  });
}

async function games(server, n, counter) {
  const host = new URL(server.base).host;
  const sockets = [];
  for (let i = 0; i < n; i++) {
    const r = await fetch(server.base + 'api/start', {
      method: 'POST', body: new URLSearchParams({ name: `s${i}`, program: 'aviorn', code: codes.CLASSROOM_CODE }),
      headers: { Origin: `http://${host}` },
    });
    const { session, error } = await r.json();
    if (!session) throw new Error(`game ${i} of ${server.base} refused: ${error}`);
    const ws = new WebSocket(`ws://${host}/ws`, { origin: `http://${host}` });
    ws.on('message', (d, binary) => { if (binary) counter.bytes += d.length; });
    await new Promise((res) => ws.on('open', res));
    ws.send('attach ' + session);
    sockets.push(ws);
  }
  return sockets;
}

async function teacherCookie(server) {
  const host = new URL(server.base).host;
  const r = await fetch(server.base + 'api/teacher/login', {
    method: 'POST', body: new URLSearchParams({ code: codes.CLASSROOM_TEACHER_CODE }), headers: { Origin: `http://${host}` },
  });
  return r.headers.getSetCookie().map((c) => c.split(';')[0]).join('; ');
}

async function run(kind) {
  const pg = kind === 'postgresql' ? startPostgres() : null;
  const servers = [];
  for (const host of hosts) servers.push(await startServer(host, pg ? ['--record', pg.uri] : []));
  const counter = { bytes: 0 };
  const sockets = [];
  for (const s of servers) sockets.push(...(await games(s, perServer, counter)));
  await sleep(2000);
  for (const ws of sockets) ws.send(Buffer.from(' '));
  await sleep(1500);
  for (const ws of sockets) ws.send(Buffer.from('1'));
  await sleep(10000);
  const postmaster = pg ? Number(fs.readFileSync(path.join(pg.folder, 'cluster', 'postmaster.pid'), 'utf8').split('\n')[0]) : 0;
  const size = () => (pg ? Number(pg.psql("SELECT pg_database_size('classroom')"))
    : servers.reduce((sum, s) => sum + folderBytes(s.data, (n) => n.startsWith('classroom.sqlite3')), 0));
  const recordings = () => servers.reduce((sum, s) => sum + folderBytes(s.data, (n) => n === 'session.cast'), 0);
  const cookie = await teacherCookie(servers[0]);
  const db0 = pg ? clusterCpu(postmaster) : 0;
  const srv0 = servers.reduce((sum, s) => sum + cpuSeconds(s.proc.pid), 0);
  const size0 = size(), rec0 = recordings(), t0 = Date.now();
  const answers = [];
  while (Date.now() - t0 < seconds * 1000) {
    const a = Date.now();
    const r = await fetch(servers[0].base + 'api/teacher/class', { headers: { Cookie: cookie } });
    const c = await r.json();
    answers.push(Date.now() - a);
    if (pg && c.sessions.length !== sockets.length) console.error(`the class answer held ${c.sessions.length} sessions`);
    await sleep(1000);
  }
  const elapsed = (Date.now() - t0) / 1000;
  const db1 = pg ? clusterCpu(postmaster) : 0;
  const srv1 = servers.reduce((sum, s) => sum + cpuSeconds(s.proc.pid), 0);
  const grown = size() - size0 + (pg ? 0 : recordings() - rec0);
  // A 90-minute lesson of 30 students, from this class's growth per game and second.
  const lessonMB = (grown / elapsed / sockets.length) * 30 * 5400 / 1e6;
  const result = {
    record: kind,
    games: sockets.length,
    databaseCpuPercentOfOneCore: pg ? +((100 * (db1 - db0)) / elapsed).toFixed(2) : null,
    serversCpuPercentOfOneCore: +((100 * (srv1 - srv0)) / elapsed).toFixed(2),
    classAnswerMedianMs: median(answers),
    classAnswerWorstMs: Math.max(...answers),
    recordGrowthKBperSecond: +(grown / elapsed / 1024).toFixed(1),
    lessonOf30For90MinutesMB: +lessonMB.toFixed(1),
    relayedKBperSecond: +(counter.bytes / 1024 / elapsed).toFixed(0),
  };
  for (const ws of sockets) ws.close(1000);
  await sleep(2000);
  for (const s of servers) s.proc.kill('SIGTERM');
  await Promise.all(servers.map((s) => new Promise((r) => (s.proc.exitCode !== null ? r() : s.proc.on('exit', r)))));
  for (const s of servers) fs.rmSync(s.data, { recursive: true, force: true });
  if (pg) pg.remove();
  return result;
}

const results = [];
for (const kind of ['postgresql', 'sqlite']) {
  const r = await run(kind);
  console.log(JSON.stringify(r));
  results.push(r);
}
console.table(results);
