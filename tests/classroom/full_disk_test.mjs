// A data folder that fills up, in headless chromium (as root, on a small
// tmpfs of its own; skipped otherwise):
//   node full_disk_test.mjs BIN_DIR
// a student's vestro conversation under way when the disk fills: the
// teacher's page says the disk is full, a new student is told so and starts
// nothing, and the conversation's last ideas and "quit" (which deletes
// vestro's log while no copy can be written) are all in Collect; with room
// again the saved copy gets every record, and the recording, whole lines
// all through, goes on after a marker of the gap and plays in Replay.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { check, launchBrowser, screenText, shot, startClassroom, startStudent, typeLine, waitFor, waitForScreen } from './lib.mjs';

if (!process.getuid || process.getuid() !== 0) {
  console.log('SKIP: a tmpfs of its own needs root');
  process.exit(77);
}
const mountPoint = fs.mkdtempSync(path.join(os.tmpdir(), 'classroom-full-'));
try {
  execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=24m,mode=0700', 'tmpfs', mountPoint], { stdio: 'ignore' });
} catch (e) {
  fs.rmdirSync(mountPoint);
  console.log('SKIP: cannot mount a tmpfs here');
  process.exit(77);
}
const data = path.join(mountPoint, 'data');
fs.mkdirSync(data, { mode: 0o700 });
const filler = path.join(mountPoint, 'filler');

// Fills the file system to its last byte.
function fill() {
  const fd = fs.openSync(filler, 'w');
  for (const size of [1 << 20, 4096, 1]) {
    const chunk = Buffer.alloc(size, 1);
    try { for (;;) fs.writeSync(fd, chunk); } catch (e) { if (e.code !== 'ENOSPC') throw e; }
  }
  fs.closeSync(fd);
}

const room = await startClassroom([], { data });
const browser = await launchBrowser();

const studentPage = (name, program) => startStudent(browser, room.base, name, program);
const line = typeLine;

try {
  const zoe = await studentPage('Zoe', 'vestro');
  await waitForScreen(zoe, 'please tell me about your problem');
  await line(zoe, 'the canteen queue is too long', 'tell me the new definition.');
  const folder = path.join(data, fs.readdirSync(data).find((f) => f.startsWith('Zoe-')));
  await waitFor('the first copy', () => fs.existsSync(path.join(folder, '.idea-saved')));

  fill();
  const teacher = await (await browser.createBrowserContext()).newPage();
  await teacher.goto(room.teacher, { waitUntil: 'load' });
  await waitFor('the disk-full notice', () => teacher.$eval('#disk-full', (e) => !e.hidden));
  await shot(teacher, 'teacher-disk-full');

  const late = await studentPage('Max', 'aviorn');
  await waitFor('the refusal', async () => (await late.$eval('#message', (e) => e.textContent)).includes("The classroom's disk is full"));
  check(!fs.readdirSync(data).some((f) => f.startsWith('Max-')), 'a folder for a session on a full disk');

  // vestro's records still fit in its log's first page; no copy does.
  const savedBefore = fs.readFileSync(path.join(folder, '.idea-saved'));
  await line(zoe, 'the canteen has one till');
  await line(zoe, 'quit');
  await waitFor("vestro's quit", () => !fs.existsSync(path.join(folder, 'idea')));
  // vestro hands over to the menu: the server has relayed every byte written
  // after the log went, and a request after them comes after its copy.
  await waitForScreen(zoe, 'Three teaching programs');
  await teacher.evaluate(async () => (await fetch('/api/teacher/class')).ok);
  const savedNow = fs.readFileSync(path.join(folder, '.idea-saved'));
  check(savedNow.length >= savedBefore.length, 'the saved copy got shorter on a full disk');
  check(!savedNow.toString('latin1').includes('one till') && fs.existsSync(path.join(folder, '.idea-held')),
        'no copy could be written: the held log keeps the records');
  const collected = await teacher.evaluate(async () => (await fetch(document.querySelector('a#collect').href)).text());
  for (const typed of ['the canteen queue is too long', 'the canteen has one till', 'quit'])
    check(collected.includes(typed), `Collect lacks "${typed}" on a full disk:\n` + collected);

  // Room again: the notice goes, and the end of the session makes the copy whole.
  fs.rmSync(filler);
  await waitFor('the notice gone', () => teacher.$eval('#disk-full', (e) => e.hidden));

  // The recording: whole lines all through, and on again after a marker of
  // the gap at the program's next output.
  const cast = path.join(folder, 'session.cast');
  // (A key now and then: the recorder tries again at an output a second or
  // more after its last try.)
  await waitFor('the recording on again', async () => {
    if (fs.readFileSync(cast, 'utf8').includes('"m"')) return true;
    await zoe.keyboard.press('Enter');
    return false;
  }, 20000, 500);
  const lines = fs.readFileSync(cast, 'utf8').split('\n');
  check(lines.pop() === '', 'the recording does not end with a whole line');
  const broken = lines.filter((l) => { try { JSON.parse(l); return false; } catch (e) { return true; } });
  const events = lines.slice(1).map((l) => { try { return JSON.parse(l); } catch (e) { return []; } });
  const marker = events.findIndex((e) => e[1] === 'm');
  const after = events.slice(marker + 1).filter((e) => e[1] === 'o').length;
  console.log(`the recording through a full disk: ${lines.length} lines, ${broken.length} broken, ` +
              `marker ${JSON.stringify(events[marker])}, ${after} events after it`);
  check(broken.length === 0 && marker > 0 && after > 0 && /the disk was full/.test(events[marker][2]),
        'the recording through a full disk: ' + JSON.stringify(broken));
  // Replay plays it to its end: the screen as it was after the gap.
  await teacher.click('#record button[aria-label="Replay Zoe (vestro)"]');
  await teacher.waitForSelector('#replay:not([hidden])');
  await teacher.$eval('#replay-position', (p) => { p.value = p.max; p.dispatchEvent(new Event('input')); });
  const replayText = async () => teacher.evaluate(() =>
    Array.from(document.querySelectorAll('#replay-screen .xterm-rows > div'), (r) => r.textContent).join('\n'));
  const lastScreen = (await screenText(zoe)).join('\n').replace(/\u00a0/g, ' ');
  // A line that stays as it is (no figure, no ticking counter): the
  // recording of a streaming program may be a second behind the screen.
  const someLine = lastScreen.split('\n').map((l) => l.trim()).find((l) => l.length > 10 && !/\d/.test(l));
  await waitFor('the replay to show the screen after the gap: ' + someLine,
                async () => (await replayText()).replace(/\u00a0/g, ' ').includes(someLine), 15000);
  await shot(teacher, 'teacher-replay-after-full-disk');
  await room.stop();
  const saved = fs.readFileSync(path.join(folder, '.idea-saved'), 'latin1');
  check(saved.includes('the canteen has one till') && saved.includes('quit'), 'the copy after the disk had room: ' + saved);
  check(!fs.existsSync(path.join(folder, '.idea-held')), 'the held log is left once copied');
  console.log('full disk test passed');
} catch (e) {
  if (!process.exitCode) { console.error(e); process.exitCode = 1; }
} finally {
  await browser.close();
  await room.stop();
  try { execFileSync('umount', [mountPoint]); fs.rmdirSync(mountPoint); } catch (e) { console.error('cannot unmount ' + mountPoint); }
}
