// Several classrooms behind one reverse proxy, as the README sets them up:
//   node proxy_test.mjs BIN_DIR
// Debian's nginx, started as an ordinary process (its own prefix,
// configuration, pid file and logs in a temporary folder, in the
// foreground) on a loopback port with the README's configuration for
// several servers; two classrooms behind it on 127.0.0.2 and 127.0.0.3,
// each with a class code. In headless chromium a student starts aviorn
// through the proxy and plays into the year; a reload lands on the same
// server and takes the game up again (its route page, not the title);
// other browsers are spread over both servers.
import {
  check, children, launchBrowser, shot, startClassroom, waitFor, waitForScreen,
} from './lib.mjs';
import { nginxBinary, startNginx } from './nginx.mjs';

if (!nginxBinary) {
  console.log('SKIP: no nginx (Debian package nginx)');
  process.exit(77);
}

const classCode = 'proxy-class';
const rooms = [];
let nginx = null;
let browser = null;
try {
  for (const host of ['127.0.0.2', '127.0.0.3']) {
    rooms.push(await startClassroom(['--host', host], { everyAddress: true, env: { CLASSROOM_CODE: classCode } }));
  }
  nginx = await startNginx(rooms.map((r) => new URL(r.base).host));
  const { base } = nginx;

  browser = await launchBrowser();
  const which = () => rooms.map((r) => children(r.proc.pid).length);

  // A student through the proxy: the class code, aviorn, into the year.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(base, { waitUntil: 'load' });
  await page.waitForSelector('#code-row:not([hidden])');
  await page.$eval('#name', (e) => { e.value = 'Pia'; });
  await page.$eval('#code', (e, v) => { e.value = v; }, classCode);
  await page.click('button[value="aviorn"]');
  await waitForScreen(page, 'Press any key to start');
  const counts = which();
  check(counts[0] + counts[1] === 1, 'one program on the two servers: ' + counts);
  const home = counts[0] === 1 ? 0 : 1;
  await page.keyboard.press('x');
  await waitForScreen(page, 'Main menu');
  await page.keyboard.press('1');
  await waitForScreen(page, 'Cumulative Figures');
  await page.keyboard.press('3');
  await waitForScreen(page, 'List3');
  await shot(page, 'proxy-before-reload');

  // A reload: the same server, the same game, on the page it showed.
  await page.reload({ waitUntil: 'load' });
  await waitForScreen(page, 'List3');
  const text = (await page.evaluate(() => document.querySelector('#screen .xterm-rows').textContent));
  check(text.includes('Cumulative Figures') && !text.includes('Press any key to start'), 'the reload did not take the game up');
  check(JSON.stringify(which()) === JSON.stringify(counts), 'the reload started or moved a program: ' + which());
  await page.keyboard.press('1');
  await waitForScreen(page, 'List1');
  await shot(page, 'proxy-after-reload');

  // Other browsers land on both servers, each staying with its own.
  const landed = new Set([home]);
  for (let i = 0; i < 12 && landed.size < 2; i++) {
    const other = await (await browser.createBrowserContext()).newPage();
    await other.goto(base, { waitUntil: 'load' });
    const before = which();
    const answer = await other.evaluate(async (code) => {
      const r = await fetch('/api/start', { method: 'POST', body: new URLSearchParams({ name: 'Guest', program: 'vestro', code }) });
      return r.status;
    }, classCode);
    check(answer === 200, 'a start through the proxy: ' + answer);
    const after = await waitFor('the program on one server', () => {
      const now = which();
      return now[0] + now[1] === before[0] + before[1] + 1 ? now : null;
    });
    landed.add(after[0] > before[0] ? 0 : 1);
    await other.browserContext().close();
  }
  check(landed.size === 2, 'every browser landed on one server');

  await page.click('#leave');
  await page.waitForSelector('#leave-dialog[open]');
  await page.click('#leave-dialog button[value="leave"]');
  await waitFor('the form back after Leave', () => page.$eval('#start', (e) => !e.hidden), 6000);
  const stopped = await nginx.stop();
  nginx = null;
  check(stopped === 0, 'nginx did not stop cleanly');
  console.log('proxy test passed');
} catch (e) {
  if (!process.exitCode) { console.error(e); process.exitCode = 1; }
  if (nginx) console.error(nginx.log());
} finally {
  if (browser) await browser.close();
  if (nginx) nginx.kill();
  for (const r of rooms) await r.stop();
}
