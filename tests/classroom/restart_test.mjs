// The record of the class across a crash, in headless chromium:
//   node restart_test.mjs BIN_DIR
// four students (an aviorn game played for some days, one quit with "q",
// vestro with two ideas, vestro left with "quit" just before the crash);
// the server killed with SIGKILL and started again on the same data
// folder: the teacher's page lists every student with how the session
// ended, Collect holds everything they typed, the CSV and the chart's
// series hold the games; the teacher's page open through the crash says
// the classroom is away, then shows the new class with no typing; the
// first start's sign-in link signs in nobody, the new one pasted into the
// same tab does, and so does the teacher code typed into the form; a
// second, orderly restart changes nothing.
import fs from 'node:fs';
import path from 'node:path';
import {
  check, children, launchBrowser, shot, signInTeacher, startClassroom, startStudent, typeLine, waitFor, waitForScreen,
} from './lib.mjs';

const first = await startClassroom();
const browser = await launchBrowser();
let room = first;

const studentPage = (name, program) => startStudent(browser, room.base, name, program);
const line = typeLine;

// A teacher's page of the classroom running now (the printed address for
// its first, the code typed in the form after), and what it downloads.
const usedAddresses = new Set();
async function teacherPage() {
  const page = await (await browser.createBrowserContext()).newPage();
  if (usedAddresses.has(room.teacher)) return signInTeacher(page, room);
  usedAddresses.add(room.teacher);
  await page.goto(room.teacher, { waitUntil: 'load' });
  return page;
}
async function download(page, selector) {
  return page.evaluate(async (sel) => {
    const r = await fetch(document.querySelector(sel).href);
    return { status: r.status, type: r.headers.get('content-type'), text: await r.text() };
  }, selector);
}
// The days of `name`'s game that the record holds, through a teacher's page.
async function recordedDays(page, name) {
  const series = await page.evaluate(async () => (await fetch('/api/teacher/series')).json());
  const game = series.find((g) => g.name === name);
  return game ? game.points.map((p) => p.day) : [];
}
async function recordRows(page) {
  return page.$$eval('#record tbody tr', (rows) => rows.map((r) => Array.from(r.cells, (c) => c.textContent)));
}

try {
  // Ann plays aviorn for some days.
  const ann = await studentPage('Ann', 'aviorn');
  await waitForScreen(ann, 'Press any key to start');
  await ann.keyboard.press('Space');
  await waitForScreen(ann, 'Main menu');
  await ann.keyboard.press('1');
  await waitForScreen(ann, 'Wednesday   3 January', 40000);
  // Ben quits his game with "q": his session ends before the crash.
  const ben = await studentPage('Ben', 'aviorn');
  await waitForScreen(ben, 'Press any key to start');
  await ben.keyboard.press('Space');
  await waitForScreen(ben, 'Main menu');
  await ben.keyboard.press('1');
  await waitForScreen(ben, 'Tuesday     2 January', 30000);
  const watcher = await teacherPage();
  await waitFor("Ben's second day in the record", async () => (await recordedDays(watcher, 'Ben')).includes(2));
  await ben.keyboard.press('q');
  await waitForScreen(ben, 'press any key to continue');
  await ben.keyboard.press('Space');
  await waitFor('the form back for Ben', () => ben.$eval('#start', (e) => !e.hidden));
  // Zoë's ideas in vestro.
  const zoe = await studentPage("Zoë O'Neil", 'vestro');
  await waitForScreen(zoe, 'please tell me about your problem');
  await line(zoe, 'the café loses customers', 'tell me the new definition.');
  await line(zoe, 'the café has no customers at noon');
  // Cai types an idea and "quit", which deletes vestro's log; the server
  // is killed a moment later.
  const cai = await studentPage('Cai', 'vestro');
  await waitForScreen(cai, 'please tell me about your problem');
  await line(cai, 'our bus is always late', 'tell me the new definition.');
  await line(cai, 'quit');
  await waitFor("Cai's log deleted by quit", () => {
    const folder = fs.readdirSync(room.data).find((f) => f.startsWith('Cai-'));
    return folder && !fs.existsSync(path.join(room.data, folder, 'idea'));
  });
  await waitFor("Ann's third day in the record", async () => (await recordedDays(watcher, 'Ann')).includes(3));
  const before = await teacherPage();
  await waitFor('the record before the crash', async () => (await recordRows(before)).length === 4);

  const programs = children(first.proc.pid).map((l) => Number(l.split(/\s+/)[0]));
  first.proc.kill('SIGKILL');
  await first.exited;
  for (const pid of programs) try { process.kill(pid, 'SIGKILL'); } catch (e) { /* ended with the server */ }

  // The teacher's page open through the crash says the classroom is away.
  await waitFor('the page saying the classroom is away', () => before.$eval('body', (b) => b.classList.contains('away')));
  check(/not answering/.test(await before.$eval('#message', (e) => e.textContent)), 'no word that the classroom is away');

  // The same data folder and port again: the open page shows the new
  // class with no typing, the teacher still signed in.
  room = await startClassroom(['--port', new URL(first.base).port], { data: first.data });
  const teacher = before;
  await waitFor('the earlier students listed on the page open through the restart', async () => {
    const r = await recordRows(teacher);
    return r.length === 4 && r.every((x) => x[4] !== '' && !x[4].startsWith('running'));
  });
  check(!(await teacher.$eval('body', (b) => b.classList.contains('away') || b.classList.contains('signed-out'))),
        'the page open through the restart is not back, or signed out');

  // The first start's address, from a browser's history: signs in nobody.
  const used = await (await browser.createBrowserContext()).newPage();
  await used.goto(first.teacher, { waitUntil: 'load' });
  await waitFor('the used sign-in link refused', async () =>
    (await used.$eval('#sign-in-why', (e) => e.textContent)) ===
      'This sign-in link was already used: sign in with the teacher code.');
  check(await used.$eval('#sign-in', (e) => !e.hidden) && (await used.$$('#record tbody tr')).length === 0,
        'a refused page without the sign-in form, or with the class');
  // The new address pasted into the same tab signs in (only the part after # changes).
  await used.evaluate((hash) => { location.hash = hash; }, new URL(room.teacher).hash);
  await waitFor('the class after the new address', async () => (await recordRows(used)).length === 4);
  check(await used.$eval('#sign-in', (e) => e.hidden), 'the sign-in form stays after signing in');
  // The teacher code typed into the form, in a browser of its own.
  const typed = await (await browser.createBrowserContext()).newPage();
  await typed.goto(room.base + 'teacher', { waitUntil: 'load' });
  await waitFor('the sign-in form', () => typed.$eval('#sign-in', (e) => !e.hidden));
  await typed.type('#sign-in-code', fs.readFileSync(path.join(first.data, 'teacher-code'), 'utf8').trim());
  await typed.click('#sign-in button[type=submit]');
  await waitFor('the class after the typed code', async () => (await recordRows(typed)).length === 4);
  for (const p of [used, typed]) await p.browserContext().close();
  const rows = await recordRows(teacher);
  const how = Object.fromEntries(rows.map((r) => [r[0], r[4]]));
  check(how.Ann === 'server stopped' && how.Ben === 'quit' && how["Zoë O'Neil"] === 'server stopped' &&
        how.Cai === 'server stopped', 'how the sessions ended: ' + JSON.stringify(rows));
  check(rows.every((r) => r[3] !== ''), 'a session without its end: ' + JSON.stringify(rows));
  check((await teacher.$$('.card')).length === 0, 'a card for a session of the earlier run');
  await waitFor('the airline table', () => teacher.$$eval('#aviorn tbody tr', (r) => r.length === 2));
  const table = await teacher.$$eval('#aviorn tbody tr', (rs) => rs.map((r) => Array.from(r.cells, (c) => c.textContent)));
  check(!table.some((r) => r.includes('playing')), 'a game of the earlier run still "playing": ' + JSON.stringify(table));
  await shot(teacher, 'teacher-after-restart');

  const collected = await download(teacher, 'a#collect');
  check(collected.status === 200, 'collect: ' + collected.status);
  for (const typed of ['the café loses customers', 'the café has no customers at noon', 'our bus is always late', 'quit'])
    check(collected.text.includes(typed), `Collect lacks "${typed}":\n` + collected.text);
  check(/==== Zoë O'Neil \(vestro, \d\d:\d\d\) ====/.test(collected.text) && /==== Cai \(vestro, \d\d:\d\d\) ====/.test(collected.text),
        'Collect names the students:\n' + collected.text);

  const csv = await download(teacher, 'a#results');
  check(csv.status === 200 && csv.type === 'text/csv; charset=utf-8', 'results: ' + csv.status + ' ' + csv.type);
  check(await teacher.$eval('a#results', (a) => a.textContent) === 'Results (CSV)', 'the link is not "Results (CSV)"');
  const lines = csv.text.trim().split('\r\n');
  check(lines[0] === 'student,started,date,day,ROI,total profit (thousands),how it ended,round', 'the CSV heading: ' + lines[0]);
  const annRow = lines.find((l) => l.startsWith('Ann,'))?.split(',');
  const benRow = lines.find((l) => l.startsWith('Ben,'))?.split(',');
  check(annRow && /^\w+day \d+ January$/.test(annRow[2]) && Number(annRow[3]) >= 3 && annRow[6] === 'server stopped',
        "Ann's game in the CSV: " + csv.text);
  check(benRow && /^\w+day \d+ January$/.test(benRow[2]) && Number(benRow[3]) >= 2 && benRow[6] === 'quit',
        "Ben's game in the CSV: " + csv.text);

  const series = await teacher.evaluate(async () => (await fetch('/api/teacher/series')).json());
  const annSeries = series.find((s) => s.name === 'Ann');
  check(annSeries && annSeries.points.length >= 3 && annSeries.points[0].day === 1 &&
        annSeries.points.every((p, i) => p.day === i + 1 && typeof p.roi === 'number'),
        'the series: ' + JSON.stringify(series));

  // Earlier days: "all" holds the same sessions; a day without any none.
  await teacher.select('#day', 'all');
  await waitFor('all days', async () => (await recordRows(teacher)).length === 4);
  check((await teacher.$eval('a#collect', (a) => a.href)).endsWith('/api/teacher/collect?day=all'), 'Collect of every day');
  const empty = await teacher.evaluate(async () => {
    const r = await fetch('/api/teacher/collect?day=2001-01-01');
    return [r.status, await r.text()];
  });
  check(empty[0] === 200 && empty[1].includes('No program was started on 2001-01-01'), 'an empty day: ' + empty);
  const bad = await teacher.evaluate(async () => (await fetch('/api/teacher/results.csv?day=tomorrow')).status);
  check(bad === 400, 'a day that is no date: ' + bad);

  // A new student in the second run, then an orderly restart: nothing
  // more is marked, the earlier ends stay.
  const dee = await studentPage('Dee', 'kaldr2');
  await waitForScreen(dee, 'Press any key to start');
  await room.stop();
  room = await startClassroom([], { data: first.data });
  const third = await teacherPage();
  await waitFor('five sessions', async () => (await recordRows(third)).length === 5);
  const again = Object.fromEntries((await recordRows(third)).map((r) => [r[0], r[4]]));
  check(again.Ben === 'quit' && again.Ann === 'server stopped' && again.Dee === 'server stopped',
        'after the second restart: ' + JSON.stringify(again));
  console.log('restart test passed');
} catch (e) {
  if (!process.exitCode) { console.error(e); process.exitCode = 1; }
} finally {
  await browser.close();
  await room.stop();
  fs.rmSync(first.data, { recursive: true, force: true });
}
