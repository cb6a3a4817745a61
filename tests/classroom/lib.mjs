// Shared helpers of the classroom's tests: a classroom server of the build on
// a free port, headless chromium through puppeteer-core, the page's
// terminal read as text, and polling waits.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const modules = process.env.CLASSROOM_NODE_MODULES;
if (!modules) throw new Error('CLASSROOM_NODE_MODULES is not set');
export const require = createRequire(path.join(modules, 'noop.js'));

export const bin = process.argv[2];
export const artefacts = process.env.CLASSROOM_ARTEFACTS || fs.mkdtempSync(path.join(os.tmpdir(), 'classroom-art-'));
fs.mkdirSync(artefacts, { recursive: true });

export function fail(message) {
  console.error('FAIL: ' + message);
  process.exitCode = 1;
  throw new Error(message);
}

export function check(condition, message) {
  if (!condition) fail(message);
}

export async function waitFor(what, condition, timeoutMs = 20000, everyMs = 100) {
  const end = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try { last = await condition(); } catch (e) { last = undefined; }
    if (last) return last;
    if (Date.now() > end) fail('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, everyMs));
  }
}

// A classroom of the build: { base, teacher, data, proc, stop() }.
// With ignoreHangUp the classroom starts with hang-ups and interrupts ignored,
// as under nohup; with data, on that data folder (a restart) instead of a new one.
// With everyAddress (args hold --host 0.0.0.0) the first line names one of
// the machine's addresses; `students` holds the addresses the classroom
// tells students to type. `env` is added to the classroom's environment;
// what it writes on standard error is passed on and kept in `errors()`.
// `prefix` runs it through another command that execs it (setpriv ...).
export async function startClassroom(args = [], { ignoreHangUp = false, bin: folder = bin, data: given,
                                                  everyAddress = false, env = {}, prefix = [] } = {}) {
  const data = given || fs.mkdtempSync(path.join(os.tmpdir(), 'classroom-data-'));
  const argv = [...prefix, path.join(folder, 'classroom'), '--port', '0', '--data', data, ...args];
  const options = { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, ...env } };
  const proc = ignoreHangUp
    ? spawn('/bin/sh', ['-c', 'trap "" HUP INT; exec "$@"', 'sh', ...argv], options)
    : spawn(argv[0], argv.slice(1), options);
  let out = '';
  let errors = '';
  proc.stdout.on('data', (d) => { out += d; });
  proc.stderr.on('data', (d) => { errors += d; process.stderr.write(d); });
  const lines = await waitFor('the classroom to start', () => {
    const l = out.split('\n');
    return l.length >= 4 && l.slice(2).some((x) => x.startsWith('students: ')) ? l : null;
  });
  const base = lines[0].replace(/^listening on /, '');
  const teacher = lines[1].replace(/^teacher: /, '');
  const students = lines.filter((l) => l.startsWith('students: ')).map((l) => l.slice('students: '.length));
  if (everyAddress) check(/^http:\/\/[0-9.]+:\d+\/$/.test(base) && !base.includes('0.0.0.0'), 'first line: ' + lines[0]);
  else check(/^http:\/\/127\.0\.0\.1:\d+\/$/.test(base), 'first line: ' + lines[0]);
  check(teacher.startsWith(base + 'teacher#'), 'second line: ' + lines[1]);
  const exited = new Promise((r) => proc.on('exit', (code, signal) => r({ code, signal })));
  const fixed = args.indexOf('--teacher-code');
  return {
    base, teacher, students, data, proc, exited, errors: () => errors,
    // The teacher code: the one given, or the random one kept in DATA.
    teacherCode: () => (fixed >= 0 ? args[fixed + 1] : fs.readFileSync(path.join(data, 'teacher-code'), 'utf8').trim()),
    async stop() {
      if (proc.exitCode === null) proc.kill('SIGTERM');
      return exited;
    },
  };
}

// A teacher's page signed in with the teacher code typed into its form, as
// a teacher does once the printed address (a key for one sign-in) is used.
export async function signInTeacher(page, room) {
  await page.goto(room.base + 'teacher', { waitUntil: 'load' });
  await page.waitForSelector('#sign-in:not([hidden])');
  await page.type('#sign-in-code', room.teacherCode());
  await page.click('#sign-in button[type=submit]');
  await page.waitForSelector('#sign-in[hidden]');
  return page;
}

// The programs the classroom runs now: its children.
export function children(pid) {
  try {
    return execFileSync('ps', ['-o', 'pid=,comm=', '--ppid', String(pid)], { encoding: 'utf8' })
      .split('\n').map((l) => l.trim()).filter(Boolean);
  } catch (e) {
    return [];
  }
}

// The command names of every process under the classroom: a program in
// its sandbox runs below bubblewrap's processes.
export function descendantNames(pid) {
  const rows = execFileSync('ps', ['-e', '-o', 'pid=,ppid=,comm='], { encoding: 'utf8' }).trim().split('\n')
    .map((l) => l.trim().split(/\s+/));
  const found = [];
  const walk = (p) => { for (const [c, pp, comm] of rows) if (pp === String(p)) { found.push(comm); walk(c); } };
  walk(pid);
  return found;
}

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      if (dir.startsWith('/') && fs.existsSync(p)) return p;
    }
  }
  return null;
}

export async function launchBrowser() {
  const puppeteer = require('puppeteer-core');
  const executablePath = chromiumPath();
  if (!executablePath) {
    console.log('SKIP: no chromium on PATH and CHROMIUM not set');
    process.exit(77);
  }
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'classroom-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${userDataDir}`,
                '--window-size=1280,900'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath, headless: true, args, defaultViewport: { width: 1280, height: 860 } });
  const close = browser.close.bind(browser);
  browser.close = async () => { await close(); fs.rmSync(userDataDir, { recursive: true, force: true }); };
  return browser;
}

// The page's terminal as 25 lines of text, read from its DOM rows.
export async function screenText(page) {
  return page.evaluate(() => {
    const rows = document.querySelectorAll('#screen .xterm-rows > div');
    return Array.from(rows, (r) => r.textContent.replace(/\u00a0/g, ' '));
  });
}

export async function waitForScreen(page, text, timeoutMs = 20000) {
  return waitFor(`"${text}" on the screen`, async () => (await screenText(page)).join('\n').includes(text), timeoutMs);
}

export async function shot(page, name) {
  const file = path.join(artefacts, name + '.png');
  await page.screenshot({ path: file });
  console.log('screenshot ' + file);
}

export async function typeKeys(page, text) {
  await page.keyboard.type(text, { delay: 15 });
}

// A plain HTTP request on its own socket, the target sent as given (no
// normalisation of "..").
import net from 'node:net';
// A student's page in a browser context of its own: the name typed, a
// program's button pressed.
export async function startStudent(browser, base, name, program) {
  const page = await (await browser.createBrowserContext()).newPage();
  await page.goto(base, { waitUntil: 'load' });
  await page.waitForSelector('#name');
  await page.$eval('#name', (e, v) => { e.value = v; }, name);
  await page.click(`button[value="${program}"]`);
  return page;
}

// A line typed into the page's terminal and ENTER; then, if given, the
// program's answer awaited on the screen.
export async function typeLine(page, text, answer) {
  await typeKeys(page, text);
  await page.keyboard.press('Enter');
  if (answer) await waitForScreen(page, answer);
}

export function rawRequest(base, text) {
  const u = new URL(base);
  return new Promise((resolve, reject) => {
    const s = net.connect(Number(u.port), u.hostname, () => s.end(text.replace(/\n/g, '\r\n')));
    let out = '';
    s.on('data', (d) => { out += d; });
    s.on('end', () => resolve(out));
    s.on('error', reject);
  });
}

export async function post(base, path, fields, headers = {}) {
  const u = new URL(base);
  const r = await fetch(base.replace(/\/$/, '') + path, {
    method: 'POST', body: new URLSearchParams(fields),
    headers: { Origin: `http://${u.host}`, 'Content-Type': 'application/x-www-form-urlencoded', ...headers },
  });
  let body = await r.text();
  try { body = JSON.parse(body); } catch (e) { /* text */ }
  return { status: r.status, body, cookie: r.headers.get('set-cookie') || '' };
}

// A WebSocket of the ws package: { ws, bytes (all received), texts, closed }.
export function socket(base, { origin, cookie, first } = {}) {
  const WebSocket = require('ws');
  const u = new URL(base);
  const headers = {};
  if (cookie) headers.Cookie = cookie;
  const ws = new WebSocket(`ws://${u.host}/ws`, { origin: origin === undefined ? `http://${u.host}` : origin, headers });
  const state = { ws, bytes: Buffer.alloc(0), texts: [], closed: null, status: null };
  ws.on('unexpected-response', (req, res) => { state.status = res.statusCode; state.closed = { code: 'refused' }; });
  ws.on('open', () => { if (first) ws.send(first); });
  ws.on('message', (data, isBinary) => {
    if (isBinary) state.bytes = Buffer.concat([state.bytes, data]);
    else state.texts.push(JSON.parse(data.toString()));
  });
  ws.on('close', (code) => { if (!state.closed) state.closed = { code }; });
  ws.on('error', () => { if (!state.closed) state.closed = { code: 'error' }; });
  return state;
}

export function cookieOf(setCookie) { return setCookie.split(';')[0]; }

// The session cookie a browser context holds ("classroom_session=…"), '' for none.
export async function sessionCookie(context) {
  const c = (await context.cookies()).find((x) => x.name === 'classroom_session');
  return c ? `${c.name}=${c.value}` : '';
}

// Waits until the server offers the program of `cookie` for resuming: it has
// seen the browser go and keeps the program waiting for it.
export async function waitForResumable(what, base, cookie, timeoutMs) {
  await waitFor(what, async () =>
    (await (await fetch(new URL('api/resume', base), { headers: { Cookie: cookie } })).json()).resume === true, timeoutMs);
}

// Waits for `count` frames of the page's own drawing (requestAnimationFrame).
export async function nextFrames(page, count = 2) {
  await page.evaluate((n) => new Promise((resolve) => {
    const step = () => (--n <= 0 ? resolve() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), count);
}

// Starts counting the times the children of `selector` are replaced; returns
// a function that waits until they have been replaced `count` times more.
export async function watchRedraws(page, selector) {
  const key = await page.evaluate((sel) => {
    const k = 'redraws' + Math.random().toString(36).slice(2);
    window[k] = 0;
    new MutationObserver(() => { window[k] += 1; }).observe(document.querySelector(sel), { childList: true });
    return k;
  }, selector);
  return async (what, count = 1, timeoutMs) => {
    const from = await page.evaluate((k) => window[k], key);
    await waitFor(what, () => page.evaluate((k, n) => window[k] >= n, key, from + count), timeoutMs);
  };
}
