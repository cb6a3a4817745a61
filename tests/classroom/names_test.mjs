// Students' names with accents, as the teacher meets them, in headless
// chromium:
//   node names_test.mjs BIN_DIR
// five students with accented names run vestro; the grid's filter finds
// each typed plain ("zoe" Zoë), the grid sorts them as people sort names;
// Collect has them in that order, each heading with the session's start,
// and leaves out a session with nothing to collect; the session folders
// spell the names in Latin ASCII. The teacher's page asks for nothing that
// is not there (its icon included); a student's page whose connection is
// lost dims the frozen screen.
import fs from 'node:fs';
import { check, children, launchBrowser, post, socket, startClassroom, waitFor } from './lib.mjs';

const room = await startClassroom(['--teacher-code', 'teacher-code-2']);
const browser = await launchBrowser();
const has = (s, text) => s.bytes.toString('utf8').includes(text);
const students = [
  ['Zoë Brun', 'zoe', 'Zoe-Brun'], ['Åsa Lindqvist', 'asa', 'Asa-Lindqvist'], ['José Ruiz', 'jose', 'Jose-Ruiz'],
  ['Jürgen Müller', 'muller', 'Jurgen-Muller'], ['Noé Petit', 'noe', 'Noe-Petit'],
];

try {
  const sockets = [];
  for (const [name] of students) {
    const r = await post(room.base, '/api/start', { name, program: 'vestro' });
    check(r.status === 200 && r.body.name === name, `start of ${name}: ${JSON.stringify(r.body)}`);
    const s = socket(room.base, { first: 'attach ' + r.body.session });
    sockets.push(s);
    await waitFor(`vestro's first question for ${name}`, () => has(s, 'please tell me about your problem'));
    s.ws.send(Buffer.from(`the ideas of ${name}\r`), { binary: true });
  }
  const idle = await post(room.base, '/api/start', { name: 'Łukasz Nowak', program: 'menu' });
  const idleSocket = socket(room.base, { first: 'attach ' + idle.body.session });
  await waitFor("the menu's screen", () => has(idleSocket, 'AVIORN'));

  const teacher = await (await browser.createBrowserContext()).newPage();
  const missing = [];
  teacher.on('response', (r) => { if (r.status() === 404) missing.push(r.url()); });
  await teacher.goto(room.teacher, { waitUntil: 'networkidle0' });
  check(missing.length === 0, 'the teacher\'s page asked for what is not there: ' + missing);
  const icon = await teacher.evaluate(async () => {
    const r = await fetch('/favicon.ico');
    return [r.status, r.headers.get('content-type')];
  });
  check(icon[0] === 200 && /^image\//.test(icon[1]), 'no /favicon.ico: ' + icon);
  const who = () => teacher.$$eval('#grid .card .who', (c) => c.map((x) => x.textContent.split(': ')[0]));
  await waitFor('six cards', async () => (await who()).length === 6);
  check(JSON.stringify(await who()) === JSON.stringify(['Åsa Lindqvist', 'José Ruiz', 'Jürgen Müller', 'Łukasz Nowak',
                                                       'Noé Petit', 'Zoë Brun']),
        'the grid by name: ' + await who());
  for (const [name, plain] of students) {
    for (const typed of [plain, plain.toUpperCase()]) {
      await teacher.$eval('#filter', (e, v) => { e.value = v; e.dispatchEvent(new Event('input')); }, typed);
      await waitFor(`"${typed}" finding ${name}`, async () => JSON.stringify(await who()) === JSON.stringify([name]), 5000)
        .catch(async (e) => { console.error(`"${typed}" finds ${await who()}`); throw e; });
    }
  }
  await teacher.$eval('#filter', (e) => { e.value = 'lukasz'; e.dispatchEvent(new Event('input')); });
  await waitFor('"lukasz" finding Łukasz', async () => JSON.stringify(await who()) === JSON.stringify(['Łukasz Nowak']));

  const collect = await waitFor('every idea in Collect', async () => {
    const text = await teacher.evaluate(async () => (await fetch('/api/teacher/collect')).text());
    return students.every(([name]) => text.includes(`the ideas of ${name}`)) ? text : null;
  });
  const headings = [...collect.matchAll(/^==== (.*) \((\w+), (\d\d:\d\d)\) ====$/gm)].map((m) => m[1]);
  check(JSON.stringify(headings) === JSON.stringify(['Åsa Lindqvist', 'José Ruiz', 'Jürgen Müller', 'Noé Petit', 'Zoë Brun']),
        'Collect\'s order and headings:\n' + collect);
  check(/\nand 1 session with nothing to collect\n/.test(collect), 'Collect does not count the menu session:\n' + collect);

  const folders = fs.readdirSync(room.data);
  for (const [name, , folder] of [...students, ['Łukasz Nowak', '', 'Lukasz-Nowak']]) {
    check(folders.some((f) => new RegExp(`^${folder}-[a-z0-9]+$`).test(f)), `no folder ${folder}-… for ${name}: ${folders}`);
  }
  // A student's connection lost: the frozen screen is dimmed.
  const student = await (await browser.createBrowserContext()).newPage();
  await student.goto(room.base, { waitUntil: 'load' });
  await student.$eval('#name', (e) => { e.value = 'Ines'; });
  await student.click('button[value="menu"]');
  await waitFor("Ines's menu", () => student.$eval('#screen', (e) => e.textContent.includes('AVIORN')));
  const dim = () => student.$eval('#screen-box', (e) => Number(getComputedStyle(e).opacity));
  check(await dim() === 1, 'the screen dimmed before any loss');
  // The connection goes with the classroom, killed (its programs with it).
  const programs = children(room.proc.pid).map((l) => Number(l.split(/\s+/)[0]));
  room.proc.kill('SIGKILL');
  await room.exited;
  for (const pid of programs) try { process.kill(pid, 'SIGKILL'); } catch (e) { /* ended with the server */ }
  await waitFor('the frozen screen dimmed', async () => (await dim()) < 0.6, 15000);

  console.log('five accented names found typed plain; the grid and Collect in the order people sort names; ' +
              'the folders in Latin ASCII');
} finally {
  await browser.close();
  await room.stop();
}
