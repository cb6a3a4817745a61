// The page's font as the build cut it down draws exactly what Debian's whole
// font draws, in headless chromium:
//   node font_test.mjs BIN_DIR     (CLASSROOM_FONT_GLYPHS: the build's list)
// The same page is shot twice, once with the served font and once with
// Debian's DejaVuSansMono.ttf answered in its place, and compared cell by
// cell: vestro's first screen, a screen holding every glyph the suite's
// screens use (code page 437) in two colours and bold, and the start form's
// program buttons (the page's own text in that font). A cell that differs is
// named with its row, column and character. The served files come
// compressed as the browser asks, and the font is a small WOFF2.
import fs from 'node:fs';
import path from 'node:path';
import { artefacts, check, launchBrowser, startClassroom, waitForScreen } from './lib.mjs';

const fullFont = fs.readFileSync('/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf');
const glyphs = Array.from(fs.readFileSync(process.env.CLASSROOM_FONT_GLYPHS, 'utf8'));
check(glyphs.length === 256, `the build's glyph list holds ${glyphs.length} characters, not code page 437's 256`);

const room = await startClassroom();
const browser = await launchBrowser();

// The font's own request and what chromium was sent for every file.
const served = await fetch(room.base + 'app/DejaVuSansMono.woff2', { headers: { 'Accept-Encoding': 'br, gzip' } });
const woff2 = Buffer.from(await served.arrayBuffer());
check(served.headers.get('content-type') === 'font/woff2', 'font type ' + served.headers.get('content-type'));
check(woff2.subarray(0, 4).toString('latin1') === 'wOF2', 'the served font is not WOFF2');
check(woff2.length < fullFont.length / 8, `the served font is ${woff2.length} bytes (Debian's: ${fullFont.length})`);

// Pixels of a PNG, read back in the page's own canvas.
async function pixels(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return { w: img.width, h: img.height, data: Array.from(g.getImageData(0, 0, img.width, img.height).data) };
  }, png.toString('base64'));
}

// One page with either font: shots of the start form's buttons and of two
// screens, and the characters of those screens.
async function shoot(withFullFont, name) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 860, deviceScaleFactor: 1 });
  await page.setRequestInterception(true);
  // The page's terminal, kept where the test can write to it: the page's
  // xterm.js module is answered by one that hands on the served module's
  // Terminal, each one made kept in window.testTerminal.
  const keptTerminal = `import { Terminal as Served } from '/app/xterm.js?served';
export class Terminal extends Served { constructor(...a) { super(...a); window.testTerminal = this; } }`;
  page.on('request', (req) => {
    const u = new URL(req.url());
    if (withFullFont && u.pathname === '/app/DejaVuSansMono.woff2') {
      req.respond({ status: 200, contentType: 'font/ttf', body: fullFont, headers: { 'Cache-Control': 'no-store' } });
    } else if (u.pathname === '/app/xterm.js' && u.search === '') {
      req.respond({ status: 200, contentType: 'text/javascript', body: keptTerminal, headers: { 'Cache-Control': 'no-store' } });
    } else {
      req.continue();
    }
  });
  const encodings = [];
  page.on('response', (r) => {
    const u = new URL(r.url());
    const ours = u.pathname === '/app/xterm.js' && u.search === '';  // the stand-in above
    if (!ours && (u.pathname === '/' || u.pathname.startsWith('/app/'))) encodings.push([u.pathname, r.headers()['content-encoding'] || '']);
  });
  await page.goto(room.base, { waitUntil: 'load' });
  await page.evaluate(() => document.fonts.ready);
  const buttons = await (await page.$('.programs')).screenshot();
  await page.$eval('#name', (e, v) => { e.value = v; }, name);
  await page.click('button[value="vestro"]');
  await waitForScreen(page, 'please tell me about your problem');
  const screen = async () => {
    // The cursor hidden: its place is the program's, not the font's. The
    // blinking cells in their shown half, whatever the page's blink clock.
    await page.evaluate(() => new Promise((r) => window.testTerminal.write('\x1b[?25l', r)));
    await page.addStyleTag({ content: '.blink-layer { display: none !important; }' });
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    return (await page.$('#screen .xterm-screen')).screenshot();
  };
  const rowsOf = () => page.evaluate(() => {
    const b = window.testTerminal.buffer.active;
    return Array.from({ length: 25 }, (_, y) => Array.from({ length: 80 }, (_, x) => b.getLine(y).getCell(x).getChars() || ' '));
  });
  const first = { png: await screen(), rows: await rowsOf() };
  // Every glyph of code page 437, 64 to a row, plain grey on black, bright
  // white on blue, bold yellow on red.
  let table = '\x1b[2J\x1b[H';
  const styles = ['\x1b[0;37;40m', '\x1b[0;97;44m', '\x1b[0;1;93;41m'];
  styles.forEach((style, s) => {
    for (let row = 0; row < 4; row++) {
      table += `\x1b[${s * 5 + row + 1};1H${style}` + glyphs.slice(row * 64, row * 64 + 64).join('');
    }
  });
  await page.evaluate((t) => new Promise((r) => window.testTerminal.write(t, r)), table);
  const all = { png: await screen(), rows: await rowsOf() };
  await context.close();
  return { buttons, first, all, encodings };
}

const cut = await shoot(false, 'cut');
const whole = await shoot(true, 'whole');
fs.writeFileSync(path.join(artefacts, 'font-cut.png'), cut.all.png);
fs.writeFileSync(path.join(artefacts, 'font-whole.png'), whole.all.png);

// Compressed as chromium asks (it offers br).
for (const [url, encoding] of cut.encodings) {
  if (url.endsWith('.woff2')) check(encoding === '', `${url} sent as ${encoding}`);
  else check(encoding === 'br', `${url} sent as "${encoding}", not br`);
}

const scratch = await (await browser.createBrowserContext()).newPage();
async function sameCells(what, a, b, rows) {
  const pa = await pixels(scratch, a), pb = await pixels(scratch, b);
  check(pa.w === pb.w && pa.h === pb.h, `${what}: ${pa.w}x${pa.h} against ${pb.w}x${pb.h}`);
  const cols = rows ? 80 : 1, lines = rows ? 25 : 1;
  const cw = pa.w / cols, ch = pa.h / lines;
  const differing = [];
  for (let y = 0; y < lines; y++) {
    for (let x = 0; x < cols; x++) {
      let differs = false;
      for (let py = Math.floor(y * ch); py < Math.floor((y + 1) * ch) && !differs; py++) {
        for (let px = Math.floor(x * cw); px < Math.floor((x + 1) * cw); px++) {
          const i = (py * pa.w + px) * 4;
          if (pa.data[i] !== pb.data[i] || pa.data[i + 1] !== pb.data[i + 1] || pa.data[i + 2] !== pb.data[i + 2]) {
            differs = true;
            break;
          }
        }
      }
      if (differs) differing.push(rows ? `row ${y + 1} column ${x + 1} "${rows[y][x]}"` : 'the picture');
    }
  }
  check(differing.length === 0, `${what} differs from Debian's font in ${differing.length} cells: ${differing.slice(0, 12).join(', ')}`);
}
check(JSON.stringify(cut.all.rows) === JSON.stringify(whole.all.rows), 'the two glyph screens hold different text');
check(cut.all.rows[0].join('').startsWith(' \u263A\u263B\u2665'), 'the glyph screen: ' + cut.all.rows[0].join(''));
await sameCells('the screen of every glyph', cut.all.png, whole.all.png, cut.all.rows);
check(JSON.stringify(cut.first.rows) === JSON.stringify(whole.first.rows), "vestro's two first screens differ in text");
await sameCells("vestro's first screen", cut.first.png, whole.first.png, cut.first.rows);
await sameCells("the start form's program buttons", cut.buttons, whole.buttons, null);

await browser.close();
await room.stop();
console.log(process.exitCode ? 'FAILED' : 'ok');
