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
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  check, children, fail, launchBrowser, shot, startClassroom, waitFor, waitForScreen,
} from './lib.mjs';

const nginxBinary = ['/usr/sbin/nginx', ...(process.env.PATH || '').split(':').map((d) => path.join(d, 'nginx'))]
  .find((p) => p.startsWith('/') && fs.existsSync(p));
if (!nginxBinary) {
  console.log('SKIP: no nginx (Debian package nginx)');
  process.exit(77);
}

// The README's block for several servers: the indented lines after
// "**Several servers**", up to the next paragraph.
function readmeConfiguration() {
  const readme = fs.readFileSync(path.join(path.dirname(fileURLToPath(import.meta.url)), '../../README.md'), 'utf8');
  const lines = readme.slice(readme.indexOf('**Several servers**')).split('\n');
  const start = lines.findIndex((l) => l.startsWith('    '));
  const block = [];
  for (let i = start; i < lines.length && (lines[i].startsWith('    ') || lines[i] === ''); i++) block.push(lines[i].slice(4));
  check(block.some((l) => l.includes('upstream classroom')), 'no configuration for several servers in the README');
  return block.join('\n');
}

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
  });
}

const classCode = 'proxy-class';
const rooms = [];
let nginx = null;
let browser = null;
const prefix = fs.mkdtempSync(path.join(os.tmpdir(), 'classroom-nginx-'));
try {
  for (const host of ['127.0.0.2', '127.0.0.3']) {
    rooms.push(await startClassroom(['--host', host], { everyAddress: true, env: { CLASSROOM_CODE: classCode } }));
  }
  const port = await freePort();
  // Only what a test on the loopback must change: the servers' addresses
  // and the listening socket (no TLS here).
  const servers = rooms.map((r) => new URL(r.base).host);
  let conf = readmeConfiguration()
    .replace('server 10.0.0.11:8437;', `server ${servers[0]};`)
    .replace('server 10.0.0.12:8437;', `server ${servers[1]};`)
    .replace('listen 443 ssl;', `listen 127.0.0.1:${port};`)
    .replace(/^ *ssl_certificate.*\n/gm, '');
  check(!conf.includes('10.0.0.') && conf.includes(`127.0.0.1:${port}`), 'the configuration was not adapted:\n' + conf);
  for (const dir of ['client', 'proxy', 'fastcgi', 'uwsgi', 'scgi']) fs.mkdirSync(path.join(prefix, dir));
  fs.writeFileSync(path.join(prefix, 'nginx.conf'), `
${process.getuid && process.getuid() === 0 ? 'user root root;' : ''}
worker_processes 1;
pid ${prefix}/nginx.pid;
error_log ${prefix}/error.log info;
events { worker_connections 256; }
http {
  access_log ${prefix}/access.log;
  client_body_temp_path ${prefix}/client;
  proxy_temp_path ${prefix}/proxy;
  fastcgi_temp_path ${prefix}/fastcgi;
  uwsgi_temp_path ${prefix}/uwsgi;
  scgi_temp_path ${prefix}/scgi;
${conf}
}
`);
  nginx = spawn(nginxBinary, ['-p', prefix, '-e', path.join(prefix, 'error.log'), '-c', path.join(prefix, 'nginx.conf'),
                              '-g', 'daemon off;'], { stdio: ['ignore', 'inherit', 'inherit'] });
  const nginxExit = new Promise((r) => nginx.on('exit', (code) => r(code)));
  const base = `http://127.0.0.1:${port}/`;
  await waitFor('nginx to answer', async () => {
    if (nginx.exitCode !== null) fail('nginx ended: ' + fs.readFileSync(path.join(prefix, 'error.log'), 'utf8'));
    return (await fetch(base + 'api/class').catch(() => null))?.ok;
  });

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
  nginx.kill('SIGQUIT');
  check(await nginxExit === 0, 'nginx did not stop cleanly');
  nginx = null;
  console.log('proxy test passed');
} catch (e) {
  if (!process.exitCode) { console.error(e); process.exitCode = 1; }
  const log = path.join(prefix, 'error.log');
  if (fs.existsSync(log)) console.error(fs.readFileSync(log, 'utf8').split('\n').slice(-20).join('\n'));
} finally {
  if (browser) await browser.close();
  if (nginx && nginx.exitCode === null) nginx.kill('SIGTERM');
  for (const r of rooms) await r.stop();
  fs.rmSync(prefix, { recursive: true, force: true });
}
