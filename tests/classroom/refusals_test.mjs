// Requests the classroom refuses, over the loopback:
//   node refusals_test.mjs BIN_DIR
// a table of cases, each with what it sends and what must come back; and
// the command lines it must not start with.
import { spawnSync } from 'node:child_process';
import {
  bin, check, children, cookieOf, post, rawRequest, socket, startClassroom, waitFor,
} from './lib.mjs';

// Off the loopback without a class code of 6 characters: no start, status 2.
for (const args of [['--host', '0.0.0.0'], ['--host', '0.0.0.0', '--code', 'short'], ['--host', '::']]) {
  const r = spawnSync(`${bin}/classroom`, [...args, '--port', '0', '--data', '/tmp/never-made-by-classroom'],
                      { encoding: 'utf8', timeout: 10000 });
  check(r.status === 2 && /class code/.test(r.stderr) && r.stdout === '', `started with ${args.join(' ')}: ${r.status} ${r.stderr}`);
}

const room = await startClassroom(['--code', 'class-code', '--teacher-code', 'teacher-code', '--max-sessions', '2']);
const host = new URL(room.base).host;
const okCookie = cookieOf((await post(room.base, '/api/start', { name: 'Ann', program: 'menu', code: 'class-code' })).cookie);
check(okCookie.startsWith('classroom_class='), 'no class cookie after the right code');
const teacherCookie = cookieOf((await post(room.base, '/api/teacher/login', { code: 'teacher-code' })).cookie);
check(teacherCookie.startsWith('classroom_teacher='), 'no teacher cookie after the right code');

const http = (method, path, headers = {}) => rawRequest(room.base,
  `${method} ${path} HTTP/1.1\nHost: ${host}\nConnection: close\n${Object.entries(headers).map(([k, v]) => `${k}: ${v}\n`).join('')}\n`);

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
];

let failed = 0;
for (const [what, send, status, text] of cases) {
  const r = await send();
  const gotStatus = typeof r === 'string' ? Number((r.match(/^HTTP\/1\.1 (\d+)/) || [])[1]) : r.status;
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

await room.stop();
const left = await room.exited;
check(left.code === 0, 'the classroom did not end cleanly: ' + JSON.stringify(left));
if (failed) { console.error(`${failed} refusal(s) failed`); process.exit(1); }
console.log(`${cases.length + 9} refusals held`);
