// The teacher runs the lesson from the teacher's page, in headless chromium,
// with three students playing aviorn (Cai on a phone held sideways):
//   node lesson_browser_test.mjs BIN_DIR
// each control of the Lesson bar as its accessible name finds it: New round
// (the sessions and airline tables, the round choice), Pause the class and
// Resume the class (the students' banner over a screen still shown, the
// clock stopped), Stop at day (every game waits at that day; the cards say
// so), Send message (shown as typed, never as markup; closed by one
// student), Close joining and Open joining, Start timer (the countdown on
// every page; at zero "Time is up" and the class paused), End all (after a
// confirmation); the cards' short names; the board for the projector at
// 1920x1080 (ranked by ROI, large type, Hide names); and the printed
// debrief, read back from chromium's PDF.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { artefacts, check, launchBrowser, screenText, shot, startClassroom, waitFor, waitForScreen } from './lib.mjs';

const room = await startClassroom(['--teacher-code', 'lesson-teacher-code']);
const browser = await launchBrowser();

const aria = (name, role = 'button') => `::-p-aria([name="${name}"][role="${role}"])`;
const press = (page, name) => page.locator(aria(name)).click();
const dayOf = (rows) => {
  const m = rows.join('\n').match(/(?:Mon|Tues|Wednes|Thurs|Fri|Satur|Sun)day +(\d+) (January|February)/);
  return m ? Number(m[1]) + (m[2] === 'February' ? 31 : 0) : 0;
};
const bannerOf = (page) => page.$eval('#lesson-banner', (b) => ({
  shown: !b.hidden && b.getBoundingClientRect().height > 0, role: b.getAttribute('role'), text: b.innerText,
  markup: b.querySelector('#message-text').children.length,
  screen: document.getElementById('screen-box').getBoundingClientRect().height,
}));

async function student(name, viewport) {
  const page = await (await browser.createBrowserContext()).newPage();
  if (viewport) await page.setViewport(viewport);
  await page.goto(room.base, { waitUntil: 'load' });
  await page.waitForSelector('#name');
  await page.$eval('#name', (e, v) => { e.value = v; }, name);
  await page.click('button[value="aviorn"]');
  await waitForScreen(page, 'Press any key to start');
  await page.keyboard.press('Space');
  await waitForScreen(page, 'Main menu');
  await page.keyboard.press('1');
  await waitForScreen(page, 'Monday      1 January');
  return page;
}

try {
  const teacherContext = await browser.createBrowserContext();
  const teacher = await teacherContext.newPage();
  teacher.on('dialog', (d) => d.accept());
  await teacher.goto(room.teacher, { waitUntil: 'load' });
  await teacher.waitForSelector(aria('New round'));
  const stateText = () => teacher.$eval('#lesson-state', (e) => e.textContent);

  // New round: the sessions started from then on are in it.
  await teacher.type('#round-label', 'Free play');
  await press(teacher, 'New round');
  await waitFor('the round on the Lesson bar', async () => (await stateText()).startsWith('Free play'));
  const ann = await student('Ann');
  const ben = await student('Ben');
  const cai = await student('Cai', { width: 844, height: 390, isMobile: true, hasTouch: true, isLandscape: true });
  const students = [ann, ben, cai];
  await waitFor('three sessions in the round', () => teacher.$$eval('#record tbody tr', (rows) =>
    rows.length === 3 && rows.every((r) => r.cells[r.cells.length - 1].textContent === 'Free play')));
  check(await teacher.$eval('#round', (s) => s.value) === 'current', 'the round choice is not the current round');

  // The cards: a short name (name, program, where the game stands), the screen's text their description.
  await waitFor('the cards with the date and ROI', () => teacher.$$eval('#grid .card', (cards) =>
    cards.length === 3 && cards.every((c) => /^\w+, aviorn, \w+day \d+ January, ROI -?\d+(\.\d)?%$/.test(c.getAttribute('aria-label')))));
  const tree = await teacher.accessibility.snapshot({ interestingOnly: true });
  const flat = [];
  (function walk(n) { flat.push(n); for (const c of n.children || []) walk(c); })(tree);
  const annCard = flat.find((n) => n.role === 'button' && (n.name || '').startsWith('Ann, aviorn'));
  check(annCard && !annCard.name.includes('Main menu') && /ROUTE|January/i.test(annCard.description || ''),
        "Ann's card for a screen reader: " + JSON.stringify(annCard));

  // Pause the class: a banner over each screen, the screen still shown, the clock stopped.
  await press(teacher, 'Pause the class');
  for (const page of students) {
    await waitFor('the pause banner', async () => (await bannerOf(page)).text.includes('Paused by the teacher'));
    const b = await bannerOf(page);
    check(b.shown && b.role === 'status' && b.screen > 100, 'the pause banner: ' + JSON.stringify(b));
  }
  await waitFor('the cards saying paused', () => teacher.$$eval('#grid .card', (cards) =>
    cards.every((c) => c.getAttribute('aria-label').endsWith(', paused'))));
  await shot(cai, 'lesson-phone-paused');
  await shot(teacher, 'lesson-teacher-paused');
  const pausedDays = await Promise.all(students.map(async (p) => dayOf(await screenText(p))));
  await ann.keyboard.press('a');  // dropped: the accounts never come
  await new Promise((r) => setTimeout(r, 4000));  // longer than a day at speed 1
  const stillDays = await Promise.all(students.map(async (p) => dayOf(await screenText(p))));
  check(JSON.stringify(stillDays) === JSON.stringify(pausedDays), `the clock ran while paused: ${pausedDays} -> ${stillDays}`);

  // Resume the class: the banner goes, the days go on.
  await press(teacher, 'Resume the class');
  for (const [i, page] of students.entries()) {
    await waitFor('the banner gone', async () => !(await bannerOf(page)).shown);
    await waitFor('the game going on', async () => dayOf(await screenText(page)) > pausedDays[i], 10000);
  }
  check(!(await screenText(ann)).join('\n').includes('ACCOUNTS SUMMARY'), 'a key typed while paused was kept for later');

  // Stop at day: every game waits at that day, under its banner; the cards say so.
  const now = Math.max(...await Promise.all(students.map(async (p) => dayOf(await screenText(p)))));
  const stopDay = now + 1;
  await teacher.$eval('#stop-day', (e, v) => { e.value = v; }, String(stopDay));
  await press(teacher, 'Stop at day');
  for (const page of students) {
    await waitFor('the stop banner', async () => (await bannerOf(page)).text.includes(`Stopped at day ${stopDay} by the teacher`), 20000);
    check(dayOf(await screenText(page)) === stopDay, 'a game not at its stop day: ' + dayOf(await screenText(page)));
  }
  await waitFor('the cards saying stopped', () => teacher.$$eval('#grid .card .where', (w, d) =>
    w.every((x) => x.textContent === `stopped at day ${d}`), stopDay));
  await press(teacher, 'Resume the class');
  for (const page of students) await waitFor('the banner gone', async () => !(await bannerOf(page)).shown);

  // Send message: as typed, never as markup, with its time; Ann closes hers.
  const text = '<img src=x onerror="document.title=1"> Look at the board';
  await teacher.type('#message-text', text);
  await press(teacher, 'Send message');
  for (const page of students) {
    await waitFor('the message', async () => (await bannerOf(page)).text.includes(text));
    const b = await bannerOf(page);
    check(b.shown && b.markup === 0 && /\d\d:\d\d/.test(b.text), 'the message banner: ' + JSON.stringify(b));
  }
  await waitFor("the teacher's list of messages", () => teacher.$$eval('#messages li', (l, t) => l.some((x) => x.textContent.endsWith(t)), text));
  await press(ann, "Close the teacher's message");
  await waitFor("Ann's message closed", async () => !(await bannerOf(ann)).shown);
  check((await bannerOf(ben)).shown, "Ben's message closed with Ann's");

  // Close joining: a new student is told; a running one reloads into her game.
  await press(teacher, 'Close joining');
  await teacher.waitForSelector(aria('Open joining'));
  check(await teacher.$eval('#join-closed', (e) => !e.hidden), 'the join box does not say the class is closed');
  const dee = await (await browser.createBrowserContext()).newPage();
  await dee.goto(room.base, { waitUntil: 'load' });
  await dee.waitForSelector('#name');
  await waitFor('the start page saying closed', () => dee.$eval('#message', (m) => m.textContent.includes('closed to new students')));
  await dee.$eval('#name', (e) => { e.value = 'Dee'; });
  await dee.click('button[value="vestro"]');
  await waitFor('the refusal', () => dee.$eval('#message', (m) => m.textContent === 'The class is closed to new students. Ask the teacher.'));
  check(await dee.$eval('#session', (s) => s.hidden), 'Dee got a program while the class was closed');
  await ann.reload({ waitUntil: 'load' });
  await waitForScreen(ann, 'January');
  await press(teacher, 'Open joining');
  await teacher.waitForSelector(aria('Close joining'));

  // The board for the projector: ranked by ROI, large type, Hide names
  // (the class paused, so that the ranking holds still).
  await press(teacher, 'Pause the class');
  await waitFor('the class paused', async () => (await stateText()).includes('paused'));
  const board = await teacherContext.newPage();
  await board.setViewport({ width: 1920, height: 1080 });
  await board.goto(room.base + 'teacher/board', { waitUntil: 'load' });
  await waitFor('three games on the board', () => board.$$eval('#ranking tbody tr', (r) => r.length === 3));
  const ranking = await board.$$eval('#ranking tbody tr', (rows) => rows.map((r) => Array.from(r.cells, (c) => c.textContent)));
  check(ranking.map((r) => r[0]).join() === '1,2,3' && ranking.every((r) => /^-?\d+\.\d%$/.test(r[3]) && /January/.test(r[2])),
        'the ranking: ' + JSON.stringify(ranking));
  const rois = ranking.map((r) => parseFloat(r[3]));
  check(rois[0] >= rois[1] && rois[1] >= rois[2], 'not ranked by ROI: ' + rois);
  check(JSON.stringify(ranking.map((r) => r[1]).sort()) === '["Ann","Ben","Cai"]', 'the names: ' + ranking);
  const smallest = await board.$$eval('#ranking td, #ranking th, h1, #board-state, figcaption', (e) =>
    Math.min(...e.map((x) => parseFloat(getComputedStyle(x).fontSize))));
  check(smallest >= 24, 'board text smaller than 24 px: ' + smallest);
  check(await board.$$eval('#board-chart path, #board-chart polyline', (l) => l.length) >= 3, 'no ROI chart on the board');
  await shot(board, 'lesson-board');
  await press(board, 'Hide names');
  await waitFor('names hidden', () => board.$$eval('#ranking tbody tr td:nth-child(2)', (c) =>
    c.map((x) => x.textContent).sort().join() === 'Student 1,Student 2,Student 3'));
  // A fixed order: the order the games began (Ann, Ben, Cai), whatever the ranking.
  const hidden = await board.$$eval('#ranking tbody tr td:nth-child(2)', (c) => c.map((x) => x.textContent));
  check(JSON.stringify(hidden.map((h) => ['Ann', 'Ben', 'Cai'][Number(h.slice(8)) - 1])) === JSON.stringify(ranking.map((r) => r[1])),
        'Hide names does not follow the order of start: ' + hidden + ' / ' + ranking.map((r) => r[1]));
  await shot(board, 'lesson-board-hidden');
  const stranger = await fetch(room.base + 'teacher/board');
  check(stranger.status === 403, 'the board without the teacher: ' + stranger.status);
  await board.close();
  await teacher.bringToFront();
  await press(teacher, 'Resume the class');

  // Start timer: the countdown on every page; at zero "Time is up" and the class paused.
  await teacher.$eval('#timer-minutes', (e) => { e.value = '1'; });
  await teacher.click('#timer-pause');
  await press(teacher, 'Start timer');
  await waitFor("the teacher's countdown", () => teacher.$eval('#timer-left', (t) => /^[01]:\d\d left$/.test(t.textContent)));
  for (const page of students) await waitFor('the countdown', () => page.$eval('#timer', (t) => !t.hidden && /^[01]:\d\d left$/.test(t.textContent)));
  await shot(cai, 'lesson-phone-timer');
  for (const page of [teacher, ...students]) {
    const selector = page === teacher ? '#timer-left' : '#timer';
    await waitFor('Time is up', () => page.$eval(selector, (t) => t.textContent === 'Time is up'), 75000, 250);
  }
  for (const page of students) await waitFor('paused at zero', async () => (await bannerOf(page)).text.includes('Paused by the teacher'));
  await press(teacher, 'Resume the class');

  // End all, after its confirmation: every student is told.
  await press(teacher, 'End all');
  for (const page of students)
    await waitFor('the end told', () => page.$eval('#message', (m) => m.textContent === 'Your teacher ended the program.'));
  await waitFor('no program running', () => teacher.$$eval('#grid .card', (c) => c.length === 0));

  // The debrief of the round, printed: a new round is chosen by default;
  // the teacher chooses the first again and prints it.
  await teacher.type('#round-label', 'Round with a plan');
  await press(teacher, 'New round');
  await waitFor('the new round', async () => (await stateText()).startsWith('Round with a plan'));
  await waitFor('an empty table for the new round', () => teacher.$$eval('#aviorn tbody tr', (r) => r.length === 0));
  const first = await teacher.$$eval('#round option', (o) => o.find((x) => x.textContent === 'Free play').value);
  await teacher.select('#round', first);
  await waitFor('the first round again', () => teacher.$$eval('#aviorn tbody tr', (r) => r.length === 3));
  await waitFor('the charts drawn', () => teacher.$$eval('#chart-roi path, #chart-roi polyline', (l) => l.length >= 3));
  const pdf = path.join(artefacts, 'lesson-debrief.pdf');
  await teacher.pdf({ path: pdf, format: 'A4', printBackground: true });
  const printed = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' });
  fs.writeFileSync(path.join(artefacts, 'lesson-debrief.txt'), printed);
  const today = new Date().toLocaleDateString('en-US', { year: 'numeric', month: 'long', day: 'numeric' });
  for (const wanted of ['Debrief: Free play', today, 'Ann', 'Ben', 'Cai', 'ROI', 'Airline game', 'Sessions'])
    check(printed.includes(wanted), `the printed debrief lacks "${wanted}":\n${printed}`);
  for (const unwanted of ['Join the class', 'Running programs', 'Pause the class', 'New round', 'Collect', 'Replay', 'Round with a plan'])
    check(!printed.includes(unwanted), `the printed debrief shows "${unwanted}":\n${printed}`);

  // The CSV holds every round's games with their round; Collect groups by round.
  const csv = await teacher.evaluate(async () => (await fetch('/api/teacher/results.csv')).text());
  check(csv.split('\r\n').filter((l) => l.endsWith(',Free play')).length === 3, 'the CSV rounds:\n' + csv);
  const collect = await teacher.evaluate(async () => (await fetch('/api/teacher/collect')).text());
  check(collect.includes('######## Free play ########'), 'Collect is not grouped by round:\n' + collect.slice(0, 400));
  console.log('PASS: every control of the lesson, the board and the printed debrief');
} finally {
  await browser.close();
  await room.stop();
}
