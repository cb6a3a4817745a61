// Requests the classroom refuses, over the loopback:
//   node refusals_test.mjs BIN_DIR
// a table of cases, each with what it sends and what must come back; the
// command lines it must not start with; codes guessed at speed, requests
// that never end, many connections from one address, running out of open
// files. Many clients each get a loopback source address of their own
// (127.0.0.x), as the students of a class have.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import {
  bin, check, children, cookieOf, post, rawRequest, socket, startClassroom, waitFor,
} from './lib.mjs';

let failed = 0;
function expect(condition, message) {
  if (!condition) { console.error('FAIL: ' + message); failed++; }
  return condition;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Command lines it must not start with: status 2, a reason, nothing on
// standard output.
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'classroom-refusals-'));
const codeFile = (name, text) => { const f = path.join(scratch, name); fs.writeFileSync(f, text, { mode: 0o600 }); return f; };
for (const [args, env, reason] of [
  // Off the loopback without a class code of 6 characters.
  [['--host', '0.0.0.0'], {}, /class code/],
  [['--host', '0.0.0.0', '--code', 'short'], {}, /class code/],
  [['--host', '::'], {}, /class code/],
  // A fixed teacher code of fewer than 10 characters, however it is given.
  [['--teacher-code', '123456789'], {}, /teacher code needs at least 10 characters/],
  [[], { CLASSROOM_TEACHER_CODE: 'abcdefghi' }, /teacher code needs at least 10 characters/],
  [['--teacher-code-file', codeFile('short', '123456\n')], {}, /teacher code needs at least 10 characters/],
  // A code file that cannot be read, or whose first line is empty.
  [['--code-file', path.join(scratch, 'none')], {}, /cannot read the class code/],
  [['--teacher-code-file', codeFile('empty', '\nteacher-code-below\n')], {}, /holds no teacher code/],
  [['--code', 'class-code', '--code-file', codeFile('class', 'class-code\n')], {}, /given twice/],
]) {
  const r = spawnSync(`${bin}/classroom`, [...args, '--port', '0', '--data', '/tmp/never-made-by-classroom'],
                      { encoding: 'utf8', timeout: 10000, env: { ...process.env, ...env } });
  check(r.status === 2 && reason.test(r.stderr) && r.stdout === '',
        `started with ${args.join(' ')} ${JSON.stringify(env)}: ${r.status} ${r.stderr}`);
}

const room = await startClassroom(['--code', 'class-code', '--teacher-code', 'teacher-code', '--max-sessions', '2']);
const host = new URL(room.base).host;
const ann = await post(room.base, '/api/start', { name: 'Ann', program: 'menu', code: 'class-code' });
const okCookie = cookieOf(ann.cookie);
// The two seats are held by attached browsers: a program no browser attaches
// within 15 s would free its seat while the test below waits as long.
const annBrowser = socket(room.base, { first: 'attach ' + ann.body.session });
check(okCookie.startsWith('classroom_class='), 'no class cookie after the right code');
const teacherCookie = cookieOf((await post(room.base, '/api/teacher/login', { code: 'teacher-code' })).cookie);
check(teacherCookie.startsWith('classroom_teacher='), 'no teacher cookie after the right code');

const http = (method, path, headers = {}, hostHeader = host) => rawRequest(room.base,
  `${method} ${path} HTTP/1.1\nHost: ${hostHeader}\nConnection: close\n${Object.entries(headers).map(([k, v]) => `${k}: ${v}\n`).join('')}\n`);
const port = new URL(room.base).port;
// An address of this machine that is not the loopback, if it has one.
const ownAddress = Object.values(os.networkInterfaces()).flat()
  .find((i) => i.family === 'IPv4' && !i.internal)?.address;

const cases = [
  ['no class code', () => post(room.base, '/api/start', { name: 'Bob', program: 'menu' }), 403, /class code/],
  ['a wrong class code', () => post(room.base, '/api/start', { name: 'Bob', program: 'menu', code: 'class-codf' }), 403, /class code/],
  ['a class code one character short', () => post(room.base, '/api/start', { name: 'Bob', program: 'menu', code: 'class-cod' }), 403, /class code/],
  ['a program not in the list', () => post(room.base, '/api/start', { name: 'Bob', program: 'bash' }, { Cookie: okCookie }), 400, /no such program/],
  ['a path as a program', () => post(room.base, '/api/start', { name: 'Bob', program: '/bin/sh' }, { Cookie: okCookie }), 400, /no such program/],
  ['a relative path as a program', () => post(room.base, '/api/start', { name: 'Bob', program: '../bin/aviorn' }, { Cookie: okCookie }), 400, /no such program/],
  ['a name of no letters', () => post(room.base, '/api/start', { name: '<>!', program: 'menu' }, { Cookie: okCookie }), 400, /name/],
  ['a foreign Origin', () => post(room.base, '/api/start', { name: 'Bob', program: 'menu' }, { Cookie: okCookie, Origin: 'http://evil.example' }), 403, /origin/i],
  ['a body over the cap', () => post(room.base, '/api/start', { name: 'x'.repeat(20000), program: 'menu' }, { Cookie: okCookie }), 413, /large/i],
  ['teacher data without the code', () => http('GET', '/api/teacher/class'), 403, /teacher/],
  ['Collect without the code', () => http('GET', '/api/teacher/collect'), 403, /teacher/],
  ['teacher data with a made-up cookie', () => http('GET', '/api/teacher/class', { Cookie: 'classroom_teacher=' + 'a'.repeat(32) }), 403, /teacher/],
  ['teacher data with the class cookie', () => http('GET', '/api/teacher/class', { Cookie: okCookie }), 403, /teacher/],
  ['a wrong teacher code', () => post(room.base, '/api/teacher/login', { code: 'teacher-codf' }), 403, /teacher code/],
  ['a static path with ".."', () => http('GET', '/../etc/passwd'), 404, /Not found/],
  ['a static path with ".." inside', () => http('GET', '/app/../../../etc/passwd'), 404, /Not found/],
  ['an encoded ".."', () => http('GET', '/app/%2e%2e/%2e%2e/etc/passwd'), 404, /Not found/],
  ['a file beside the served ones', () => http('GET', '/files.txt'), 404, /Not found/],
  ['printouts with no session', () => http('GET', '/api/printouts', { 'X-Session': 'nothing.none' }), 403, /session/i],
  // A page under a foreign name that resolves to this machine gets nothing.
  ['a foreign Host', () => http('GET', '/', {}, 'evil.example'), 403, /Unknown host/],
  ['a foreign Host with the port', () => http('GET', '/', {}, `evil.example:${port}`), 403, /Unknown host/],
  ['a rebound name of the loopback', () => http('GET', '/', {}, `127.0.0.1.nip.io:${port}`), 403, /Unknown host/],
  ['no Host at all', () => rawRequest(room.base, 'GET / HTTP/1.0\n\n'), 403, /Unknown host/],
  ['a start from a foreign Host and its Origin', () => rawRequest(room.base, 'POST /api/start HTTP/1.1\nHost: evil.example\n' +
    `Origin: http://evil.example\nCookie: ${okCookie}\nContent-Type: application/x-www-form-urlencoded\n` +
    'Content-Length: 21\nConnection: close\n\nname=Bob&program=menu'), 403, /Unknown host/],
  ['localhost with the port', () => http('GET', '/', {}, `localhost:${port}`), 200, /<html/],
  ['the IPv6 loopback with the port', () => http('GET', '/', {}, `[::1]:${port}`), 200, /<html/],
  ['another loopback address', () => http('GET', '/', {}, `127.0.0.2:${port}`), 200, /<html/],
  ...(ownAddress ? [['with a class code, an address of this machine', () => http('GET', '/', {}, `${ownAddress}:${port}`), 200, /<html/]] : []),
];
for (const [what, send, status, text] of cases) {
  const r = await send();
  const gotStatus = typeof r === 'string' ? Number((r.match(/^HTTP\/1\.[01] (\d+)/) || [])[1]) : r.status;
  const body = typeof r === 'string' ? r : JSON.stringify(r.body);
  if (gotStatus !== status || !text.test(body) || body.includes('root:')) {
    console.error(`FAIL: ${what}: ${gotStatus} ${body.slice(0, 300)}`);
    failed++;
  }
}

// A WebSocket that never says what it is for is closed by the server.
const silent = socket(room.base, {});

// WebSockets: a foreign Origin, a watch without the teacher's cookie, an
// attach with a made-up token.
const foreign = socket(room.base, { origin: 'http://evil.example', first: 'attach x.y' });
await waitFor('the foreign socket refused', () => foreign.closed);
if (foreign.status !== 403) { console.error('FAIL: a WebSocket from a foreign Origin: ' + JSON.stringify(foreign.closed)); failed++; }
const noOrigin = socket(room.base, { origin: '', first: 'attach x.y' });
await waitFor('the socket without Origin refused', () => noOrigin.closed);
if (noOrigin.status !== 403) { console.error('FAIL: a WebSocket without Origin'); failed++; }

const started = await post(room.base, '/api/start', { name: 'Cai', program: 'menu' }, { Cookie: okCookie });
check(started.status === 200, 'the second session: ' + JSON.stringify(started.body));
const id = started.body.session.split('.')[0];
const caiBrowser = socket(room.base, { first: 'attach ' + started.body.session });
for (const [what, opts] of [
  ['a live view without the teacher code', { first: 'watch ' + id }],
  ['a live view with the class cookie', { first: 'watch ' + id, cookie: okCookie }],
  ['an attach with a wrong secret', { first: `attach ${id}.${'0'.repeat(32)}` }],
  ['an attach by the id alone', { first: `attach ${id}` }],
]) {
  const s = socket(room.base, opts);
  await waitFor(what + ' closed', () => s.closed);
  if (s.bytes.length > 0 || !s.texts.some((t) => t.type === 'ended')) {
    console.error(`FAIL: ${what}: got ${s.bytes.length} bytes`);
    failed++;
  }
}
// The teacher's cookie does open the view: the refusals above are not by accident.
const view = socket(room.base, { first: 'watch ' + id, cookie: teacherCookie });
await waitFor('the teacher watching', () => view.bytes.length > 0);
view.ws.close();

await waitFor('the silent socket closed', () => silent.closed, 30000);

// One session over the limit of 2.
const full = await post(room.base, '/api/start', { name: 'Dan', program: 'menu' }, { Cookie: okCookie });
if (full.status !== 503 || !/full/.test(full.body.error)) { console.error('FAIL: over the limit: ' + JSON.stringify(full)); failed++; }
check(children(room.proc.pid).length === 2, 'programs running: ' + children(room.proc.pid));
check(annBrowser.bytes.length > 0 && caiBrowser.bytes.length > 0, 'the two seats were not attached');
annBrowser.ws.close();
caiBrowser.ws.close();

// The codes given on the command line are warned about.
expect(/--teacher-code shows the teacher code to every user/.test(room.errors()), 'no warning about --teacher-code');
expect(/--code shows the class code to every user/.test(room.errors()), 'no warning about --code');
expect(!fs.existsSync(path.join(room.data, 'teacher-code')), 'a fixed teacher code was written to DATA/teacher-code');

await room.stop();
const left = await room.exited;
check(left.code === 0, 'the classroom did not end cleanly: ' + JSON.stringify(left));

// ---- one connection of one client, answers read as they come -------------

// A client socket from a loopback address of its own: send() text, answers
// parsed as they arrive (by Content-Length), `closed` once the server
// closes it, `bytes` all it received.
function client(base, localAddress = '127.0.0.1') {
  const u = new URL(base);
  const c = { answers: [], bytes: 0, closed: false, buffer: Buffer.alloc(0), waiting: [] };
  c.socket = net.connect({ port: Number(u.port), host: '127.0.0.1', localAddress });
  c.opened = new Promise((r, j) => { c.socket.on('connect', r); c.socket.on('error', j); });
  c.opened.catch(() => {});
  c.socket.on('data', (d) => {
    c.bytes += d.length;
    if (c.buffer.length < 1 << 20) c.buffer = Buffer.concat([c.buffer, d]);
    for (;;) {
      const end = c.buffer.indexOf('\r\n\r\n');
      if (end < 0) break;
      const head = c.buffer.subarray(0, end).toString();
      const length = Number((head.match(/content-length: *(\d+)/i) || [0, 0])[1]);
      if (c.buffer.length < end + 4 + length) break;
      const answer = { status: Number(head.split(' ')[1]), head, body: c.buffer.subarray(end + 4, end + 4 + length).toString() };
      c.buffer = c.buffer.subarray(end + 4 + length);
      c.answers.push(answer);
      const w = c.waiting.shift();
      if (w) w(answer);
    }
  });
  const end = () => { c.closed = true; for (const w of c.waiting.splice(0)) w(null); };
  c.socket.on('close', end);
  c.socket.on('error', () => {});
  c.send = (text) => c.socket.write(text.replace(/\n/g, '\r\n'));
  // One request; its answer, or null when the connection ends first.
  c.ask = (text) => new Promise((r) => {
    if (c.closed) return r(null);
    c.waiting.push(r);
    c.send(text);
  });
  c.close = () => c.socket.destroy();
  return c;
}
const form = (hostHeader, target, fields) => {
  const body = new URLSearchParams(fields).toString();
  return `POST ${target} HTTP/1.1\nHost: ${hostHeader}\nOrigin: http://${hostHeader}\n` +
    `Content-Type: application/x-www-form-urlencoded\nContent-Length: ${body.length}\n\n${body}`;
};

// ---- codes from files and the environment; the random one kept in DATA ----
{
  const teacherFile = codeFile('teacher', 'teacher-code-from-a-file\n');
  const r = await startClassroom(['--teacher-code-file', teacherFile], { env: { CLASSROOM_CODE: 'class-code-from-env' } });
  const cmdline = fs.readFileSync(`/proc/${r.proc.pid}/cmdline`, 'utf8');
  expect(!cmdline.includes('teacher-code-from-a-file') && !cmdline.includes('class-code-from-env'), 'a code on the command line: ' + cmdline);
  expect(/#key=[a-z0-9]{20,}$/.test(r.teacher) && !r.teacher.includes('teacher-code-from-a-file'),
         'the teacher address carries the code, or no key: ' + r.teacher);
  const login = await post(r.base, '/api/teacher/login', { code: 'teacher-code-from-a-file' });
  expect(login.status === 200, 'the teacher code from the file: ' + login.status);
  const start = await post(r.base, '/api/start', { name: 'Eve', program: 'menu', code: 'class-code-from-env' });
  expect(start.status === 200, 'the class code from the environment: ' + JSON.stringify(start.body));
  expect(!/warning/.test(r.errors()), 'a warning without codes on the command line: ' + r.errors());
  await r.stop();
}
{
  // No class code, one name a proxy serves the classroom under, a random teacher code.
  const r = await startClassroom(['--public-host', 'class.example.org']);
  const kept = path.join(r.data, 'teacher-code');
  const code = fs.readFileSync(kept, 'utf8').trim();
  expect((fs.statSync(kept).mode & 0o777) === 0o600, 'DATA/teacher-code is not 0600');
  expect((fs.statSync(path.join(r.data, 'teacher-key')).mode & 0o777) === 0o600, 'DATA/teacher-key is not 0600');
  const key = r.teacher.split('#key=')[1];
  expect((await post(r.base, '/api/teacher/login', { key })).status === 200, 'the printed sign-in key refused');
  const again = await post(r.base, '/api/teacher/login', { key });
  expect(again.status === 403 && again.body.error === 'This sign-in link was already used: sign in with the teacher code.',
         'the sign-in key used twice: ' + JSON.stringify(again));
  expect(code.length >= 16 && /^[a-z0-9]+$/.test(code), 'a random teacher code of fewer than 80 bits: ' + code);
  const p = new URL(r.base).port;
  const get = (hostHeader) => rawRequest(r.base, `GET / HTTP/1.1\nHost: ${hostHeader}\nConnection: close\n\n`);
  const status = (text) => Number(text.split(' ')[1]);
  expect(status(await get('class.example.org')) === 200, 'the proxy\'s name refused');
  expect(status(await get(`class.example.org:${p}`)) === 200, 'the proxy\'s name with a port refused');
  expect(status(await get('evil.example')) === 403, 'a foreign Host answered without a class code');
  if (ownAddress) expect(status(await get(`${ownAddress}:${p}`)) === 403, 'without a class code, the machine\'s address was answered');
  const ws = socket(r.base.replace('127.0.0.1', 'localhost'), { first: 'attach x.y' });
  await waitFor('the WebSocket under localhost answered', () => ws.closed || ws.texts.length);
  expect(ws.status !== 403, 'a WebSocket under localhost refused');
  const foreignWs = await rawRequest(r.base, `GET /ws HTTP/1.1\nHost: evil.example:${p}\nOrigin: http://evil.example:${p}\n` +
    'Upgrade: websocket\nConnection: Upgrade\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\nSec-WebSocket-Version: 13\n\n');
  expect(status(foreignWs) === 403, 'a WebSocket under a foreign Host: ' + foreignWs.split('\n')[0]);
  const signedIn = cookieOf((await post(r.base, '/api/teacher/login', { code })).cookie);
  await r.stop();
  // A restart keeps the random code and the teacher's sign-in; the
  // earlier start's sign-in link signs in nobody.
  const files = () => ['teacher-code', 'teacher-key'].map((f) => fs.readFileSync(path.join(r.data, f), 'utf8')).join();
  const before = files();
  const restarted = await startClassroom([], { data: r.data });
  expect(files() === before, 'a restart rewrote DATA/teacher-code or DATA/teacher-key');
  const classOf = (room, cookie) => fetch(room.base + 'api/teacher/class', { headers: { Cookie: cookie } });
  expect((await classOf(restarted, signedIn)).status === 200, 'the teacher signed in before the restart is signed out');
  expect((await post(restarted.base, '/api/teacher/login', { code })).status === 200, 'the kept code refused after a restart');
  const old = await post(restarted.base, '/api/teacher/login', { key });
  expect(old.status === 403 && /already used/.test(old.body.error), 'the first start\'s link after a restart: ' + old.status);
  await restarted.stop();
  // --new-teacher-code: a new code, said so, every earlier sign-in signed out.
  const renewed = await startClassroom(['--new-teacher-code'], { data: r.data });
  const newCode = fs.readFileSync(kept, 'utf8').trim();
  expect(newCode !== code && newCode.length >= 16, 'no new teacher code: ' + newCode);
  expect(/a new teacher code/.test(renewed.errors()) && /signed out/.test(renewed.errors()),
         '--new-teacher-code does not say so: ' + renewed.errors());
  expect((await classOf(renewed, signedIn)).status === 403, 'an earlier sign-in still signed in after --new-teacher-code');
  expect((await post(renewed.base, '/api/teacher/login', { code })).status === 403, 'the old code still signs in');
  expect((await post(renewed.base, '/api/teacher/login', { code: newCode })).status === 200, 'the new code refused');
  await renewed.stop();
}

// ---- the service: its codes from /etc/default/classroom, never its command line ----
{
  const unit = fs.readFileSync(new URL('../../classroom/server/classroom.service', import.meta.url), 'utf8');
  const setting = (key) => unit.split('\n').filter((l) => l.startsWith(key + '=')).map((l) => l.slice(key.length + 1));
  const [execStart] = setting('ExecStart');
  expect(!/code|CLASSROOM_(TEACHER_)?CODE/i.test(execStart), 'a code in ExecStart: ' + execStart);
  expect(setting('EnvironmentFile')[0] === '-/etc/default/classroom', 'the unit reads no /etc/default/classroom');
  for (const [key, value] of [['DynamicUser', 'yes'], ['NoNewPrivileges', 'yes'], ['CapabilityBoundingSet', ''],
    ['ProtectSystem', 'strict'], ['StandardOutput', 'null']])
    expect(setting(key)[0] === value, `the unit's ${key}: ${setting(key)}`);
  // Its command line as systemd makes it from a settings file like the README's.
  const defaults = 'CLASSROOM_TEACHER_CODE=service-teacher-code\nCLASSROOM_CODE=service-class\nCLASSROOM_OPTIONS=--max-sessions 3\n';
  const env = Object.fromEntries(defaults.trim().split('\n').map((l) => [l.slice(0, l.indexOf('=')), l.slice(l.indexOf('=') + 1)]));
  const args = execStart.split(/\s+/).slice(1).flatMap((a) => (a === '$CLASSROOM_OPTIONS' ? env.CLASSROOM_OPTIONS.split(' ') : [a]))
    .filter((a, i, all) => !['--port', '--data'].includes(a) && !['--port', '--data'].includes(all[i - 1]));
  const r = await startClassroom(args, { env });
  expect(!fs.readFileSync(`/proc/${r.proc.pid}/cmdline`, 'utf8').includes('service-'), 'a code on the service\'s command line');
  expect((await post(r.base, '/api/teacher/login', { code: 'service-teacher-code' })).status === 200, 'the service\'s teacher code');
  expect((await post(r.base, '/api/start', { name: 'Jo', program: 'menu', code: 'service-class' })).status === 200, 'the service\'s class code');
  await r.stop();
}

// ---- requests that cannot be read to their end: one answer, then closed ----
{
  const r = await startClassroom();
  const h = new URL(r.base).host;
  for (const [what, text, status] of [
    ['a request line of 9 KB', `GET /${'a'.repeat(9000)} HTTP/1.1\nHost: ${h}\n\n`.repeat(3), 431],
    ['headers of 9 KB', `GET / HTTP/1.1\nHost: ${h}\nX-Long: ${'b'.repeat(9000)}\n\n`.repeat(3), 431],
    ['two Host headers, both the classroom', `GET / HTTP/1.1\nHost: ${h}\nHost: ${h}\n\n`.repeat(3), 400],
    ['two Host headers, one foreign', `GET / HTTP/1.1\nHost: ${h}\nHost: evil.example\n\n`.repeat(3), 400],
    ['two Host headers, one foreign first', `GET / HTTP/1.1\nHost: evil.example\nHost: ${h}\n\n`.repeat(3), 400],
    ['a body over the cap, then another request', `POST /api/start HTTP/1.1\nHost: ${h}\nOrigin: http://${h}\nContent-Length: 20000\n\n` +
      'x'.repeat(20000) + `GET / HTTP/1.1\nHost: ${h}\n\n`, 413],
    ['a request that is not HTTP', 'HELLO THERE\n\n'.repeat(3), 400],
  ]) {
    const c = client(r.base);
    c.send(text);
    await waitFor(what + ': the connection closed', () => c.closed, 5000).catch(() => {});
    expect(c.closed && c.answers.length === 1 && c.answers[0].status === status && c.bytes < 4096,
           `${what}: ${c.answers.map((a) => a.status)} answers, ${c.bytes} bytes, closed: ${c.closed}`);
    c.close();
  }
  // A request's headers must have arrived within 10 s, however slowly they drip.
  const slow = client(r.base);
  await slow.opened;
  const began = Date.now();
  slow.send(`GET / HTTP/1.1\nHost: ${h}\n`);
  const drip = setInterval(() => { if (!slow.closed) slow.send('X-A: b\n'); }, 1000);
  await waitFor('the slow request closed', () => slow.closed, 15000).catch(() => {});
  clearInterval(drip);
  const took = Date.now() - began;
  expect(slow.closed && took >= 9000 && took < 12500 && slow.answers.length === 0, `a dripping request lasted ${took} ms`);
  slow.close();
  await r.stop();
}

// ---- codes guessed at speed ----------------------------------------------
// 50 addresses guess the teacher code and 50 more the class code, each as
// fast as it gets answers, until a student who once mistyped the class code
// is in (or a minute). Meanwhile the teacher signs in from fresh addresses,
// and students start programs from fresh addresses: each at its first
// attempt, at once. The student with one failure retries once a second and
// gets in within 60 s. Only answers that judge a code count (429 "too many
// attempts" does not): those from addresses with failures, at most five a
// second of each code, a burst of five beside them.
{
  const r = await startClassroom(['--teacher-code-file', codeFile('guess-teacher', 'the-real-teacher-code\n')],
                                 { env: { CLASSROOM_CODE: 'the-real-class-code' } });
  const h = new URL(r.base).host;
  const counts = { teacher: { judged: 0, refused: 0, other: 0, retry: true }, class: { judged: 0, refused: 0, other: 0, retry: true } };
  let stop = false;
  const began = Date.now();
  const guessers = [];
  for (let i = 0; i < 100; i++) {
    const kind = i < 50 ? 'teacher' : 'class';
    const address = `127.0.${kind === 'teacher' ? 1 : 2}.${10 + (i % 50)}`;
    guessers.push((async () => {
      let n = 0;
      let c = client(r.base, address);
      while (!stop && Date.now() - began < 60000) {
        const text = kind === 'teacher' ? form(h, '/api/teacher/login', { code: `guess-${i}-${n++}` })
          : form(h, '/api/start', { name: 'Guess', program: 'menu', code: `guess-${i}-${n++}` });
        const a = await c.ask(text);
        if (!a) { c = client(r.base, address); continue; }
        const t = counts[kind];
        if (a.status === 403) t.judged++;
        else if (a.status === 429) {
          t.refused++;
          t.retry &&= /retry-after: *\d+/i.test(a.head) && /too many attempts/i.test(a.body);
          await sleep(5);  // still far faster than Retry-After, without taking the machine
        }
        else t.other++;
      }
      c.close();
    })());
  }
  await sleep(3000);
  // Fresh addresses with the right codes: in at their first attempt.
  const firsts = [];
  for (let k = 0; k < 5; k++) {
    const teacher = client(r.base, `127.0.3.${10 + k}`);
    let at = Date.now();
    const t = await teacher.ask(form(h, '/api/teacher/login', { code: 'the-real-teacher-code' }));
    firsts.push(['teacher', t && t.status, Date.now() - at]);
    teacher.close();
    const student = client(r.base, `127.0.4.${10 + k}`);
    at = Date.now();
    const s = await student.ask(form(h, '/api/start', { name: `Fay ${k}`, program: 'menu', code: 'the-real-class-code' }));
    firsts.push(['student', s && s.status, Date.now() - at]);
    student.close();
  }
  // One typo, then the right code once a second.
  const typo = client(r.base, '127.0.5.10');
  const first = await typo.ask(form(h, '/api/start', { name: 'Gus', program: 'menu', code: 'the-real-class-cod' }));
  const typoAt = Date.now();
  let typoIn = null;
  while (typoIn === null && Date.now() - typoAt < 65000) {
    await sleep(1000);
    const a = await typo.ask(form(h, '/api/start', { name: 'Gus', program: 'menu', code: 'the-real-class-code' }));
    if (a && a.status === 200) typoIn = Date.now() - typoAt;
  }
  typo.close();
  stop = true;
  await Promise.all(guessers);
  const seconds = (Date.now() - began) / 1000;
  for (const kind of ['teacher', 'class']) {
    const t = counts[kind];
    const judgedAfterFirst = t.judged - 50;
    console.log(`${kind} code: 50 addresses guessing, ${t.judged} guesses judged in ${seconds.toFixed(1)} s ` +
                `(${(judgedAfterFirst / seconds).toFixed(1)} a second after each address's first), ${t.refused} refused`);
    expect(judgedAfterFirst <= 5 + 5 * seconds && t.refused > 0 && t.other === 0 && t.retry,
           `${kind} code guessed: ${t.judged} judged, ${t.refused} refused, ${t.other} other, Retry-After given: ${t.retry}`);
  }
  console.log('during the guessing, fresh addresses with the right code: ' + firsts.map((f) => `${f[0]} ${f[1]} in ${f[2]} ms`).join(', '));
  for (const [who, status, took] of firsts)
    expect(status === 200 && took < 3000, `a ${who} with the right code from a fresh address: ${status} after ${took} ms`);
  console.log(`a student with one earlier failure got in after ${typoIn} ms`);
  expect(first && first.status === 403 && typoIn !== null && typoIn <= 60000,
         `a student with one earlier failure: ${first && first.status}, then in after ${typoIn} ms`);
  await r.stop();
}

// ---- one address takes the seats -------------------------------------------
// With the class cookie, one address starts programs as fast as it can: it
// gets its fair share (40 by default), and the refusal says what the limit
// is and how the teacher raises it; another address still starts; the
// teacher ends every program of that address at once. With the limit
// raised, a class behind one school router fits.
for (const seats of [null, 250]) {
  const r = await startClassroom(['--teacher-code-file', codeFile('seats-teacher', 'the-seats-teacher-code\n'),
                                  '--max-sessions', '60', ...(seats ? ['--max-seats-per-address', String(seats)] : [])]);
  const h = new URL(r.base).host;
  const one = client(r.base, '127.0.7.1');
  const answers = [];
  const began = Date.now();
  for (let i = 0; i < 60; i++) answers.push(await one.ask(form(h, '/api/start', { name: `Hog ${i}`, program: 'menu' })));
  const took = Date.now() - began;
  one.close();
  const started = answers.filter((a) => a && a.status === 200).length;
  const refusal = answers.find((a) => a && a.status !== 200);
  const other = client(r.base, '127.0.7.2');
  const fair = await other.ask(form(h, '/api/start', { name: 'Fair', program: 'menu' }));
  other.close();
  console.log(`one address started ${started} of 60 programs in ${took} ms` + (seats ? ` (--max-seats-per-address ${seats})` : '') +
              `; then another address: ${fair && fair.status}` + (refusal ? `; the refusal: ${refusal.status} ${refusal.body}` : ''));
  if (seats) {
    expect(started === 60 && fair && fair.status === 503, `a class behind one router: ${started} started, then ${fair && fair.status}`);
  } else {
    expect(started === 40 && refusal.status === 429 && /40 programs/.test(refusal.body) &&
           /--max-seats-per-address/.test(refusal.body), `one address's seats: ${started}, ${refusal && refusal.body}`);
    expect(fair && fair.status === 200, `another address when one has its share: ${fair && fair.status} ${fair && fair.body}`);
    const teacher = cookieOf((await post(r.base, '/api/teacher/login', { code: 'the-seats-teacher-code' })).cookie);
    const end = await post(r.base, '/api/teacher/end-address', { address: '127.0.7.1' }, { Cookie: teacher });
    expect(end.status === 200 && end.body.ended === 40, 'the teacher ends the address\'s programs: ' + JSON.stringify(end.body));
    await waitFor("the address's programs ended", () => children(r.proc.pid).length === 1, 10000);
  }
  await r.stop();
}

// ---- many connections from one address ------------------------------------
// 300 half-sent requests from one address; a student from another gets the
// page and a program within 3 s; the half-sent ones are closed once their
// 10 s are up. With --max-per-address 50, only 50 of them are held at all.
for (const cap of [null, 50]) {
  const r = await startClassroom(cap ? ['--max-per-address', String(cap)] : []);
  const h = new URL(r.base).host;
  const from = cap ? '127.0.0.61' : '127.0.0.60';
  const held = [];
  for (let i = 0; i < 300; i++) {
    const c = client(r.base, from);
    c.opened.then(() => c.send(`GET / HTTP/1.1\nHost: ${h}\nX-Half: `), () => {});
    held.push(c);
  }
  await Promise.allSettled(held.map((c) => c.opened));
  await sleep(500);
  const began = Date.now();
  const student = client(r.base, '127.0.0.62');
  const page = await student.ask(`GET / HTTP/1.1\nHost: ${h}\n\n`);
  const start = await student.ask(form(h, '/api/start', { name: 'Gil', program: 'menu' }));
  const took = Date.now() - began;
  console.log(`beside 300 half-open connections (${cap ? '--max-per-address ' + cap : 'default cap'}): page and program in ${took} ms`);
  expect(page?.status === 200 && start?.status === 200 && took < 3000,
         `a student beside 300 half-open connections: ${page?.status} ${start?.status} after ${took} ms`);
  if (start?.status === 200) {
    const s = socket(r.base, { first: 'attach ' + JSON.parse(start.body).session });
    await waitFor('the program on the screen', () => s.bytes.length > 0, 3000).catch(() => {});
    expect(s.bytes.length > 0, 'the student\'s program sent nothing beside 300 half-open connections');
    s.ws.close();
  }
  student.close();
  const open = held.filter((c) => !c.closed).length;
  if (cap) expect(open <= cap, `--max-per-address ${cap}: ${open} connections of one address held`);
  else expect(open === 300, `only ${open} of 300 connections of one address held under the default cap`);
  await waitFor('the half-open connections closed', () => held.every((c) => c.closed), 13000).catch(() => {});
  expect(held.every((c) => c.closed), `${held.filter((c) => !c.closed).length} half-open connections outlived 10 s`);
  for (const c of held) c.close();
  await r.stop();
}

// ---- WebSockets count against their address too ----------------------------
{
  const r = await startClassroom(['--max-per-address', '5']);
  const sockets = [];
  for (let i = 0; i < 8; i++) {
    const s = socket(r.base, {});
    s.opened = false;
    s.ws.on('open', () => { s.opened = true; });
    sockets.push(s);
    await sleep(50);
  }
  await waitFor('every WebSocket opened or answered', () => sockets.every((s) => s.opened || s.closed), 5000).catch(() => {});
  const open = sockets.filter((s) => s.opened && !s.closed).length;
  expect(open <= 5, `--max-per-address 5: ${open} WebSockets of one address open`);
  const refused = sockets.filter((s) => !s.opened);
  expect(refused.length >= 3 && refused.every((s) => s.status === 503),
         `WebSockets over the address's cap: ${refused.map((s) => s.status || s.closed?.code)}, not 503`);
  const other = client(r.base, '127.0.0.81');
  const page = await other.ask(`GET / HTTP/1.1\nHost: ${new URL(r.base).host}\n\n`);
  expect(page?.status === 200, 'beside a full address, another gets no page: ' + page?.status);
  other.close();
  for (const s of sockets) s.ws.terminate();
  await r.stop();
}

// ---- the connection slots fill up ------------------------------------------
// With few open files, four addresses open idle WebSockets in a loop, far
// more than the slots; a student already running keeps the program, a
// fresh address loads the page and starts one within 2 s, and what finds no
// slot gets a 503 with a sentence, never a reset.
{
  const r = await startClassroom([], { prefix: ['prlimit', '--nofile=400:400', '--'] });
  const h = new URL(r.base).host;
  const running = await post(r.base, '/api/start', { name: 'Ida', program: 'vestro' });
  const ida = socket(r.base, { first: 'attach ' + running.body.session });
  await waitFor("Ida's program", () => ida.bytes.toString().includes('problem'), 10000);
  const WebSocket = (await import('./lib.mjs')).require('ws');
  let flooding = true;
  const tally = { opened: 0, answered503: 0, reset: 0 };
  const floods = [];
  for (let a = 0; a < 4; a++) {
    floods.push((async () => {
      const open = new Set();
      while (flooding) {
        if (open.size >= 300) { await sleep(5); continue; }
        const ws = new WebSocket(`ws://${h}/ws`, { origin: `http://${h}`, localAddress: `127.0.8.${10 + a}` });
        open.add(ws);
        ws.on('open', () => { tally.opened++; });
        ws.on('unexpected-response', (req, res) => { if (res.statusCode === 503) tally.answered503++; open.delete(ws); });
        ws.on('error', (e) => { if (e.code === 'ECONNRESET') tally.reset++; open.delete(ws); });
        ws.on('close', () => open.delete(ws));
        await sleep(1);
      }
      for (const ws of open) ws.terminate();
    })());
  }
  await sleep(3000);
  const began = Date.now();
  const fresh = client(r.base, '127.0.8.50');
  const page = await fresh.ask(`GET / HTTP/1.1\nHost: ${h}\n\n`);
  const start = await fresh.ask(form(h, '/api/start', { name: 'Jo', program: 'menu' }));
  const took = Date.now() - began;
  fresh.close();
  ida.ws.send(Buffer.from('x'));
  const idaBefore = ida.bytes.length;
  await waitFor("Ida's key answered", () => ida.bytes.length > idaBefore, 5000).catch(() => {});
  const idaAnswered = ida.bytes.length > idaBefore && !ida.closed;
  flooding = false;
  await Promise.all(floods);
  console.log(`idle WebSockets from four addresses: ${tally.opened} opened, ${tally.answered503} answered 503, ` +
              `${tally.reset} reset; a fresh address: page ${page?.status} and program ${start?.status} in ${took} ms; ` +
              `a running student ${idaAnswered ? 'kept' : 'lost'} the program`);
  expect(page?.status === 200 && start?.status === 200 && took < 2000,
         `a fresh address beside the flood: ${page?.status} ${start?.status} after ${took} ms`);
  expect(idaAnswered, 'a running student lost the program to the flood');
  expect(tally.reset === 0, `${tally.reset} connections reset`);
  ida.ws.terminate();
  await r.stop();
}

// ---- out of open files: accepting pauses instead of spinning ------------
{
  const r = await startClassroom();
  const h = new URL(r.base).host;
  const pid = r.proc.pid;
  // At start the soft limit was raised to the hard one.
  const [soft, hardLimit] = fs.readFileSync(`/proc/${pid}/limits`, 'utf8').match(/Max open files\s+(\S+)\s+(\S+)/).slice(1);
  expect(soft === hardLimit, `open files: soft limit ${soft}, hard ${hardLimit}`);
  const openNow = fs.readdirSync(`/proc/${pid}/fd`).length;
  const hard = spawnSync('prlimit', ['--pid', String(pid), '--nofile', '--noheadings', '--output', 'HARD'], { encoding: 'utf8' }).stdout.trim();
  const limit = (soft) => spawnSync('prlimit', ['--pid', String(pid), `--nofile=${soft}:${hard}`]).status === 0;
  // The sanitizers need open files of their own to check memory (a pipe),
  // so under them this is not tried.
  const sanitized = /lib(a|ub)san/.test(fs.readFileSync(`/proc/${pid}/maps`, 'utf8'));
  if (sanitized) console.log('out of open files: not tried under the sanitizers');
  else if (expect(limit(openNow + 5), 'prlimit could not lower the classroom\'s limit')) {
    const ticks = () => fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ').slice(11, 13).reduce((a, b) => a + Number(b), 0);
    const crowd = [];
    for (let i = 0; i < 30; i++) crowd.push(client(r.base, '127.0.0.70'));
    await Promise.allSettled(crowd.map((c) => c.opened));
    await sleep(300);
    const before = ticks();
    await sleep(2000);
    const used = ticks() - before;  // in 1/100 s
    console.log(`out of open files: ${used / 100} s of processor in 2 s`);
    expect(used < 40, `out of open files, the classroom used ${used / 100} s of processor in 2 s`);
    for (const c of crowd) c.close();
    limit(hard);
    const c = client(r.base, '127.0.0.71');
    const a = await Promise.race([c.ask(`GET / HTTP/1.1\nHost: ${h}\n\n`), sleep(3000).then(() => null)]);
    expect(a?.status === 200, 'after open files were free again, no page: ' + a?.status);
    c.close();
  }
  await r.stop();
}

// With few open files allowed, the caps are lowered to fit, and said so.
{
  const r = await startClassroom(['--max-sessions', '300'], { prefix: ['prlimit', '--nofile=256:256', '--'] });
  expect(/--max-sessions 300 does not fit in 256 open files: at most \d+ programs/.test(r.errors()),
         'no word of the lowered caps: ' + r.errors());
  await r.stop();
}

fs.rmSync(scratch, { recursive: true, force: true });
if (failed) { console.error(`${failed} refusal(s) failed`); process.exit(1); }
console.log(`${cases.length + 11} refusals held, and the limits`);
