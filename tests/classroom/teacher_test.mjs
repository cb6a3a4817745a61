// The teacher's debrief, in headless chromium:
//   node teacher_test.mjs BIN_DIR
// a classroom on every address with five students: two named "sam" (the
// second told he is "sam (2)"), "Zoë O'Neil" whose vestro hands over to
// review, an aviorn game played for some days and one quit. The teacher's
// page: the join box (addresses the first lines printed, the class code, a
// QR code), the grid (sorted, filtered, updated in place with the focus
// kept, opened with Enter and Space and closed with Escape, blinking), the
// table and its endings, the charts of ROI to date and total profit, every
// session's recording replayed and downloaded, Collect listing them.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
  artefacts, check, children, launchBrowser, nextFrames, screenText, shot, startClassroom, typeKeys, waitFor, waitForScreen,
  watchRedraws,
} from './lib.mjs';

const classCode = 'open-sesame';
const room = await startClassroom(['--code', classCode, '--host', '0.0.0.0'], { everyAddress: true });
const browser = await launchBrowser();

async function studentPage() {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(room.base, { waitUntil: 'load' });
  return page;
}

// Starts `program` as `name`; the /api/start answer.
async function startProgram(page, name, program) {
  await page.waitForSelector('#code-row:not([hidden])');
  await page.$eval('#name', (e, v) => { e.value = v; }, name);
  await page.$eval('#code', (e, v) => { e.value = v; }, classCode);
  const answer = page.waitForResponse((r) => r.url().endsWith('/api/start'));
  await page.click(`button[value="${program}"]`);
  return (await answer).json();
}

// The day of January an aviorn screen shows, 0 for none.
const dayOf = (rows) => {
  const m = rows.join('\n').match(/(?:Mon|Tues|Wednes|Thurs|Fri|Satur|Sun)day +(\d+) January/);
  return m ? Number(m[1]) : 0;
};
const statusOf = (page) => page.$eval('#status', (e) => e.textContent);
const whoTexts = (page) => page.$$eval('#grid .card .who', (c) => c.map((x) => x.textContent));

try {
  // The first lines: one address a student can type, never 0.0.0.0.
  check(room.students.length >= 1 && room.students[0] === room.base, 'students lines: ' + room.students);
  check(!room.teacher.includes('0.0.0.0') && !room.students.some((a) => a.includes('0.0.0.0')), 'an address of 0.0.0.0');

  // The teacher first, so that the grid is watched from the start.
  const teacher = await (await browser.createBrowserContext()).newPage();
  await teacher.goto(room.teacher, { waitUntil: 'load' });

  // The join box: the addresses, the class code, the QR code of the first.
  await waitFor('the join box', () => teacher.$$eval('#join-addresses li', (l) => l.length > 0));
  const join = await teacher.evaluate(() => ({
    addresses: Array.from(document.querySelectorAll('#join-addresses li'), (l) => l.textContent),
    code: document.getElementById('join-code').textContent,
    codeShown: !document.getElementById('join-code-row').hidden,
    qr: document.querySelector('#join-qr svg') ? document.querySelector('#join-qr svg').getAttribute('aria-label') : '',
    qrSize: document.querySelector('#join-qr svg') ? document.querySelector('#join-qr svg').getBoundingClientRect().width : 0,
    fontPx: parseFloat(getComputedStyle(document.querySelector('#join-addresses li')).fontSize),
  }));
  check(JSON.stringify(join.addresses) === JSON.stringify(room.students), 'join box addresses: ' + join.addresses);
  check(join.code === classCode && join.codeShown, 'join box code: ' + join.code);
  check(join.qr === 'QR code of ' + room.students[0] && join.qrSize >= 150, 'join box QR code: ' + JSON.stringify(join));
  check(join.fontPx >= 32, 'the join box is too small to project: ' + join.fontPx);
  // The QR code reads back as the address (zbarimg, when it is there).
  const qrFile = path.join(artefacts, 'teacher-join-qr.png');
  await (await teacher.$('#join-qr svg')).screenshot({ path: qrFile });
  try {
    const read = execFileSync('zbarimg', ['--quiet', '--raw', qrFile], { encoding: 'utf8' }).trim();
    check(read === room.students[0], 'the QR code reads ' + read);
  } catch (e) {
    if (e.code !== 'ENOENT') throw e;
    console.log('zbarimg is missing: the QR code is not read back');
  }

  // Five students.
  const sam = await studentPage();
  const samAnswer = await startProgram(sam, 'sam', 'aviorn');
  check(samAnswer.name === 'sam', 'first sam: ' + JSON.stringify(samAnswer));
  await waitForScreen(sam, 'Press any key to start');
  await sam.keyboard.press('Space');
  await waitForScreen(sam, 'Main menu');
  await sam.keyboard.press('1');

  const sam2 = await studentPage();
  const sam2Answer = await startProgram(sam2, 'sam', 'aviorn');
  check(sam2Answer.name === 'sam (2)', 'second sam: ' + JSON.stringify(sam2Answer));
  await waitForScreen(sam2, 'Press any key to start');
  await waitFor('the second sam told his name', async () => (await statusOf(sam2)).includes('sam (2)'));
  await sam2.keyboard.press('Space');
  await waitForScreen(sam2, 'Main menu');
  await sam2.keyboard.press('1');

  const zoe = await studentPage();
  const zoeAnswer = await startProgram(zoe, "  Zoë  O'Neil<br>", 'vestro');
  check(zoeAnswer.name === "Zoë O'Neil", 'Zoë: ' + JSON.stringify(zoeAnswer));
  await waitForScreen(zoe, 'please tell me about your problem');
  await waitFor("Zoë's status", async () => (await statusOf(zoe)) === "Zoë O'Neil: vestro");
  await typeKeys(zoe, 'the café loses customers');
  await zoe.keyboard.press('Enter');
  await waitForScreen(zoe, 'tell me the new definition.');

  const ann = await studentPage();
  await startProgram(ann, 'Ann', 'kaldr2');
  await waitForScreen(ann, 'Press any key to start');
  const bea = await studentPage();
  await startProgram(bea, 'Bea', 'menu');
  await waitFor('five programs', () => children(room.proc.pid).length === 5);

  // The grid under its heading, sorted by name, each card one button whose
  // text begins with the student's name.
  await waitFor('five cards', async () => (await whoTexts(teacher)).length === 5);
  const heading = await teacher.$eval('#grid', (g) => g.closest('section').querySelector('h2').textContent);
  check(heading === 'Running programs', 'the grid is under ' + heading);
  let who = await whoTexts(teacher);
  const names = who.map((w) => w.slice(0, w.indexOf(': ')));
  check(JSON.stringify(names) === JSON.stringify(['Ann', 'Bea', 'sam', 'sam (2)', "Zoë O'Neil"]), 'by name: ' + names);
  check(who.every((w) => / (under a minute|\d+ min)$/.test(w)), 'how long each has run: ' + who);
  const cardsOk = await teacher.$$eval('#grid > *', (c) => c.every((x) => x.tagName === 'BUTTON' && x.tabIndex === 0 &&
    x.querySelectorAll('button, a, input').length === 0 && x.textContent.startsWith(x.querySelector('.who').textContent)));
  check(cardsOk, 'a card is not one focusable element beginning with the name');
  // The card's name is short (name, program, where it stands); the
  // snapshot's text is its description, for screen readers.
  const tree = await teacher.accessibility.snapshot({ interestingOnly: true });
  const flat = [];
  (function walk(n) { flat.push(n); for (const c of n.children || []) walk(c); })(tree);
  const zoeCard = flat.find((n) => n.role === 'button' && n.name === "Zoë O'Neil, vestro");
  check(zoeCard && (zoeCard.description || '').includes('loses customers'),
        'the card of Zoë for a screen reader: ' + JSON.stringify(zoeCard));

  // Blinking cells of vestro's picture blink.
  const blink = await teacher.$$eval('#grid .card', (cards) => {
    const card = cards.find((c) => c.textContent.startsWith('Zoë'));
    const cell = card && card.querySelector('pre.snap .blink');
    return cell ? getComputedStyle(cell).animationName : '';
  });
  check(blink === 'snap-blink', 'the grid\'s blinking cells do not blink: ' + blink);
  const colours = new Set();
  await waitFor('a blinking cell to change', async () => {
    colours.add(await teacher.$eval('#grid .card pre.snap .blink', (c) => getComputedStyle(c).color));
    return colours.size >= 2;
  }, 5000, 60);

  // The sessions table sorts by its columns, the other way at a second click.
  const recordNames = () => teacher.$$eval('#record tbody tr', (rows) => rows.map((r) => r.cells[0].textContent));
  await waitFor('five sessions in the table', async () => (await recordNames()).length === 5);
  await teacher.click('#record th[data-key="student"] button');
  check(JSON.stringify(await recordNames()) === JSON.stringify(['Ann', 'Bea', 'sam', 'sam (2)', "Zoë O'Neil"]),
        'the sessions by name: ' + await recordNames());
  check(await teacher.$eval('#record th[data-key="student"]', (t) => t.getAttribute('aria-sort')) === 'ascending', 'aria-sort');
  await teacher.click('#record th[data-key="student"] button');
  check((await recordNames())[0] === "Zoë O'Neil", 'the sessions by name, the other way: ' + await recordNames());
  await teacher.click('#record th[data-key="started"] button');

  // The filter and the sort by start.
  await teacher.type('#filter', 'SAM');
  await waitFor('the filter', async () => (await whoTexts(teacher)).length === 2);
  await teacher.$eval('#filter', (e) => { e.value = ''; e.dispatchEvent(new Event('input')); });
  await teacher.click('button.sort[data-sort="start"]');
  who = await whoTexts(teacher);
  check(who[0].startsWith('sam: ') && who[1].startsWith('sam (2): ') && who[4].startsWith('Bea: '), 'by start: ' + who);
  check(await teacher.$eval('button.sort[data-sort="start"]', (b) => b.getAttribute('aria-pressed')) === 'true', 'sort state');
  await teacher.click('button.sort[data-sort="name"]');

  // A focused card keeps its focus (and its element) across refreshes;
  // Enter opens its live view, Escape closes it, Space opens it again.
  await teacher.$$eval('#grid .card', (cards) => {
    const c = cards.find((x) => x.textContent.startsWith('Bea'));
    c.dataset.mark = 'kept';
    c.focus();
  });
  // Two refreshes: sam's ticking game changes his card's picture twice.
  const samPicture = () => teacher.$$eval('#grid .card', (cards) => cards.find((c) => c.textContent.startsWith('sam: '))
    .querySelector('pre.snap').innerHTML);
  for (let i = 0; i < 2; i++) {
    const before = await samPicture();
    await waitFor("sam's card drawn again", async () => (await samPicture()) !== before, 10000);
  }
  check(await teacher.evaluate(() => document.activeElement.dataset.mark === 'kept'), 'the focused card lost its focus');
  await teacher.keyboard.press('Enter');
  await teacher.waitForSelector('#live:not([hidden])');
  check((await teacher.$eval('#live-title', (e) => e.textContent)).startsWith('Bea: menu'), 'the live view of Bea');
  await teacher.keyboard.press('Escape');
  await teacher.waitForSelector('#live', { hidden: true });
  check(await teacher.evaluate(() => document.activeElement.dataset.mark === 'kept'), 'Escape did not give the focus back');
  await teacher.keyboard.press('Space');
  await teacher.waitForSelector('#live:not([hidden])');
  await teacher.keyboard.press('Escape');
  await teacher.waitForSelector('#live', { hidden: true });

  // Hand-over: vestro to review; the student's status line and the grid follow.
  await typeKeys(zoe, 'review');
  await zoe.keyboard.press('Enter');
  await waitForScreen(zoe, 'The last conversation');
  await waitFor("Zoë's status after the hand-over", async () => (await statusOf(zoe)) === "Zoë O'Neil: review");
  await waitFor('the grid after the hand-over', async () =>
    (await whoTexts(teacher)).some((w) => w.startsWith("Zoë O'Neil: review")));

  // sam plays some days; the second sam plays a day and quits.
  await waitFor('a day of the second sam', async () => dayOf(await screenText(sam2)) >= 2, 30000);
  await sam2.keyboard.press('q');
  await waitForScreen(sam2, 'press any key to continue');
  await sam2.keyboard.press('Space');
  await waitFor('the form back for the second sam', () => sam2.$eval('#start', (e) => !e.hidden));
  const ending = await sam2.$eval('#message', (e) => e.textContent);
  check(/quit/i.test(ending), 'the page does not say how the program ended: ' + ending);
  await waitFor('some days of sam', async () => dayOf(await screenText(sam)) >= 5, 40000);

  // The table: both games, the second "quit"; the sort headers are buttons.
  await waitFor('the table', () => teacher.$$eval('#aviorn tbody tr', (r) => r.length === 2));
  await waitFor('the quit game in the table', async () => {
    const rows = await teacher.$$eval('#aviorn tbody tr', (r) => r.map((x) => Array.from(x.cells, (c) => c.textContent)));
    const s2 = rows.find((r) => r[0] === 'sam (2)');
    const s1 = rows.find((r) => r[0] === 'sam');
    return s1 && s2 && s2[5] === 'quit' && s1[5] === 'playing';
  }, 10000);
  const headerButtons = await teacher.$$eval('#aviorn th', (t) => t.map((x) => x.querySelector('button') !== null));
  check(headerButtons.length === 7 && headerButtons.every(Boolean), 'the sort headers are not buttons');  // round last
  await teacher.focus('#aviorn th[data-key="roi"] button');
  await teacher.keyboard.press('Enter');
  check(await teacher.$eval('#aviorn th[data-key="roi"]', (t) => t.getAttribute('aria-sort')) === 'ascending', 'sorting by ROI');

  // The charts: from the class record's series; one line per game, the
  // student's name at its end, one game alone on request.
  const seriesStatus = await teacher.evaluate(async () => (await fetch('/api/teacher/series')).status);
  check(seriesStatus === 200, 'the series: ' + seriesStatus);
  await waitFor('two lines on the ROI chart', () => teacher.$$eval('#chart-roi g.game', (g) => g.length === 2), 10000);
  const chart = await teacher.evaluate(() => {
    const svg = document.getElementById('chart-roi');
    const label = svg.getAttribute('aria-label') || svg.querySelector('title').textContent;
    const lines = Array.from(svg.querySelectorAll('g.game'), (g) => ({
      name: svg.querySelector(`text.name[data-session="${g.dataset.session}"]`).textContent,
      points: g.querySelector('polyline').getAttribute('points').split(' ').length,
    }));
    return { label, lines, profit: document.querySelectorAll('#chart-profit g.game').length };
  });
  check(/ROI to date/.test(chart.label), 'the chart\'s name: ' + chart.label);
  const byName = Object.fromEntries(chart.lines.map((l) => [l.name, l.points]));
  check(byName.sam >= 3 && byName['sam (2)'] >= 1, 'the lines: ' + JSON.stringify(chart.lines));
  check(chart.profit === 2, 'the profit chart: ' + chart.profit);
  await teacher.evaluate(() => document.getElementById('chart-roi').scrollIntoView());
  await shot(teacher, 'teacher-chart');
  await teacher.screenshot({ path: path.join(artefacts, 'teacher-page-full.png'), fullPage: true });
  const only = await teacher.$$eval('#chart-only option', (o) => o.find((x) => x.textContent === 'sam (2)').value);
  await teacher.select('#chart-only', only);
  const alone = await teacher.$$eval('#chart-roi text.name', (t) => t.map((x) => x.textContent));
  check(JSON.stringify(alone) === JSON.stringify(['sam (2)']), 'one line alone: ' + alone);
  await teacher.select('#chart-only', '');

  // Every session with its recording; the ended one says how it ended.
  const sessionRows = () => teacher.$$eval('#record tbody tr', (r) => r.map((x) => Array.from(x.cells, (c) => c.textContent)));
  await waitFor('five sessions listed, the quit one ended', async () => {
    const rows = await sessionRows();
    const quitRow = rows.find((r) => r[0] === 'sam (2)');
    return rows.length === 5 && quitRow && !quitRow[4].startsWith('running');
  }, 10000);
  const sessions = await sessionRows();
  const quitRow = sessions.find((r) => r[0] === 'sam (2)');
  check(quitRow[4] === 'quit', 'the ended session: ' + JSON.stringify(quitRow));
  check(sessions.find((r) => r[0] === "Zoë O'Neil")[4] === 'running review', 'Zoë now: ' + JSON.stringify(sessions));
  check(sessions.every((r) => r[5].includes('Replay') && r[5].includes('Download')), 'a session without its recording');

  // Replay of the quit game: play, the speeds, the position bar; the screen
  // as the student saw it.
  await teacher.click('#record button[aria-label="Replay sam (2) (aviorn)"]');
  await teacher.waitForSelector('#replay:not([hidden])');
  const speeds = await teacher.$$eval('#replay-speed option', (o) => o.map((x) => x.textContent));
  check(JSON.stringify(speeds) === JSON.stringify(['1x', '2x', '4x', '8x', '16x']), 'speeds: ' + speeds);
  await waitFor('the replay loaded', () => teacher.$eval('#replay-position', (p) => Number(p.max) > 0));
  check(await teacher.$eval('#replay-play', (b) => b.textContent) === 'Play' &&
        await teacher.$eval('#replay-position', (p) => Number(p.value)) === 0, 'the replay does not open paused at its start');
  await teacher.select('#replay-speed', '16');
  await teacher.click('#replay-play');
  const replayText = async () => teacher.evaluate(() =>
    Array.from(document.querySelectorAll('#replay-screen .xterm-rows > div'), (r) => r.textContent.replace(/\u00a0/g, ' ')).join('\n'));
  await waitFor('the replay to reach the game', async () => (await replayText()).includes('January'), 20000);
  check(await teacher.$eval('#replay-play', (b) => b.textContent) === 'Pause', 'the replay is not playing');
  await teacher.click('#replay-play');
  check(await teacher.$eval('#replay-play', (b) => b.textContent) === 'Play', 'pause');
  const paused = await teacher.$eval('#replay-position', (p) => Number(p.value));
  await nextFrames(teacher, 30);  // a playing replay moves in every one of them
  check(await teacher.$eval('#replay-position', (p) => Number(p.value)) === paused, 'the replay went on while paused');
  // The position bar: to the end, the accounts the student saw on quitting.
  await teacher.$eval('#replay-position', (p) => { p.value = p.max; p.dispatchEvent(new Event('input')); });
  await waitFor('the end of the replay', async () => (await replayText()).includes('press any key to continue'), 15000)
    .catch(async (e) => {
      console.error(JSON.stringify(await replayText()), await teacher.$eval('#replay-time', (t) => t.textContent),
                    await teacher.$eval('#replay-title', (t) => t.textContent));
      throw e;
    });
  await shot(teacher, 'teacher-replay-end');
  // Back to the start: the title screen again, at one of the recording's
  // first moments (however briefly the student saw it).
  const moments = await teacher.evaluate(async () => {
    const text = await (await fetch(document.getElementById('replay-download').href)).text();
    return text.split('\n').slice(1).filter((l) => l.trim()).map((l) => JSON.parse(l)[0]).filter((t) => t < 5);
  });
  let title = false;
  for (const t of [...new Set(moments)]) {
    if (title) break;
    const shown = await teacher.$eval('#replay-position', (p, v) => {
      p.value = String(v);
      p.dispatchEvent(new Event('input'));
      return p.value;
    }, t);
    await waitFor('the replay at ' + shown, () => teacher.$eval('#replay', (b, v) => b.dataset.shown === v, shown));
    await nextFrames(teacher);  // the terminal draws in its next frame
    title = (await replayText()).includes('Press any key to start');
  }
  check(title, 'the title screen is not in the replay');
  await (await watchRedraws(teacher, '#record tbody'))('the sessions table drawn again meanwhile', 1, 10000);
  await teacher.keyboard.press('Escape');
  await teacher.waitForSelector('#replay', { hidden: true });
  check(await teacher.evaluate(() => document.activeElement.getAttribute('aria-label')) === 'Replay sam (2) (aviorn)',
        'Escape did not give the focus back to Replay');

  // A running session replayed: Zoë's conversation, her hand-over to review.
  await teacher.click(`#record button[aria-label="Replay Zoë O'Neil (vestro)"]`);
  await teacher.waitForSelector('#replay:not([hidden])');
  await teacher.select('#replay-speed', '8');
  await waitFor('the replay loaded', () => teacher.$eval('#replay-position', (p) => Number(p.max) > 0));
  await teacher.click('#replay-play');
  await waitFor("Zoë's words in the replay", async () => (await replayText()).includes('loses customers'), 20000);
  await shot(teacher, 'teacher-replay-vestro');
  await teacher.click('#replay-close');

  // The downloads: every .cast an asciicast v2 file of 80 by 25 whose
  // events are the terminal's output; only for the teacher, by id only.
  const casts = await teacher.evaluate(async () => {
    const out = [];
    for (const a of document.querySelectorAll('#record a[download]')) {
      const r = await fetch(a.href);
      out.push({ status: r.status, disposition: r.headers.get('content-disposition'), text: await r.text() });
    }
    const bad = await fetch('/api/teacher/cast?session=' + encodeURIComponent('../../../etc/passwd'));
    return { out, bad: bad.status };
  });
  check(casts.bad === 404, 'a recording for a made-up id: ' + casts.bad);
  check(casts.out.length === 5, 'downloads: ' + casts.out.length);
  let titles = [];
  for (const c of casts.out) {
    check(c.status === 200 && /attachment; filename=.*\.cast/.test(c.disposition), 'download: ' + c.status + ' ' + c.disposition);
    const lines = c.text.trimEnd().split('\n');
    const header = JSON.parse(lines[0]);
    check(header.version === 2 && header.width === 80 && header.height === 25, 'header: ' + lines[0]);
    check(/^\{"version": 2, "width": 80, "height": 25/.test(lines[0]), 'header text: ' + lines[0]);
    titles.push(header.title);
    let last = 0, text = '';
    for (const l of lines.slice(1)) {
      const [t, kind, data] = JSON.parse(l);
      check(typeof t === 'number' && t >= last && kind === 'o' && typeof data === 'string', 'event: ' + l);
      check(!data.includes('\ufffd'), 'a character broken in the recording: ' + l);
      last = t;
      text += data;
    }
    check(text.includes('\x1b['), 'no terminal output in a recording');
  }
  check(titles.includes("Zoë O'Neil: vestro") && titles.includes('sam (2): aviorn'), 'titles: ' + titles);
  const zoeCast = casts.out[titles.indexOf("Zoë O'Neil: vestro")].text;
  check(zoeCast.includes('caf\u00e9') || zoeCast.includes('caf\\u00e9') || zoeCast.includes('café'), 'Zoë\'s recording lacks "café"');
  const stranger = await fetch(room.base + 'api/teacher/cast?session=x');
  check(stranger.status === 403, 'a recording without the teacher: ' + stranger.status);

  // The results: the numbered name and how the quit game ended.
  const csv = await teacher.evaluate(async () => (await fetch(document.getElementById('results').href)).text());
  check(csv.split('\n').some((l) => l.startsWith('sam (2),') && /,quit,\r?$/.test(l)), 'results:\n' + csv);  // no round

  // The folders: a safe name beside the display name.
  const folders = fs.readdirSync(room.data);
  check(folders.some((f) => /^sam-2-[a-z0-9]+$/.test(f)) && folders.some((f) => /^Zoe-ONeil-[a-z0-9]+$/.test(f)),
        'folders: ' + folders);
  for (const f of folders.filter((x) => fs.statSync(path.join(room.data, x)).isDirectory())) {
    check(fs.existsSync(path.join(room.data, f, 'session.cast')), 'no recording in ' + f);
  }

  // Collect: its text as before, the names as typed, the recordings listed.
  const collected = await teacher.evaluate(async () => (await fetch('/api/teacher/collect')).text());
  check(/==== Zoë O'Neil \(vestro, \d\d:\d\d\) ====/.test(collected) && collected.includes('the café loses customers'), 'collect:\n' + collected);
  check(!collected.includes('==== sam (2) (aviorn'), 'collect has "sam (2)", who has nothing to collect:\n' + collected);
  check(/\nand \d+ sessions? with nothing to collect\n/.test(collected), 'collect does not count the empty sessions:\n' + collected);
  check(/Recordings[^\n]*\n(.*\n)*sam \(2\) \(aviorn\): sam-2-[a-z0-9]+\/session\.cast/.test(collected),
        'collect does not list the recordings:\n' + collected);

  await teacher.evaluate(() => window.scrollTo(0, 0));
  await shot(teacher, 'teacher-overview');

  // The teacher ends Bea's program: her page and the sessions say how.
  teacher.once('dialog', (d) => d.accept());
  await teacher.click('#record button[aria-label="End the program of Bea (menu)"]');
  await waitFor("Bea's session ended by the teacher", async () =>
    (await sessionRows()).find((r) => r[0] === 'Bea')[4] === 'ended by the teacher', 10000);
  await waitFor("Bea's page told", async () => /teacher ended/.test(await bea.$eval('#message', (e) => e.textContent)), 10000);
  await teacher.screenshot({ path: path.join(artefacts, 'teacher-page-end.png'), fullPage: true });
  console.log('teacher test passed');
} catch (e) {
  if (!process.exitCode) { console.error(e); process.exitCode = 1; }
} finally {
  await browser.close();
  await room.stop();
}
