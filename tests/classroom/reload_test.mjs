// A reload mid-year, in headless chromium:
//   node reload_test.mjs BIN_DIR
// aviorn started and ticking on its second route page; the page reloaded
// (the socket closes with its handshake): the same game comes back on the
// same page, not the title, and nothing else runs; the tab closed and the
// page opened again in a new tab of the same browser (its cookie): the same
// game again; then Leave ends it.
import {
  check, children, launchBrowser, screenText, sessionCookie, shot, startClassroom, waitFor, waitForResumable,
  waitForScreen,
} from './lib.mjs';

const room = await startClassroom();
const browser = await launchBrowser();
const routePage = async (page) => (await screenText(page))[0] || '';

try {
  const context = await browser.createBrowserContext();
  let page = await context.newPage();
  await page.goto(room.base, { waitUntil: 'load' });
  await page.$eval('#name', (e) => { e.value = 'Ann'; });
  await page.click('button[value="aviorn"]');
  await waitForScreen(page, 'Press any key to start');
  await page.keyboard.press('Space');
  await waitForScreen(page, 'Main menu');
  await page.keyboard.press('1');
  await waitForScreen(page, 'January');
  await page.keyboard.press('2');
  await waitForScreen(page, 'Dbrnk');
  await waitFor('the second day', async () => !/Monday/.test(await routePage(page)), 20000);
  const before = await routePage(page);
  const program = children(room.proc.pid);
  check(program.length === 1, 'one program: ' + program);

  await page.reload({ waitUntil: 'load' });
  await waitForScreen(page, 'Dbrnk');
  const after = await routePage(page);
  await shot(page, 'reload-same-game');
  // The same game: its route page, a day as late as before, never a new
  // game's first day.
  check(after.startsWith('List2') && !/Monday\s+1 January/.test(after), `not the same game after the reload: ${before} / ${after}`);
  check(JSON.stringify(children(room.proc.pid)) === JSON.stringify(program), 'the program changed with the reload');

  // The tab closed, the page opened again in a new tab of the same browser.
  await page.close();
  await waitForResumable('the program waiting for its browser', room.base, await sessionCookie(context));
  check(JSON.stringify(children(room.proc.pid)) === JSON.stringify(program), 'the program ended with its tab');
  page = await context.newPage();
  await page.goto(room.base, { waitUntil: 'load' });
  await waitForScreen(page, 'Dbrnk');
  check((await routePage(page)).startsWith('List2'), 'a new tab did not take the game up: ' + await routePage(page));

  await page.click('#leave');
  await page.waitForSelector('#leave-dialog[open]');
  await page.click('#leave-dialog button[value="leave"]');
  await waitFor('the program to end after Leave', () => children(room.proc.pid).length === 0, 6000);
  console.log('reload test passed');
} catch (e) {
  if (!process.exitCode) { console.error(e); process.exitCode = 1; }
} finally {
  await browser.close();
  await room.stop();
}
