// The student page in headless chromium, on the loopback:
//   node bench/classroom/page.mjs BIN_DIR [TRIALS]          (default 10)
// - load to first screen: from the start of the page's navigation to the
//   program's screen drawn in its terminal (the page takes up a running
//   session, as on a reopened tab), with an empty cache and with a warm one;
// - click to first screen: from the program's button to its title drawn;
// - key to screen: from a key's keydown in the page to its echo in
//   vestro's entry line (40 keys), and to the animation frame that shows
//   it; beside it, in the same run, the anchor: a bare page's key to its
//   echo over a WebSocket of its own, with no terminal.
// - the first load's bytes: everything the start page fetches with an empty
//   cache, as sent (headers and compressed bodies); with TTYD=path, beside
//   it in the same run, ttyd's page running aviorn, loaded the same way.
// Medians and the largest, in milliseconds.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { startTtyd } from './ttyd.mjs';

const bin = path.resolve(process.argv[2] || 'build/bin');
const trials = Number(process.argv[3] || 10);
const modules = process.env.CLASSROOM_NODE_MODULES || path.resolve(bin, '../tests/classroom/npm/node_modules');
const puppeteer = createRequire(path.join(modules, 'noop.js'))('puppeteer-core');

const data = fs.mkdtempSync(path.join(os.tmpdir(), 'classroom-bench-'));
const server = spawn(path.join(bin, 'classroom'), ['--port', '0', '--data', data], { stdio: ['ignore', 'pipe', 'inherit'] });
const base = await new Promise((resolve) => {
  let out = '';
  server.stdout.on('data', (d) => { out += d; const m = out.match(/^listening on (\S+)/m); if (m) resolve(m[1]); });
});
const host = new URL(base).host;
const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'classroom-chromium-'));
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync', `--user-data-dir=${userDataDir}`];
if (process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args,
                                         defaultViewport: { width: 1280, height: 860 } });

// The bytes a page's first load takes, with an empty cache: every
// response's encoded length (headers included) until the network is quiet.
async function firstLoadBytes(url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  let bytes = 0, files = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; files += 1; });
  await page.goto(url, { waitUntil: 'networkidle0' });
  await page.evaluate(() => document.fonts.ready);
  await context.close();
  return { bytes, files };
}

async function startSession(program) {
  const r = await fetch(base + 'api/start', { method: 'POST', body: new URLSearchParams({ name: 'bench', program }),
                                              headers: { Origin: `http://${host}` } });
  return (await r.json()).session;
}
const drawn = (text) =>
  `Array.from(document.querySelectorAll('#screen .xterm-rows > div'), (r) => r.textContent)` +
  `.join('\\n').includes(${JSON.stringify(text)})`;

async function loadToScreen(context) {
  const token = await startSession('aviorn');
  await new Promise((r) => setTimeout(r, 300));  // its title is on the server's copy
  const page = await context.newPage();
  await page.evaluateOnNewDocument((t, text) => {
    sessionStorage.setItem('classroom-session', t);
    // The moment the screen is first in the page's terminal, seen by the page itself.
    new MutationObserver((_, observer) => {
      const rows = document.querySelectorAll('#screen .xterm-rows > div');
      if (!window.firstScreen && Array.from(rows, (r) => r.textContent).join('\n').includes(text)) {
        window.firstScreen = performance.now();
        observer.disconnect();
      }
    }).observe(document, { subtree: true, childList: true, characterData: true });
  }, token, 'Press any key to start');
  await page.goto(base, { waitUntil: 'domcontentloaded' });
  const t = await (await page.waitForFunction('window.firstScreen', { timeout: 20000 })).jsonValue();
  await page.close();
  return t;
}

async function clickToScreen(context) {
  const page = await context.newPage();
  await page.goto(base, { waitUntil: 'load' });
  await page.$eval('#name', (e) => { e.value = 'bench'; });
  await page.evaluate(() => {
    const button = document.querySelector('button[value="aviorn"]');
    button.addEventListener('click', () => { window.clickedAt = performance.now(); }, true);
  });
  await page.click('button[value="aviorn"]');
  const t = await (await page.waitForFunction(`(${drawn('Press any key to start')}) && performance.now() - window.clickedAt`,
                                              { polling: 'mutation', timeout: 20000 })).jsonValue();
  await page.close();
  return t;
}

// Each key's time is taken in the page: from its keydown to the moment its
// echo is in the terminal's rows (a mutation observer set before the key),
// and to the start of the next animation frame, which shows it.
async function keysToScreen(context) {
  const page = await context.newPage();
  await page.goto(base, { waitUntil: 'load' });
  await page.$eval('#name', (e) => { e.value = 'bench'; });
  await page.click('button[value="vestro"]');
  await page.waitForFunction(drawn('please tell me about your problem'), { polling: 'mutation', timeout: 20000 });
  const drawnTimes = [], frameTimes = [];
  const word = 'abcdefghijklmnopqrstuvwxyzabcdefghijklmn';
  for (let i = 0; i < word.length; i++) {
    await page.evaluate((text) => {
      window.keyAt = window.drawnAt = window.frameAt = undefined;
      window.addEventListener('keydown', () => { window.keyAt = performance.now(); }, { capture: true, once: true });
      const rows = document.querySelector('#screen .xterm-rows');
      const observer = new MutationObserver(() => {
        if (!Array.from(rows.children, (r) => r.textContent).join('\n').includes(text)) return;
        window.drawnAt = performance.now();
        observer.disconnect();
        requestAnimationFrame(() => { window.frameAt = performance.now(); });
      });
      observer.observe(rows, { subtree: true, childList: true, characterData: true });
    }, '> ' + word.slice(0, i + 1));
    await page.keyboard.press(word[i]);
    const [d, f] = await (await page.waitForFunction('window.frameAt && [window.drawnAt - window.keyAt, window.frameAt - window.keyAt]',
                                                     { timeout: 20000 })).jsonValue();
    drawnTimes.push(d);
    frameTimes.push(f);
  }
  await page.close();
  return { drawnTimes, frameTimes };
}

// The anchor: a bare page of the same browser that sends each key on a
// WebSocket of its own (a vestro session) and takes the time its echo
// arrives, with no terminal at all.
async function keysToBareEcho(context) {
  const page = await context.newPage();
  await page.goto(base + 'guide', { waitUntil: 'load' });
  await page.evaluate(async () => {
    const r = await fetch('/api/start', { method: 'POST', body: new URLSearchParams({ name: 'bench', program: 'vestro' }) });
    const ws = new WebSocket(`ws://${location.host}/ws`);
    ws.binaryType = 'arraybuffer';
    window.text = '';
    ws.onmessage = (e) => {
      if (typeof e.data === 'string') return;
      window.text += new TextDecoder('latin1').decode(e.data);
      if (window.want && window.text.includes(window.want)) { window.echoAt = performance.now() - window.keyAt; window.want = null; }
    };
    await new Promise((resolve) => { ws.onopen = resolve; });
    ws.send('attach ' + (await r.json()).session);
    document.addEventListener('keydown', (e) => {
      window.keyAt = performance.now();
      window.text = '';
      window.want = e.key;
      ws.send(new TextEncoder().encode(e.key));
    });
    await new Promise((resolve) => setTimeout(resolve, 1500));
  });
  const times = [];
  for (const ch of 'abcdefghijklmnopqrstuvwxyzabcdefghijklmn') {
    await page.evaluate(() => { window.echoAt = undefined; });
    await page.keyboard.press(ch);
    times.push(await (await page.waitForFunction('window.echoAt', { timeout: 20000 })).jsonValue());
  }
  await page.close();
  return times;
}

const stats = (xs) => {
  const s = xs.slice().sort((a, b) => a - b);
  return { median: +s[Math.floor(s.length / 2)].toFixed(1), max: +s[s.length - 1].toFixed(1), n: s.length };
};
process.on('exit', () => {
  server.kill('SIGTERM');
  fs.rmSync(data, { recursive: true, force: true });
});
try {
  const cold = [], warm = [], click = [];
  for (let i = 0; i < trials; i++) {
    const context = await browser.createBrowserContext();  // an empty cache
    cold.push(await loadToScreen(context));
    warm.push(await loadToScreen(context));
    click.push(await clickToScreen(context));
    await context.close();
  }
  const keysContext = await browser.createBrowserContext();
  const keys = await keysToScreen(keysContext);
  const bare = await keysToBareEcho(keysContext);
  const firstLoad = await firstLoadBytes(base);
  let ttydFirstLoad;
  if (process.env.TTYD) {
    const ttyd = await startTtyd(process.env.TTYD, path.join(bin, 'aviorn'));
    try { ttydFirstLoad = await firstLoadBytes(ttyd.base); } finally { await ttyd.stop(); }
  }
  console.log(JSON.stringify({ firstLoad, ttydFirstLoad, loadToFirstScreenColdMs: stats(cold), loadToFirstScreenWarmMs: stats(warm),
                               clickToFirstScreenMs: stats(click), keyToScreenMs: stats(keys.drawnTimes),
                               keyToNextFrameMs: stats(keys.frameTimes), keyToBareEchoMs: stats(bare) }));
} finally {
  await browser.close();
  server.kill('SIGTERM');
  await new Promise((r) => (server.exitCode === null && server.signalCode === null ? server.on('exit', r) : r()));
  fs.rmSync(userDataDir, { recursive: true, force: true });
  fs.rmSync(data, { recursive: true, force: true });
}
