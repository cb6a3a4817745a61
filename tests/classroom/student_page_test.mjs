// The student's page on touch screens and for screen readers, in headless
// chromium:
//   node student_page_test.mjs BIN_DIR
// - on a phone held sideways, a phone held upright and a tablet (touch
//   emulation): the key bar's buttons, tapped, take aviorn's route picker to
//   its sixth route and kaldr2 through its options and its first analysis
//   step, without taking the focus from the terminal; text comes in as a
//   soft keyboard inserts it; the layouts (the screen filling the width, a
//   message to turn the phone, cells never narrower than 7 px);
// - text inserted straight after ESCAPE, while the key is held, reaches
//   kaldr2 once; so does an input method's composition, followed at once by
//   typed text; a soft keyboard's deletion is a Backspace;
// - a key of the bar held down repeats;
// - on a desktop: the key bar behind its toggle; aviorn's route page read
//   from the accessibility tree row by row; a page switch announced
//   politely, the ticking counter never; the display name in the bar.
import {
  check, fail, launchBrowser, screenText, shot, startClassroom, waitFor, waitForScreen,
} from './lib.mjs';

const room = await startClassroom();
const browser = await launchBrowser();

const devices = [
  { name: 'phone-sideways', viewport: { width: 844, height: 390, isMobile: true, hasTouch: true, isLandscape: true } },
  { name: 'phone-upright', viewport: { width: 390, height: 844, isMobile: true, hasTouch: true, isLandscape: false } },
  { name: 'tablet', viewport: { width: 1024, height: 768, isMobile: true, hasTouch: true, isLandscape: true } },
];

async function open(viewport) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ deviceScaleFactor: 1, ...viewport });
  await page.goto(room.base, { waitUntil: 'load' });
  return page;
}

async function start(page, name, program, { touch = true } = {}) {
  await page.$eval('#name', (e, v) => { e.value = v; }, name);
  const answer = page.waitForResponse((r) => r.url().endsWith('/api/start'));
  if (touch) await page.tap(`button[value="${program}"]`); else await page.click(`button[value="${program}"]`);
  return (await answer).json();
}

// A soft keyboard's text: inserted, no key pressed.
const insert = (page, text) => page.keyboard.sendCharacter(text);
const terminalFocused = (page) => page.evaluate(() => document.activeElement?.classList.contains('xterm-helper-textarea'));

async function tapKey(page, name) {
  await page.tap(`#keybar button[data-key="${name}"]`);
  check(await terminalFocused(page), `tapping ${name} took the focus from the terminal`);
}

// The key bar's buttons shown now, by their names.
const offered = (page) => page.$$eval('#keybar button:not([hidden])',
                                      (b) => b.map((x) => x.getAttribute('aria-label') || x.textContent));

const row = async (page, n) => (await screenText(page))[n - 1];
// A phone held sideways: the screen's last rows (aviorn's ROI line and its
// commands) in view above the key bar.
async function lastRowsInView(page, where) {
  await waitFor(`the last rows in view at ${where}`, () => page.$eval('#screen-box',
    (b) => b.scrollTop + b.clientHeight >= b.scrollHeight - 1), 5000).catch(async () => {
    fail(`sideways: the last rows out of view at ${where}: ` +
         JSON.stringify(await page.$eval('#screen-box', (b) => [b.scrollTop, b.clientHeight, b.scrollHeight])));
  });
}
// Waits until aviorn's tick counter (top right) has moved `count` times.
async function ticks(page, count) {
  for (let i = 0; i < count; i++) {
    const before = (await row(page, 1)).slice(63);
    await waitFor("aviorn's tick counter to move", async () => (await row(page, 1)).slice(63) !== before, 10000);
  }
}

async function layout(page) {
  return page.evaluate(() => {
    const box = document.getElementById('screen-box').getBoundingClientRect();
    const screen = document.querySelector('#screen .xterm-screen').getBoundingClientRect();
    const bar = document.getElementById('keybar').getBoundingClientRect();
    const b = document.getElementById('screen-box');
    const turn = document.getElementById('turn');
    return {
      boxWidth: box.width, screenWidth: screen.width, cell: screen.width / 80, screenBottom: box.bottom,
      barTop: bar.top, barBottom: bar.bottom, barShown: !document.getElementById('keybar').hidden,
      scrollsSideways: b.scrollWidth > b.clientWidth, turn: getComputedStyle(turn).display !== 'none' ? turn.textContent : '',
      viewportHeight: innerHeight,
    };
  });
}

try {
  for (const device of devices) {
    // aviorn: a digit from the soft keyboard opens the price dialog; Tab on
    // the key bar shows the next five routes, Enter takes the first: Berln,
    // the sixth route.
    const page = await open(device.viewport);
    const answer = await start(page, 'Tess', 'aviorn');
    await waitForScreen(page, 'Press any key to start');
    const shape = await layout(page);
    check(shape.barShown, `${device.name}: no key bar on a touch screen`);
    check(shape.barTop >= shape.screenBottom - 1 && shape.barBottom <= shape.viewportHeight + 1,
          `${device.name}: the key bar is not under the screen: ${JSON.stringify(shape)}`);
    check(shape.cell >= 7, `${device.name}: cells of ${shape.cell.toFixed(1)} px`);
    if (device.name === 'phone-upright') {
      check(/sideways/.test(shape.turn), 'upright: no message to turn the phone sideways');
      check(shape.scrollsSideways, 'upright: the screen neither fits nor scrolls sideways');
    } else {
      check(!shape.turn, `${device.name}: asked to turn the device`);
      check(!shape.scrollsSideways && shape.screenWidth >= shape.boxWidth * 0.6,
            `${device.name}: the screen does not use the width: ${JSON.stringify(shape)}`);
    }
    if (device.name === 'phone-sideways') {
      check(shape.screenWidth >= shape.boxWidth * 0.95, `sideways: the screen does not fill the width: ${JSON.stringify(shape)}`);
    }
    check(await page.$eval('#status', (e) => e.textContent) === `${answer.name}: aviorn`, `${device.name}: the status line`);
    const names = await offered(page);
    check(JSON.stringify(names) === JSON.stringify(['Tab', 'Enter']), `${device.name}: aviorn's key bar: ${names}`);
    await shot(page, `student-${device.name}-title`);
    await page.tap('#screen');
    check(await terminalFocused(page), `${device.name}: a tap on the screen does not focus the terminal`);
    await insert(page, 'x');
    await waitForScreen(page, 'Main menu');
    await insert(page, '1');
    await waitForScreen(page, '1-6 Other destinations');
    if (device.name === 'phone-sideways') await lastRowsInView(page, 'the route page');
    await insert(page, '7');
    await waitForScreen(page, 'Which price do you wish to change?');
    await tapKey(page, 'Tab');
    await waitFor('Berln first in the picker', async () => (await row(page, 17)).slice(59, 64) === 'Berln');
    await tapKey(page, 'Enter');
    await waitForScreen(page, 'present price   204');
    check((await row(page, 16)).includes('Which price do you wish to change?     Berln'), `${device.name}: not the sixth route`);
    if (device.name === 'phone-sideways') await lastRowsInView(page, 'the price dialog');
    await shot(page, `student-${device.name}-aviorn`);
    await page.browserContext().close();

    // kaldr2: the options menu's pointer moves with the key bar's arrows;
    // Enter starts the analysis; dimensions typed with the soft keyboard;
    // a suggested word picked with Down and Enter; ESCAPE on the key bar,
    // then an own attribute beginning with "é".
    const k = await open(device.viewport);
    await start(k, 'Tess', 'kaldr2');
    await waitForScreen(k, 'Press any key to start');
    await k.tap('#screen');
    await insert(k, 'x');
    await waitForScreen(k, 'Use arrow keys to select');
    await waitFor('the pointer on option 1', async () => (await row(k, 18)).slice(5, 7) === '=>');
    await tapKey(k, 'Down');
    await waitFor('the pointer on option 2', async () => (await row(k, 19)).slice(5, 7) === '=>');
    await tapKey(k, 'Up');
    await waitFor('the pointer back on option 1', async () => (await row(k, 18)).slice(5, 7) === '=>');
    await tapKey(k, 'Enter');
    await waitForScreen(k, 'Enter first dimension');
    for (const d of ['Size', 'Shape', 'User', 'Cost']) {
      await insert(k, d);
      await tapKey(k, 'Enter');
    }
    await waitForScreen(k, 'Y/N');
    await insert(k, 'n');
    await waitForScreen(k, 'Use UP and DOWN keys');
    await waitFor('the pointer on the first word', async () => (await row(k, 17)).slice(6, 8) === '=>');
    await tapKey(k, 'Down');
    await waitFor('the pointer on the second word', async () => (await row(k, 18)).slice(6, 8) === '=>');
    const word = (await row(k, 18)).slice(9, 24).trim();
    await tapKey(k, 'Enter');
    await waitFor(`"${word}" in the first list`, async () => (await row(k, 9)).slice(2, 17).trim() === word);
    await waitForScreen(k, 'Press ESCAPE to keep');
    await tapKey(k, 'Escape');
    await waitForScreen(k, 'Use UP and DOWN keys');
    await tapKey(k, 'Escape');
    await insert(k, 'élan');
    await tapKey(k, 'Enter');
    await waitFor('"élan" in the second list', async () => (await row(k, 9)).slice(19, 34).trim() === 'élan');
    await shot(k, `student-${device.name}-kaldr2`);
    await k.browserContext().close();
  }

  // A tablet with a keyboard: text inserted while ESCAPE is still held (the
  // next key pressed before ESCAPE is let go) and an input method's
  // composition each reach kaldr2 once.
  {
    const k = await open(devices[2].viewport);
    await start(k, 'Ida', 'kaldr2');
    await waitForScreen(k, 'Press any key to start');
    await k.tap('#screen');
    await k.keyboard.press('x');
    await waitForScreen(k, 'Use arrow keys to select');
    await k.keyboard.press('Enter');
    await waitForScreen(k, 'Enter first dimension');
    for (const d of ['A', 'B', 'C', 'D']) { await k.keyboard.type(d); await k.keyboard.press('Enter'); }
    await waitForScreen(k, 'Y/N');
    await k.keyboard.type('n');
    await waitForScreen(k, 'Use UP and DOWN keys');
    await k.keyboard.down('Escape');
    await insert(k, 'é');
    await k.keyboard.up('Escape');
    await insert(k, 'tude');
    await k.keyboard.press('Enter');
    await waitFor('"étude" in the first list', async () => (await row(k, 9)).slice(2, 17).trim() === 'étude',
                  5000).catch(async (e) => { console.error((await screenText(k)).join('\n')); throw e; });
    await waitForScreen(k, 'Press ESCAPE to keep');
    await k.keyboard.press('Escape');
    await waitForScreen(k, 'Use UP and DOWN keys');
    await k.keyboard.press('Escape');
    const cdp = await k.createCDPSession();
    await cdp.send('Input.imeSetComposition', { text: 'c', selectionStart: 1, selectionEnd: 1 });
    await cdp.send('Input.imeSetComposition', { text: 'ça', selectionStart: 2, selectionEnd: 2 });
    await cdp.send('Input.insertText', { text: 'ça' });
    await k.keyboard.type(' va');
    await k.keyboard.press('Enter');
    await waitFor('"ça va" in the second list', async () => (await row(k, 9)).slice(19, 34).trim() === 'ça va', 5000)
      .catch(async (e) => { console.error((await screenText(k)).join('\n')); throw e; });
    // A soft keyboard's deletion in the input box is a Backspace.
    await waitForScreen(k, 'Press ESCAPE to keep');
    await k.keyboard.press('Escape');
    await waitForScreen(k, 'Use UP and DOWN keys');
    await k.keyboard.press('Escape');
    await insert(k, 'oui');
    await k.evaluate(() => document.execCommand('delete'));
    await insert(k, 'e');
    await k.keyboard.press('Enter');
    await waitFor('"oue" in the third list', async () => (await row(k, 9)).slice(36, 51).trim() === 'oue', 5000)
      .catch(async (e) => { console.error((await screenText(k)).join('\n')); throw e; });
    await k.browserContext().close();
  }

  // The key bar follows the program running now: the menu's keys, then,
  // after a hand-over, aviorn's; each of aviorn's, tapped on its route
  // page, leaves the game running there (PgDn would be its quit, Up its
  // help, PgUp its abbreviations).
  {
    const page = await open(devices[0].viewport);
    await start(page, 'Tao', 'menu');
    await waitForScreen(page, 'AVIORN');
    await waitFor("the menu's keys", async () => JSON.stringify(await offered(page)) ===
                  JSON.stringify(['Escape', 'Up', 'Down', 'Enter']));
    await page.tap('#screen');
    await tapKey(page, 'Enter');
    await waitForScreen(page, 'Press any key to start');
    await waitFor("aviorn's keys after the hand-over", async () => JSON.stringify(await offered(page)) ===
                  JSON.stringify(['Tab', 'Enter']), 10000);
    await insert(page, 'x');
    await waitForScreen(page, 'Main menu');
    await insert(page, '1');
    await waitForScreen(page, '1-6 Other destinations');
    const tapped = [];
    for (const name of await offered(page)) {
      await tapKey(page, name);
      tapped.push(name);
      await ticks(page, 2);
      const rows = await screenText(page);
      check(rows[0].startsWith('List') && rows.some((r) => r.includes('1-6 Other destinations')),
            `after tapping ${tapped.join(', ')} the route page is gone:\n${rows.join('\n')}`);
      check(await page.$eval('#start', (e) => e.hidden), `after tapping ${tapped.join(', ')} the game ended`);
    }
    console.log(`aviorn's key bar: ${tapped.join(', ')} tapped one by one at the route page, the game still running`);
    await page.browserContext().close();
  }

  // A desktop: no key bar until asked for; the route page in the
  // accessibility tree; the student's own changes announced, politely.
  {
    const page = await open({ width: 1280, height: 860 });
    const answer = await start(page, 'Sam', 'aviorn', { touch: false });
    await waitForScreen(page, 'Press any key to start');
    check(await page.$eval('#keybar', (e) => e.hidden), 'a key bar without a touch screen');
    await page.click('#keys-toggle');
    check(!(await page.$eval('#keybar', (e) => e.hidden)), 'the toggle shows no key bar');
    check(await page.$eval('#keys-toggle', (e) => e.getAttribute('aria-pressed')) === 'true', 'the toggle is not pressed');
    check(await terminalFocused(page), 'the toggle took the focus from the terminal');
    await page.click('#keys-toggle');
    check(await page.$eval('#keybar', (e) => e.hidden), 'the toggle does not hide the key bar');
    check(await page.$eval('#status', (e, v) => e.getAttribute('role') === 'status' && e.textContent === `${v}: aviorn`,
                           answer.name), 'the status line does not name the student and aviorn');
    await page.keyboard.press('x');
    await waitForScreen(page, 'Main menu');
    await page.keyboard.press('1');
    await waitForScreen(page, '1-6 Other destinations');

    // The accessibility tree: the screen is a list of rows, read as text.
    const cdp = await page.createCDPSession();
    const rowsRead = async () => {
      const { nodes } = await cdp.send('Accessibility.getFullAXTree');
      const byId = new Map(nodes.map((n) => [n.nodeId, n]));
      const text = (n) => (n.role?.value === 'StaticText' ? n.name?.value || ''
        : (n.childIds || []).map((c) => byId.get(c)).filter(Boolean).map(text).join(''));
      const list = nodes.find((n) => n.role?.value === 'list' && n.name?.value === 'Screen');
      if (!list) return [];
      return (list.childIds || []).map((c) => byId.get(c)).filter((n) => n && n.role?.value === 'listitem')
        .map((n) => text(n).replace(/\u00a0/g, ' '));
    };
    const read = await waitFor('the route page in the accessibility tree', async () => {
      const r = await rowsRead();
      return r.length === 25 && r[1].includes('Cumulative Figures') ? r : null;
    });
    const codes = ['Abrdn', 'Alict', 'Amstd', 'Athen', 'Belft', 'Berln', 'Brusl', 'Chcgo', 'Cophn', 'Dubln'];
    codes.forEach((code, i) => check(read[4 + i].startsWith(code), `row ${5 + i} read as "${read[4 + i]}"`));
    check(/^List1\s+\S+day\s+\d+ \S+/.test(read[0]), 'the first row read as ' + read[0]);

    // Polite announcements: the game's first page and a page switch, not
    // the ticking counter.
    const spoken = () => page.$eval('#spoken', (e) => e.getAttribute('aria-live') + ':' + e.textContent);
    await waitFor('the first page announced', async () => (await spoken()).includes('Cumulative Figures'));
    await page.$eval('#spoken', (e) => { e.textContent = ''; });
    await ticks(page, 2);
    check((await spoken()) === 'polite:', 'announced without a key: ' + await spoken());
    await page.keyboard.press('2');
    const said = await waitFor('page 2 announced', async () => { const s = await spoken(); return s.includes('Dbrnk') && s; });
    check(said.includes('List2') && !said.includes('Abrdn'), 'the announcement: ' + said);
    await page.$eval('#spoken', (e) => { e.textContent = ''; });
    const day = (await row(page, 1)).slice(0, 40);
    await waitFor('a day to pass', async () => (await row(page, 1)).slice(0, 40) !== day, 15000);  // the counter ticks meanwhile
    check((await spoken()) === 'polite:', 'announced without a key: ' + await spoken());
    await shot(page, 'student-desktop-aviorn');
    await page.browserContext().close();
  }
  // A key of the bar held down repeats: kaldr2's pointer runs from
  // option 1 to option 3 (where it stops) while Down is held.
  {
    const k = await open({ width: 1280, height: 860 });
    await start(k, 'Rex', 'kaldr2', { touch: false });
    await waitForScreen(k, 'Press any key to start');
    await k.keyboard.press('x');
    await waitForScreen(k, 'Use arrow keys to select');
    await waitFor('the pointer on option 1', async () => (await row(k, 18)).slice(5, 7) === '=>');
    await k.click('#keys-toggle');
    const box = await (await k.$('#keybar button[data-key="Down"]')).boundingBox();
    await k.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await k.mouse.down();
    await waitFor('the pointer on option 3 while Down is held', async () => (await row(k, 20)).slice(5, 7) === '=>');
    await k.mouse.up();
    check(await terminalFocused(k), 'holding a key of the bar took the focus from the terminal');
    await k.browserContext().close();
  }
  console.log('student page test passed');
} catch (e) {
  if (!process.exitCode) { console.error(e); process.exitCode = 1; }
} finally {
  await browser.close();
  await room.stop();
}
