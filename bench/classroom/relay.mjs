// The relay's costs with many ticking aviorn games, the classroom against a
// minimal relay in the same run:
//   node bench/classroom/relay.mjs BIN_DIR [SESSIONS...]          (default 30 200)
// environment: CLASSROOM=another classroom executable to measure (an earlier
// build, run with BIN_DIR's programs); PIN=a processor list for taskset
// (e.g. 2,3): the relay and all its programs on those processors.
//
// For each count, first the classroom, then the minimal relay (min_relay.c
// beside this script, built with cc: one poll() over every pty and socket,
// each wake-up sweeping all; plain TCP, no framing): that many aviorn games
// ticking at speed 1, each read to the last byte by a client on the
// loopback; one more aviorn game and a vestro for the keys. After 8 s of
// warm-up, over 20 s: the relay's own processor time and its programs',
// while 40 page keys go to the extra game (2 and 1 in turn: from the key
// sent to the page's first route received, "Dbrnk" or "Abrdn") and 40
// letters to vestro (from the key to its echo).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import net from 'node:net';
import { execFileSync, spawn } from 'node:child_process';
import { createRequire } from 'node:module';

const bin = path.resolve(process.argv[2] || 'build/bin');
const counts = process.argv.slice(3).map(Number);
if (!counts.length) counts.push(30, 200);
const here = path.dirname(new URL(import.meta.url).pathname);
const modules = process.env.CLASSROOM_NODE_MODULES || path.resolve(bin, '../tests/classroom/npm/node_modules');
const WebSocket = createRequire(path.join(modules, 'noop.js'))('ws');
const classroom = process.env.CLASSROOM || path.join(bin, 'classroom');
const pin = process.env.PIN || '';
const hz = 100;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'relay-bench-'));
const minRelay = path.join(work, 'min_relay');
execFileSync('cc', ['-O2', '-o', minRelay, path.join(here, 'min_relay.c'), '-lutil']);

function cpuTicks(pid) {
  try {
    const f = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
    return { ppid: Number(f[1]), ticks: Number(f[11]) + Number(f[12]) };
  } catch (e) {
    return null;
  }
}
function programs(parent) {
  const out = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    const s = cpuTicks(d);
    if (s && s.ppid === parent) out.set(d, s.ticks);
  }
  return out;
}
const median = (a) => { const s = [...a].sort((x, y) => x - y); return s.length ? s[Math.floor(s.length / 2)] : NaN; };

function launch(argv) {
  const [cmd, args] = pin ? ['taskset', ['-c', pin, ...argv]] : [argv[0], argv.slice(1)];
  return spawn(cmd, args, { stdio: ['ignore', 'pipe', 'inherit'] });
}
function firstLine(proc, pattern) {
  return new Promise((resolve) => {
    let out = '';
    proc.stdout.on('data', (d) => {
      out += d;
      const m = out.match(pattern);
      if (m) resolve(m[1]);
    });
  });
}

// A client of either relay: { send(bytes), since (bytes after the mark), mark() }.
function client(kind, address, program) {
  const c = { text: '', marked: 0, total: 0 };
  const take = (d) => {
    c.total += d.length;
    if (c.watch) c.text += d.toString('latin1');
  };
  c.mark = () => { c.watch = true; c.text = ''; };
  c.unmark = () => { c.watch = false; c.text = ''; };
  if (kind === 'ws') {
    const ws = new WebSocket(`ws://${address.host}/ws`, { origin: `http://${address.host}` });
    ws.on('message', (d, binary) => { if (binary) take(d); });
    c.ready = new Promise((res) => ws.on('open', () => { ws.send('attach ' + program); res(); }));
    c.send = (b) => ws.send(Buffer.from(b));
    c.close = () => ws.terminate();
  } else {
    const s = net.connect(address.port, '127.0.0.1');
    s.setNoDelay(true);
    s.on('data', take);
    c.ready = new Promise((res) => s.on('connect', () => { s.write(program + '\n'); res(); }));
    c.send = (b) => s.write(b);
    c.close = () => s.destroy();
  }
  return c;
}

async function keyTimes(c, keys, answers, rounds) {
  const ms = [];
  for (let i = 0; i < rounds; i++) {
    await sleep(60 + (i % 7) * 7);  // keys at no fixed phase of the frames
    c.mark();
    const t = process.hrtime.bigint();
    c.send(keys[i % keys.length]);
    const want = answers[i % answers.length];
    const end = Date.now() + 3000;
    while (!c.text.includes(want) && Date.now() < end) await new Promise((r) => setImmediate(r));
    if (c.text.includes(want)) ms.push(Number(process.hrtime.bigint() - t) / 1e6);
    c.unmark();
    if (answers.length === 1) { await sleep(20); c.send('\x7f'); }  // the letter rubbed out again
  }
  return ms;
}

async function run(kind, n) {
  const data = fs.mkdtempSync(path.join(work, 'data-'));
  let proc, address, start;
  if (kind === 'ws') {
    proc = launch([classroom, '--port', '0', '--data', data, '--max-sessions', String(n + 10),
                   '--max-per-address', String(n + 20), '--max-seats-per-address', String(n + 20)]
                   .filter((a, i, all) => supported(a, i, all)));
    const base = await firstLine(proc, /^listening on (\S+)/m);
    address = { host: new URL(base).host };
    start = async (program) => {
      const r = await fetch(base + 'api/start', {
        method: 'POST', body: new URLSearchParams({ name: 'b', program }), headers: { Origin: `http://${address.host}` },
      });
      const body = await r.json();
      if (!body.session) throw new Error('start: ' + JSON.stringify(body));
      return client('ws', address, body.session);
    };
  } else {
    proc = launch([minRelay, bin, data]);
    address = { port: Number(await firstLine(proc, /^port (\d+)/m)) };
    start = async (program) => client('tcp', address, program);
  }
  const games = [];
  for (let i = 0; i < n + 1; i++) {
    games.push(await start('aviorn'));
    await games[i].ready;
  }
  const vestro = await start('vestro');
  await vestro.ready;
  await sleep(2500);
  for (const g of games) g.send(' ');
  await sleep(1500);
  for (const g of games) g.send('1');
  await sleep(8000);
  const probe = games.pop();
  const s0 = cpuTicks(proc.pid).ticks, p0 = programs(proc.pid), t0 = Date.now();
  const page = await keyTimes(probe, ['2', '1'], ['Dbrnk', 'Abrdn'], 40);
  const echo = await keyTimes(vestro, ['x'], ['x'], 40);
  const left = 20000 - (Date.now() - t0);
  if (left > 0) await sleep(left);
  const s1 = cpuTicks(proc.pid).ticks, p1 = programs(proc.pid), seconds = (Date.now() - t0) / 1000;
  let progTicks = 0;
  for (const [pid, t] of p1) if (p0.has(pid)) progTicks += t - p0.get(pid);
  const relayPercent = (100 * (s1 - s0)) / hz / seconds;
  const result = {
    relay: kind === 'ws' ? 'classroom' : 'minimal relay', sessions: n, pinned: pin || 'no',
    pageKeyMedianMs: +median(page).toFixed(2), pageKeyWorstMs: +Math.max(...page).toFixed(2), pageKeys: page.length,
    echoMedianMs: +median(echo).toFixed(2), echoWorstMs: +Math.max(...echo).toFixed(2), echoes: echo.length,
    relayCpuPercent: +relayPercent.toFixed(2), relayCpuPerSessionPercent: +(relayPercent / (n + 2)).toFixed(3),
    programsCpuPercent: +((100 * progTicks) / hz / seconds).toFixed(1),
    totalCpuPercent: +(relayPercent + (100 * progTicks) / hz / seconds).toFixed(1),
  };
  for (const g of [...games, probe, vestro]) g.close();
  proc.kill('SIGTERM');
  await new Promise((r) => proc.on('exit', r));
  fs.rmSync(data, { recursive: true, force: true });
  return result;
}

// --max-per-address and --max-seats-per-address are left out for a
// classroom that does not know them.
let known = null;
function supported(arg, i, all) {
  if (known === null) {
    try { known = execFileSync(classroom, ['--help'], { encoding: 'utf8' }); } catch (e) { known = String(e.stdout || ''); }
  }
  for (const option of ['--max-per-address', '--max-seats-per-address']) {
    if ((arg === option || all[i - 1] === option) && !known.includes(option)) return false;
  }
  return true;
}

const only = process.env.ONLY || '';
for (const n of counts) {
  const ws = only !== 'minimal' ? await run('ws', n) : null;
  if (ws) console.log(JSON.stringify(ws));
  const tcp = only !== 'classroom' ? await run('tcp', n) : null;
  if (tcp) console.log(JSON.stringify(tcp));
  if (!ws || !tcp) continue;
  console.log(JSON.stringify({ sessions: n, classroomAgainstMinimalRelayPerSession:
    +(ws.relayCpuPerSessionPercent / tcp.relayCpuPerSessionPercent).toFixed(2) }));
}
fs.rmSync(work, { recursive: true, force: true });
