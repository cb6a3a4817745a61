// One class on three servers that share one record in PostgreSQL, behind
// Debian's nginx with the README's configuration for several servers:
//   node cluster_test.mjs BIN_DIR
// PostgreSQL runs as an ordinary process of the test (postgres.mjs), the
// three classrooms on 127.0.0.2 to 127.0.0.4 with the same codes and
// `--record`. Thirty bare students (HTTP and WebSocket through nginx, each
// kept on its server by the proxy's cookie) and two browsers' students
// spread over the servers; the teacher, signed in through nginx on
// whichever server, sees all 32 in the grid and the record, every aviorn
// game in the CSV, every idea in Collect, every recording, and the live
// view of a student of each server. A server killed with SIGKILL: its
// sessions read "server stopped" within 30 s while the others play on.
// PostgreSQL stopped for 20 s and started again: the teacher's page says
// since when the record cannot be reached, and afterwards no day of any
// game is missing. A server given other codes, or a record that cannot be
// reached, does not start (status 2).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  bin, check, children, launchBrowser, shot, signInTeacher, socket, startClassroom, typeLine, waitFor, waitForScreen,
} from './lib.mjs';
import { nginxBinary, startNginx } from './nginx.mjs';
import { postgresBin, startPostgres, waitForPostgres } from './postgres.mjs';

if (!postgresBin) {
  console.log('SKIP: no PostgreSQL (Debian package postgresql)');
  process.exit(77);
}
if (!nginxBinary) {
  console.log('SKIP: no nginx (Debian package nginx)');
  process.exit(77);
}

const classCode = 'cluster-class';
const teacherCode = 'cluster-teacher-code';
const codes = { CLASSROOM_CODE: classCode, CLASSROOM_TEACHER_CODE: teacherCode };
const hosts = ['127.0.0.2', '127.0.0.3', '127.0.0.4'];

// A classroom that is expected not to start: its status and what it said.
function refused(args, env) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'classroom-data-'));
  return new Promise((resolve) => {
    const p = spawn(path.join(bin, 'classroom'), ['--port', '0', '--data', data, ...args],
                    { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, ...env } });
    let errors = '';
    p.stderr.on('data', (d) => { errors += d; });
    p.on('exit', (code) => { fs.rmSync(data, { recursive: true, force: true }); resolve({ code, errors }); });
  });
}

// The cookies a response sets, as a request's Cookie header gives them back.
function cookiesOf(response, jar = new Map()) {
  for (const c of response.headers.getSetCookie()) {
    const [pair] = c.split(';');
    const at = pair.indexOf('=');
    jar.set(pair.slice(0, at), pair.slice(at + 1));
  }
  return jar;
}
const cookieHeader = (jar) => Array.from(jar, ([k, v]) => `${k}=${v}`).join('; ');

// A bare student: a start through the proxy (a fresh browser, without the
// proxy's cookie: any server), then the terminal's socket with its cookies.
async function bareStudent(base, name, program, { proxied = true } = {}) {
  const u = new URL(base);
  const r = await fetch(new URL('api/start', base), {
    method: 'POST',
    headers: { Origin: `http://${u.host}`, 'Content-Type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams({ name, program, code: classCode }),
  });
  const answer = await r.json();
  check(r.status === 200, `the start of ${name}: ${r.status} ${JSON.stringify(answer)}`);
  const jar = cookiesOf(r);
  check(!proxied || jar.has('classroom_route'), 'the proxy set no route cookie');
  const ws = socket(base, { cookie: cookieHeader(jar), first: `attach ${answer.session}` });
  return { name: answer.name, program, id: answer.session.split('.')[0], ws, jar, seen: () => ws.bytes.toString('utf8') };
}

// Keys typed into a bare student's terminal once `text` has been drawn
// after what was seen so far.
async function whenShown(student, text, keys, timeoutMs = 30000) {
  const from = student.shownUpTo || 0;
  await waitFor(`"${text}" for ${student.name}`, () => {
    const at = student.seen().indexOf(text, from);
    if (at < 0) return false;
    student.shownUpTo = at + text.length;
    return true;
  }, timeoutMs);
  if (keys) student.ws.ws.send(Buffer.from(keys), { binary: true });
}

// A student's page in a browser of its own, the class code typed.
async function browserStudent(b, base, name, program) {
  const page = await (await b.createBrowserContext()).newPage();
  await page.goto(base, { waitUntil: 'load' });
  await page.waitForSelector('#code-row:not([hidden])');
  await page.$eval('#name', (e, v) => { e.value = v; }, name);
  await page.$eval('#code', (e, v) => { e.value = v; }, classCode);
  await page.click(`button[value="${program}"]`);
  return page;
}

const rooms = [];
let pg = null;
let nginx = null;
let browser = null;
const students = [];
try {
  // Refused at start: no database there, and codes that are not the class's.
  const gone = await refused(['--record', `postgresql:///classroom?host=${encodeURIComponent(os.tmpdir())}/no-such-folder`], codes);
  check(gone.code === 2 && /cannot be reached/.test(gone.errors) && /No such file or directory/.test(gone.errors) &&
        /PGPASSFILE/.test(gone.errors), 'an unreachable record: ' + JSON.stringify(gone));

  pg = startPostgres();
  await waitForPostgres(pg);

  // Moving up from one server: its record, with an idea and a recording,
  // copied into the empty shared record; a second copy is refused.
  const single = await startClassroom(['--host', '127.0.0.2'], { everyAddress: true, env: codes });
  const early = await bareStudent(single.base, 'early', 'vestro', { proxied: false });
  await whenShown(early, 'problem', 'the idea of early\r');
  await waitFor('the idea in the single server\'s Collect', async () => {
    const r = await fetch(new URL('api/teacher/login', single.base), {
      method: 'POST', headers: { Origin: single.base.replace(/\/$/, ''), 'Content-Type': 'application/x-www-form-urlencoded' },
      body: new URLSearchParams({ code: teacherCode }),
    });
    const collect = await fetch(new URL('api/teacher/collect', single.base), { headers: { Cookie: cookieHeader(cookiesOf(r)) } });
    return (await collect.text()).includes('the idea of early');
  });
  early.ws.ws.terminate();
  await single.stop();
  const copy = (d) => new Promise((resolve) => {
    const p = spawn(path.join(bin, 'classroom'), ['--copy-record', d, pg.uri], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    p.stdout.on('data', (x) => { out += x; });
    p.stderr.on('data', (x) => { out += x; });
    p.on('exit', (code) => resolve({ code, out }));
  });
  const copied = await copy(single.data);
  check(copied.code === 0 && /copied 1 sessions?\b/.test(copied.out) && /1 session's idea logs/.test(copied.out) &&
        /1 recording\b/.test(copied.out), 'the copy: ' + JSON.stringify(copied));
  const again = await copy(single.data);
  check(again.code === 2 && /not empty/.test(again.out), 'a second copy: ' + JSON.stringify(again));
  for (const host of hosts) {
    rooms.push(await startClassroom(['--host', host, '--record', pg.uri], { everyAddress: true, env: codes }));
  }
  const servers = rooms.map((r) => new URL(r.base).host);
  const other = await refused(['--host', '127.0.0.5', '--record', pg.uri], { ...codes, CLASSROOM_TEACHER_CODE: 'another-teacher-code' });
  check(other.code === 2 && /teacher code is not the one/.test(other.errors), 'other codes: ' + JSON.stringify(other));

  nginx = await startNginx(servers);
  const { base } = nginx;

  // Thirty bare students: aviorn into the year, vestro with an idea, kaldr2 at its title.
  for (let i = 0; i < 30; i++) {
    const program = ['aviorn', 'vestro', 'kaldr2'][i % 3];
    students.push(await bareStudent(base, `s${i}`, program));
  }
  for (const s of students) {
    if (s.program === 'aviorn') {
      await whenShown(s, 'Press any key to start', 'x');
      await whenShown(s, 'Main menu', '1');
    } else if (s.program === 'vestro') {
      await whenShown(s, 'problem', `the idea of ${s.name}\r`);
    }
  }
  const serverOf = new Map(pg.psql('SELECT id, server FROM sessions').split('\n').map((l) => l.split('|')));
  const byServer = servers.map((name) => students.filter((s) => serverOf.get(s.id) === name));
  check(byServer.every((list) => list.length > 0), 'every server has students: ' + byServer.map((l) => l.length));

  // Two browsers' students, and the teacher, all through nginx.
  browser = await launchBrowser();
  const pia = await browserStudent(browser, base, 'Pia', 'vestro');
  await waitForScreen(pia, 'please tell me about your problem');
  await typeLine(pia, 'the idea of Pia', 'tell me the new definition.');
  const tom = await browserStudent(browser, base, 'Tom', 'aviorn');
  await waitForScreen(tom, 'Press any key to start');

  const teacher = await (await browser.createBrowserContext()).newPage();
  // Signed in through the proxy, on whichever server it gives.
  await signInTeacher(teacher, { base, teacherCode: () => teacherCode });
  const cards = () => teacher.$$eval('#grid .card', (c) => c.length);
  await waitFor('32 cards on the teacher\'s page', async () => (await cards()) === 32, 30000);
  // The record's rows as (student, how it ended), by the table's own headings.
  const recordRows = () => teacher.$eval('#record', (table) => {
    const heads = Array.from(table.querySelectorAll('thead th'), (h) => h.textContent.trim());
    const how = heads.indexOf('How it ended');
    return Array.from(table.querySelectorAll('tbody tr'), (r) => [r.cells[0].textContent, r.cells[how].textContent]);
  });
  const runningRows = async () => (await recordRows()).filter(([, how]) => how.startsWith('running')).length;
  await waitFor('32 running sessions in the record', async () => (await runningRows()) === 32);
  await shot(teacher, 'cluster-teacher');

  // The teacher's downloads, through the teacher's own server.
  const teacherFetch = (p) => teacher.evaluate(async (u) => (await fetch(u)).text(), p);
  const aviorn = students.filter((s) => s.program === 'aviorn');
  const replayEarly = await teacher.evaluate(async (id) => (await fetch('/api/teacher/cast?session=' + id)).status, early.id);
  check(replayEarly === 200, 'the copied recording: ' + replayEarly);
  await waitFor('every aviorn game in the CSV', async () => {
    const csv = await teacherFetch('/api/teacher/results.csv');
    return aviorn.every((s) => csv.includes(`\n${s.name},`));
  }, 30000);
  await waitFor('every idea in Collect', async () => {
    const text = await teacherFetch('/api/teacher/collect');
    return students.filter((s) => s.program === 'vestro').every((s) => text.includes(`the idea of ${s.name}`)) &&
      text.includes('the idea of Pia') && text.includes('the idea of early');
  }, 30000);

  // The live view of a student of each server, asked of the teacher's server.
  const teacherJar = new Map((await teacher.browserContext().cookies()).map((c) => [c.name, c.value]));
  for (const list of byServer) {
    const s = list[0];
    const watch = socket(base, { cookie: cookieHeader(teacherJar), first: `watch ${s.id}` });
    await waitFor(`the live view of ${s.name} (${serverOf.get(s.id)})`, () => watch.bytes.length > 0 || watch.closed);
    check(watch.bytes.length > 0 && !watch.closed, `no live view of ${s.name}: ${JSON.stringify(watch.closed)}`);
    watch.ws.close();
  }
  // And in the page: a card of another server than the teacher's.
  await teacher.$$eval('#grid .card', (c, name) => c.find((x) => x.textContent.startsWith(name + ':')).click(),
                       byServer[2][0].name);
  await teacher.waitForSelector('#live:not([hidden])');
  await waitFor('the live view drawn', () => teacher.$eval('#live', (e) => /\S/.test(e.textContent.replace(/.*\(live, read-only\)/, ''))));
  await shot(teacher, 'cluster-live-view');
  await teacher.keyboard.press('Escape');

  // A pause pressed on the teacher's page stops the programs of every server; a resume lets them go on.
  const programStates = () => rooms.flatMap((r) => children(r.proc.pid)).map((line) => line.split(/\s+/)[0]).map((pid) => {
    try { return fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1][0]; } catch (e) { return '?'; }
  });
  await teacher.click('#pause');
  await waitFor('all 32 programs stopped by the pause', () => {
    const states = programStates();
    return states.length === 32 && states.every((st) => st === 'T');
  });
  await waitFor('every student told of the pause', () => students.every((s) => s.ws.texts.some((t) => t.type === 'paused')));
  await teacher.click('#resume');
  await waitFor('all 32 programs going on after the resume', () => programStates().every((st) => st !== 'T'));

  // Replay and Download of a recording of every server, then with its server gone.
  const recordingOf = (s) => teacher.evaluate(async (id) => {
    const r = await fetch('/api/teacher/cast?session=' + id);
    return { status: r.status, text: await r.text() };
  }, s.id);
  const victim = byServer[2];
  await waitFor('a recording of a student of each server', async () => {
    for (const list of byServer) {
      const r = await recordingOf(list[0]);
      if (r.status !== 200 || r.text.split('\n').length < 3) return false;
    }
    return true;
  }, 30000);

  // One server killed: its sessions end as "server stopped" on the teacher's page within 30 s.
  const onVictim = Number(pg.psql(`SELECT count(*) FROM sessions WHERE server = '${servers[2]}'`));
  rooms[2].proc.kill('SIGKILL');
  await rooms[2].exited;
  const killedAt = Date.now();
  const stoppedRows = async () =>
    (await recordRows()).filter(([who, how]) => who !== 'early' && how === 'server stopped').length;
  await waitFor('the killed server\'s sessions "server stopped"', async () => (await stoppedRows()) === onVictim, 35000)
    .catch(async (e) => { console.error(JSON.stringify(await recordRows()), await teacher.$eval('#message', (m) => m.textContent)); throw e; });
  const took = (Date.now() - killedAt) / 1000;
  check(took <= 30, `marked "server stopped" after ${took} s`);
  const notice = await teacher.$eval('#servers-stopped', (e) => (e.hidden ? '' : e.textContent));
  check(notice.includes(servers[2]), 'the page does not name the stopped server: ' + notice);
  await waitFor('the grid without its pictures', async () => (await cards()) === 32 - onVictim);
  check((await recordingOf(victim[0])).status === 200, 'the recording of a stopped server\'s session');
  await teacher.evaluate(() => window.scrollTo(0, 0));
  await shot(teacher, 'cluster-server-stopped');
  // The others play on.
  const alive = students.filter((s) => serverOf.get(s.id) !== servers[2]);
  const before = alive.map((s) => s.ws.bytes.length);
  await waitFor('the other servers\' aviorn students ticking', () =>
    alive.every((s, i) => s.program !== 'aviorn' || s.ws.bytes.length > before[i]));

  // PostgreSQL away for 20 s: the page says so; afterwards every day of every game is there.
  pg.stop();
  await waitFor('the page saying the record cannot be reached', () =>
    teacher.$eval('#record-unreachable', (e) => !e.hidden && /cannot be reached since \d\d:\d\d/.test(e.textContent)));
  await teacher.evaluate(() => window.scrollTo(0, 0));
  await shot(teacher, 'cluster-record-unreachable');
  const ticking = alive.filter((s) => s.program === 'aviorn');
  const during = ticking.map((s) => s.ws.bytes.length);
  await new Promise((r) => setTimeout(r, 20000));  // the outage itself lasts 20 s
  check(ticking.every((s, i) => s.ws.bytes.length > during[i] && !s.ws.closed), 'a student noticed the outage');
  pg.start();
  await waitForPostgres(pg);
  await waitFor('the page without the notice', () => teacher.$eval('#record-unreachable', (e) => e.hidden), 30000);
  const games = pg.psql("SELECT session, game, count(*), min(day), max(day) FROM aviorn_days GROUP BY session, game")
    .split('\n').map((l) => l.split('|'));
  for (const s of ticking) {
    const g = games.find((x) => x[0] === s.id);
    check(g && g[3] === '1' && Number(g[2]) === Number(g[4]) && Number(g[4]) >= 10,
          `the days of ${s.name} after the outage: ${JSON.stringify(g)}`);
  }
  check(pg.psql("SELECT count(*) FROM sessions WHERE how IS NULL") === String(32 - onVictim),
        'the running sessions after the outage');
  console.log('cluster test passed');
} catch (e) {
  if (!process.exitCode) { console.error(e); process.exitCode = 1; }
  if (nginx) console.error(nginx.log());
  if (pg) console.error(pg.log().split('\n').slice(-20).join('\n'));
} finally {
  for (const s of students) s.ws.ws.terminate();
  if (browser) await browser.close();
  if (nginx) nginx.kill();
  for (const r of rooms) await r.stop();
  if (pg) pg.remove();
}
