// The classroom as students and the teacher use it, in headless chromium:
//   node browser_test.mjs BIN_DIR
// the student page; aviorn started, its title read back from the page's
// terminal, keys changing the screen and days passing without a key;
// vestro's blinking cells animated, and its hand-over to review in the same
// terminal; two students' idea logs kept apart; kaldr2's printout offered as
// a download; the teacher's grid, live view, table and Collect holding what
// the students did (an accented word intact); the guide; a program's own
// end bringing the buttons back; a closed tab keeping its program, Leave and
// the teacher ending programs.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  check, children, fail, launchBrowser, screenText, sessionCookie, shot, startClassroom, typeKeys, waitFor, waitForResumable,
  waitForScreen,
} from './lib.mjs';

const classCode = 'open-sesame';
const room = await startClassroom(['--code', classCode]);
const browser = await launchBrowser();

async function studentPage() {
  const context = await browser.createBrowserContext();  // its own cookies and session storage
  const page = await context.newPage();
  await page.goto(room.base, { waitUntil: 'load' });
  return page;
}

async function startProgram(page, name, program, code = classCode) {
  await page.waitForSelector('#code-row:not([hidden])');
  await page.$eval('#name', (e, v) => { e.value = v; }, name);
  await page.$eval('#code', (e, v) => { e.value = v; }, code);
  await page.click(`button[value="${program}"]`);
}

try {
  // The student page: the form and one button per program.
  const ann = await studentPage();
  const labels = await ann.$$eval('form button', (b) => b.map((x) => x.textContent.trim()));
  check(JSON.stringify(labels) === JSON.stringify(['aviorn', 'vestro', 'kaldr2', 'menu', 'review']), 'buttons: ' + labels);
  check(await ann.$('input[name="name"]') && await ann.$('input[name="code"]'), 'the name and code inputs');

  // A wrong code starts nothing and says why.
  await startProgram(ann, 'Ann', 'aviorn', 'wrong-code');
  await waitFor('the wrong code refused', async () => (await ann.$eval('#message', (e) => e.textContent)).includes('not the class code'));
  await shot(ann, 'student-form-refused');
  check(await ann.$eval('#session', (e) => e.hidden), 'a terminal opened for a wrong code');
  check(children(room.proc.pid).length === 0, 'a program started for a wrong code');

  // aviorn: the title, a key, the menu, the game; the date moves by itself.
  await startProgram(ann, 'Ann', 'aviorn');
  await waitForScreen(ann, 'Press any key to start');
  check(await ann.evaluate(() => document.activeElement && document.activeElement.closest('#screen') !== null),
        'the terminal has no keyboard focus');
  await shot(ann, 'student-aviorn-title');
  const title = (await screenText(ann)).join('\n');
  check(/AVIORN/i.test(title), 'no AVIORN on the title screen');
  await ann.keyboard.press('Space');
  await waitForScreen(ann, 'Main menu');
  await ann.keyboard.press('1');
  await waitForScreen(ann, 'Monday      1 January');
  await waitForScreen(ann, 'Tuesday     2 January', 30000);
  // The PC palette: the screen's colours as the page shows them.
  const colours = await ann.evaluate(() => {
    const seen = new Set();
    for (const el of document.querySelectorAll('#screen .xterm-rows span')) {
      const s = getComputedStyle(el);
      seen.add(s.color);
      seen.add(s.backgroundColor);
    }
    return [...seen];
  });
  check(colours.some((c) => c === 'rgb(0, 0, 170)' || c === 'rgb(255, 255, 85)'),
        'no PC blue or yellow on the game screen: ' + colours.join(' '));
  await shot(ann, 'student-aviorn-game');

  // vestro for Bea: the blinking name animates; an accented idea goes to her log.
  const bea = await studentPage();
  await startProgram(bea, 'Bea', 'vestro');
  await waitForScreen(bea, 'please tell me about your problem');
  const blink = await waitFor('blinking cells', () => bea.$$eval('#screen .blink-layer span', (s) => s.length));
  check(blink > 0, 'no blinking cells');
  const phases = new Set();
  await waitFor('the blinking cells to change', async () => {
    phases.add(await bea.$eval('#screen .blink-layer span', (s) => getComputedStyle(s).opacity));
    return phases.size >= 2;
  }, 5000, 60);
  await shot(bea, 'student-vestro');
  await typeKeys(bea, 'the café loses customers');
  await bea.keyboard.press('Enter');
  await waitForScreen(bea, 'tell me the new definition.');

  // Cai in vestro too: a log of his own.
  const cai = await studentPage();
  await startProgram(cai, 'Cai', 'vestro');
  await waitForScreen(cai, 'please tell me about your problem');
  await typeKeys(cai, 'our bus is always late');
  await cai.keyboard.press('Enter');
  await waitForScreen(cai, 'tell me the new definition.');
  // vestro hands over to review in the same terminal.
  await typeKeys(cai, 'review');
  await cai.keyboard.press('Enter');
  await waitForScreen(cai, 'The last conversation');
  check(await cai.$eval('#start', (e) => e.hidden), 'the hand-over left the terminal');

  // kaldr2 for Dee: an analysis with one kept idea, printed; the page offers
  // the printout as a text download.
  const dee = await studentPage();
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'classroom-dl-'));
  const cdp = await dee.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {
    behavior: 'allow', downloadPath: downloads, browserContextId: dee.browserContext().id,
  });
  await startProgram(dee, 'Dee', 'kaldr2');
  const step = async (text, ...keys) => {
    await waitForScreen(dee, text);
    for (const k of keys) {
      if (k.length > 1 && /^[A-Z]/.test(k)) await dee.keyboard.press(k); else await typeKeys(dee, k);
    }
  };
  await step('Press any key to start', 'x');
  await step('Use arrow keys to select', 'Enter');
  await step('Enter first dimension', 'A', 'Enter', 'B', 'Enter', 'C', 'Enter', 'D', 'Enter');
  await step('Y/N', 'n');
  await step('Use UP and DOWN keys', 'Escape', 'red', 'Enter');
  for (const word of ['big', 'new', 'kids']) {
    await step('Press ESCAPE to keep', 'Escape');
    await step('Use UP and DOWN keys', 'Escape', word, 'Enter');
  }
  await step('Press ESCAPE to keep', 'Escape');
  await step('Use UP and DOWN keys', 'Escape', '999', 'Enter');
  await step('The dimensions you entered were:', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter');
  await step('ideas kept now  1', 'ArrowDown', 'ArrowDown', 'Enter');
  await step('To review selections select screen or printer', 'ArrowDown', 'Enter');
  await waitForScreen(dee, 'Press any key to start');
  await dee.waitForSelector('#printouts:not([hidden])');
  await dee.click('#printouts');
  const printed = await waitFor('the printout downloaded', () => {
    const name = fs.existsSync(downloads) && fs.readdirSync(downloads).find((n) => /^Dee-kaldr2-\d{4}\.txt$/.test(n));
    return name && fs.readFileSync(path.join(downloads, name), 'utf8');
  });
  check(printed.trim() === 'red big new kids', 'the printout: ' + printed);
  await shot(dee, 'student-kaldr2-printed');

  // The teacher, first without the code: nothing of any student.
  const stranger = await (await browser.createBrowserContext()).newPage();
  await stranger.goto(room.base + 'teacher', { waitUntil: 'load' });
  const refused = await stranger.evaluate(async () => {
    const a = await fetch('/api/teacher/class');
    const b = await fetch('/api/teacher/collect');
    return [a.status, b.status, (await b.text()).includes('café')];
  });
  check(refused[0] === 403 && refused[1] === 403 && !refused[2], 'teacher data without the code: ' + refused);
  await waitFor('the sign-in form', async () => !(await stranger.$eval('#sign-in', (e) => e.hidden)) &&
    (await stranger.$eval('#sign-in', (e) => e.textContent)).includes('teacher code'));
  check((await stranger.$$('.card')).length === 0, 'the grid shows students without the code');

  // With the code: the grid, the live view, the table, Collect.
  const teacher = await (await browser.createBrowserContext()).newPage();
  await teacher.goto(room.teacher, { waitUntil: 'load' });
  check(!(await teacher.evaluate(() => location.href)).includes('#'), 'the code stays in the address bar');
  await waitFor('four cards in the grid', async () => (await teacher.$$('.card')).length === 4);
  const cards = await teacher.$$eval('.card .who', (c) => c.map((x) => x.textContent));
  for (const who of ['Ann: aviorn', 'Bea: vestro', 'Cai: review', 'Dee: kaldr2']) {
    check(cards.some((c) => c.startsWith(who + ', ')), 'cards: ' + cards);
  }
  await waitFor("Ann's game in her picture", () =>
    teacher.$$eval('.card', (c) => c.some((x) => x.textContent.includes('Ann') && x.textContent.includes('January'))));
  await waitFor('the airline table', () => teacher.$$eval('#aviorn tbody tr', (r) => r.length === 1));
  const row = await teacher.$$eval('#aviorn tbody tr td', (t) => t.map((x) => x.textContent));
  check(row[0] === 'Ann' && /January/.test(row[2]) && row[5] === 'playing', 'table row: ' + row);
  check((await teacher.$$eval('#aviorn th', (t) => t.map((x) => x.textContent))).includes('ROI'), 'no ROI column');
  await shot(teacher, 'teacher');

  await teacher.click('.card[data-id]');
  await teacher.waitForSelector('#live:not([hidden])');
  await waitForScreen(teacher, 'January');
  await shot(teacher, 'teacher-live');
  await teacher.click('#live-close');

  const collected = await teacher.evaluate(async () => {
    const link = document.querySelector('a#collect');
    const r = await fetch(link.href);
    return { status: r.status, type: r.headers.get('content-disposition'), text: await r.text(), label: link.textContent };
  });
  check(collected.status === 200 && /attachment/.test(collected.type), 'collect: ' + collected.status);
  check(collected.label === 'Collect', 'the link is not named Collect');
  const text = collected.text;
  const beaAt = text.indexOf('Bea'), caiAt = text.indexOf('Cai');
  check(beaAt >= 0 && caiAt >= 0, 'collect names the students:\n' + text);
  check(text.includes('the café loses customers'), 'the accented idea is not intact:\n' + text);
  const beaPart = beaAt < caiAt ? text.slice(beaAt, caiAt) : text.slice(beaAt);
  const caiPart = caiAt < beaAt ? text.slice(caiAt, beaAt) : text.slice(caiAt);
  check(beaPart.includes('café') && !beaPart.includes('bus is always late'), "Bea's log holds Cai's words:\n" + text);
  check(caiPart.includes('bus is always late') && !caiPart.includes('café'), "Cai's log holds Bea's words:\n" + text);
  check(text.slice(text.indexOf('Dee')).includes('red big new kids'), "Dee's printout is not collected:\n" + text);

  // The guide.
  const guide = await (await browser.createBrowserContext()).newPage();
  const g = await guide.goto(room.base + 'guide', { waitUntil: 'load' });
  check(g.status() === 200 && (await guide.$('main h1')) !== null, 'the guide');

  // A program that ends by itself: the page says so and offers the buttons again.
  check(children(room.proc.pid).length === 4, 'four programs: ' + children(room.proc.pid));
  await ann.keyboard.press('q');
  await waitForScreen(ann, 'press any key to continue');
  await ann.keyboard.press('Space');
  await waitFor('the form back', () => ann.$eval('#start', (e) => !e.hidden));
  check((await ann.$eval('#message', (e) => e.textContent)).includes('Program ended'), 'no word of the end');
  check((await ann.$$('form button')).length === 5, 'the buttons are not offered again');
  await waitFor("Ann's program to end", () => children(room.proc.pid).length === 3, 10000);
  // An ended game stays in the debrief's table (drawn with the sessions
  // table, once that shows the end).
  await waitFor("Ann's end in the sessions table", () => teacher.$$eval('#record tbody tr', (rows) =>
    rows.some((r) => r.cells[0].textContent === 'Ann' && r.cells[3].textContent !== '')), 10000);
  const after = await teacher.$$eval('#aviorn tbody td', (t) => t.map((x) => x.textContent));
  check(after[0] === 'Ann' && /January/.test(after[2]), "Ann's ended game left the table: " + after);

  // Closing a tab leaves its program waiting for that browser (a reload
  // takes it up); Leave ends one at once, after a confirmation; the teacher
  // ends what is left, and nothing then runs.
  const beaCookie = await sessionCookie(bea.browserContext());
  await bea.close();
  await waitForResumable("Bea's program waiting for her browser", room.base, beaCookie);
  check(children(room.proc.pid).length === 3, "Bea's program ended with her tab: " + children(room.proc.pid));
  await cai.click('#leave');
  await cai.waitForSelector('#leave-dialog[open]');
  await cai.click('#leave-dialog button[value="leave"]');
  await waitFor('the form back after Leave', () => cai.$eval('#start', (e) => !e.hidden), 6000);
  check((await cai.$eval('#message', (e) => e.textContent)).length > 0, 'the page does not say how the program ended');
  await waitFor("Cai's program to end after Leave", () => children(room.proc.pid).length === 2, 6000);
  await cai.close();
  await dee.close();
  const ended = await teacher.evaluate(async () => {
    const all = (await (await fetch('/api/teacher/class')).json()).sessions;
    const answers = [];
    for (const s of all) answers.push((await fetch('/api/teacher/end', { method: 'POST', body: new URLSearchParams({ session: s.id }) })).status);
    return answers;
  });
  check(ended.length === 2 && ended.every((status) => status === 200), 'the teacher ending the programs: ' + ended);
  await waitFor('every program to end', () => children(room.proc.pid).length === 0, 10000);
  await waitFor('the grid to empty', async () => (await teacher.$$('.card')).length === 0, 10000);
  console.log('browser test passed');
} catch (e) {
  if (!process.exitCode) { console.error(e); process.exitCode = 1; }
} finally {
  await browser.close();
  await room.stop();
}
