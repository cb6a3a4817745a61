// The 80x25 terminal both pages use: xterm.js with the DOM renderer, the PC
// text palette, the served DejaVu Sans Mono, scaled to its box, and blinking
// cells animated by the page. The screen's rows stay in the page as a list
// that screen readers read row by row; a frame that answers a key is drawn
// at once, the others in the next animation frame.
import { Terminal } from './xterm.js';
import { palette } from './palette.js';
  // The suite sends PC colours in ANSI order (PC 1 blue as ANSI 4, ...),
  // bright ones as colours 8-15; the build writes the PC's own shades for
  // them, in that order (palette.js).
  const theme = {
    background: '#000000', foreground: '#AAAAAA', cursor: '#AAAAAA', cursorAccent: '#000000',
    black: palette[0], red: palette[1], green: palette[2], yellow: palette[3], blue: palette[4],
    magenta: palette[5], cyan: palette[6], white: palette[7], brightBlack: palette[8], brightRed: palette[9],
    brightGreen: palette[10], brightYellow: palette[11], brightBlue: palette[12], brightMagenta: palette[13],
    brightCyan: palette[14], brightWhite: palette[15],
  };
  const COLS = 80, ROWS = 25;
  // The narrowest cell still read comfortably on a phone, in CSS pixels.
  const MIN_CELL_PX = 7;
  // Output this soon after a key is taken as its answer.
  const ANSWER_MS = 500;

  function cssColour(index) {
    if (index < 16) return palette[index];
    if (index < 232) {
      const v = [0, 95, 135, 175, 215, 255], n = index - 16;
      return `rgb(${v[Math.floor(n / 36)]},${v[Math.floor(n / 6) % 6]},${v[n % 6]})`;
    }
    const g = 8 + (index - 232) * 10;
    return `rgb(${g},${g},${g})`;
  }

  function background(cell) {
    if (cell.isInverse()) {
      if (cell.isFgDefault()) return theme.foreground;
      if (cell.isFgPalette()) return cssColour(cell.getFgColor());
      return '#' + cell.getFgColor().toString(16).padStart(6, '0');
    }
    if (cell.isBgDefault()) return theme.background;
    if (cell.isBgPalette()) return cssColour(cell.getBgColor());
    return '#' + cell.getBgColor().toString(16).padStart(6, '0');
  }

  // One clock blinks every terminal of the page, at about the rate of a PC
  // text screen: the class "blink-phase" on the terminal's mount, half the
  // time, shows the covers of blinking cells and hides the cursor. A timer,
  // not a running style animation: an animation keeps the browser drawing
  // frames without pause, and the messages of the connection (a key's
  // echo) then wait behind them.
  const BLINK_HALF_MS = 267;
  const blinking = new Set();
  let blinkTimer = 0;
  function blinkWith(mount) {
    blinking.add(mount);
    if (!blinkTimer) {
      blinkTimer = setInterval(() => {
        for (const m of blinking) {
          if (m.isConnected) m.classList.toggle('blink-phase');
          else blinking.delete(m);
        }
      }, BLINK_HALF_MS);
    }
  }

  // Blinking cells: per row, covers of the cell's background that show in
  // the blink phase. Only the rows just drawn are looked at.
  function blinkLayer(term, screen) {
    const layer = document.createElement('div');
    layer.className = 'blink-layer';
    layer.setAttribute('aria-hidden', 'true');
    screen.appendChild(layer);
    const shown = new Array(ROWS).fill('');
    const spans = Array.from({ length: ROWS }, () => []);
    const cell = term.buffer.active.getNullCell();
    function scanRow(y) {
      const buf = term.buffer.active;
      const line = buf.getLine(buf.viewportY + y);
      const runs = [];
      if (line) {
        let start = -1, bg = '';
        for (let x = 0; x <= COLS; x++) {
          const c = x < COLS ? line.getCell(x, cell) : null;
          const blinks = !!c && c.isBlink() !== 0;
          const b = blinks ? background(c) : '';
          if (start >= 0 && (!blinks || b !== bg)) {
            runs.push([start, x - start, bg]);
            start = -1;
          }
          if (blinks && start < 0) { start = x; bg = b; }
        }
      }
      const key = runs.join(';');
      if (key === shown[y]) return;
      shown[y] = key;
      for (const s of spans[y]) s.remove();
      spans[y] = runs.map(([x, n, b]) => {
        const s = document.createElement('span');
        s.style.cssText = `left:${x * 100 / COLS}%;top:${y * 100 / ROWS}%;width:${n * 100 / COLS}%;` +
                          `height:${100 / ROWS}%;background:${b}`;
        layer.appendChild(s);
        return s;
      });
    }
    term.onRender(({ start, end }) => { for (let y = start; y <= end && y < ROWS; y++) scanRow(y); });
  }

  // The DOM renderer's rows, offered to screen readers as a list of rows
  // (xterm.js hides them; its own screen-reader mode would announce every
  // character the program writes, the ticking counter included).
  function readableRows(mount) {
    const rows = mount.querySelector('.xterm-rows');
    if (!rows) return () => {};
    rows.removeAttribute('aria-hidden');
    rows.setAttribute('role', 'list');
    rows.setAttribute('aria-label', 'Screen');
    return () => {
      if (rows.getAttribute('aria-hidden')) rows.removeAttribute('aria-hidden');
      const first = rows.firstElementChild;
      if (first && first.getAttribute('role') === 'listitem') return;
      for (const row of rows.children) row.setAttribute('role', 'listitem');
    };
  }

  // Draws what the renderer has been asked to draw now, instead of in the
  // next animation frame. Reaches into xterm.js's render debouncer (the
  // version is pinned); without it the next frame draws, as before.
  function immediateDrawer(term) {
    const service = term._core && term._core._renderService;
    const debouncer = service && service._renderDebouncer;
    if (!debouncer || typeof debouncer._innerRefresh !== 'function' || !('_animationFrame' in debouncer)) {
      return () => false;
    }
    return () => {
      if (debouncer._animationFrame === undefined) return false;
      window.cancelAnimationFrame(debouncer._animationFrame);
      debouncer._innerRefresh();
      return true;
    };
  }

  // Text that a soft keyboard or an input method inserts (an input event,
  // not a key press) reaches the program once and in order.
  // - xterm.js sends inserted text itself, except while a key is held down
  //   (its keydown seen, no keyup yet): then the text, say an "é" typed
  //   straight after ESCAPE, would be lost. Whatever xterm.js did not send,
  //   during the event or for the key press it comes from, is sent here.
  // - A composition (an input method's, or a soft keyboard's word) is sent
  //   here when it ends, as the text it ends with. xterm.js's own handling
  //   reads its input box a moment later, which takes text inserted in
  //   between twice and out of order, or loses the composition when a key
  //   follows at once; it is kept out of it (the composition's events, and
  //   the keys of code 229 that an input method sends while composing).
  // - A deletion a soft keyboard makes in the input box is a Backspace.
  function textInsertion(term, mount) {
    let inEvent = false, sent = false, pressed = false, composing = false;
    const send = (text) => { if (!term.options.disableStdin) term.input(text, true); };
    term.attachCustomKeyEventHandler((ev) => !(composing || ev.isComposing || ev.keyCode === 229));
    term.onData(() => { if (inEvent) sent = true; });
    mount.addEventListener('keydown', () => { pressed = false; }, true);
    // The text of a key press, which xterm.js has sent already.
    mount.addEventListener('keypress', () => { pressed = true; }, true);

    const view = () => mount.querySelector('.composition-view');
    mount.addEventListener('compositionstart', (ev) => { ev.stopPropagation(); composing = true; }, true);
    mount.addEventListener('compositionupdate', (ev) => {
      ev.stopPropagation();
      const v = view();
      if (!v) return;
      const buf = term.buffer.active;
      const screen = mount.querySelector('.xterm-screen');
      const cw = screen.offsetWidth / COLS, ch = screen.offsetHeight / ROWS;
      v.textContent = ev.data;
      v.style.cssText = `left:${Math.min(buf.cursorX, COLS - 1) * cw}px;top:${buf.cursorY * ch}px;` +
                        `height:${ch}px;line-height:${ch}px;font-family:${term.options.fontFamily};` +
                        `font-size:${term.options.fontSize}px`;
      v.classList.add('active');
    }, true);
    mount.addEventListener('compositionend', (ev) => {
      ev.stopPropagation();
      composing = false;
      const v = view();
      if (v) { v.classList.remove('active'); v.textContent = ''; }
      if (ev.data) send(ev.data);
    }, true);

    mount.addEventListener('input', () => { inEvent = true; sent = false; }, true);
    mount.addEventListener('input', (ev) => {
      inEvent = false;
      const ofKeyPress = pressed;
      pressed = false;
      if (sent || ofKeyPress || ev.isComposing || composing) return;
      if (ev.inputType === 'insertText' && ev.data) send(ev.data);
      else if (ev.inputType === 'deleteContentBackward') send('\x7f');
    });
  }

  async function create(box, mount, options) {
    try { await document.fonts.load('20px "DejaVu Sans Mono"'); } catch (e) { /* the fallback font then */ }
    const term = new Terminal({
      cols: COLS, rows: ROWS, scrollback: 0, fontFamily: '"DejaVu Sans Mono", monospace', fontSize: 20,
      lineHeight: 1, letterSpacing: 0, theme, cursorBlink: false, cursorStyle: 'underline',
      disableStdin: !!(options && options.readOnly), allowProposedApi: false, drawBoldTextInBrightColors: false,
      minimumContrastRatio: 1, customGlyphs: true,
    });
    term.open(mount);
    const screen = mount.querySelector('.xterm-screen');
    blinkLayer(term, screen);
    blinkWith(mount);
    textInsertion(term, mount);
    const keepRowsReadable = readableRows(mount);
    keepRowsReadable();

    // Whether the program shows its cursor (DECTCEM): a hidden one is no
    // place to keep in view.
    let cursorShown = true;
    for (const [final, shown] of [['h', true], ['l', false]]) {
      term.parser.registerCsiHandler({ prefix: '?', final }, (params) => {
        if (params.some((p) => p === 25 || (Array.isArray(p) && p.includes(25)))) cursorShown = shown;
        return false;  // the terminal's own handling goes on
      });
    }

    let lastKeyAt = -Infinity;
    let lastDrawAt = -Infinity;
    term.onData(() => { lastKeyAt = performance.now(); });
    const drawNow = immediateDrawer(term);
    term.onRender(() => {
      lastDrawAt = performance.now();
      keepRowsReadable();
      if (performance.now() - lastKeyAt < ANSWER_MS) keepCursorInView();
    });
    // A frame answering a key is drawn as soon as it is parsed; so is one
    // after a quiet spell. Output in a stream is drawn once a frame.
    term.onWriteParsed(() => {
      const now = performance.now();
      if (now - lastKeyAt < ANSWER_MS || now - lastDrawAt > 16) drawNow();
    });

    // When the screen is larger than its box (a phone), the box scrolls and
    // follows the cursor after each key. Sizes are those of the last fit,
    // so that drawing an answer reads no layout.
    // A phone held sideways keeps the screen's last rows in view (aviorn's
    // ROI line and its commands) as long as the cursor is in view with them.
    let cellW = 0, cellH = 0, viewW = 0, viewH = 0, over = false, bottomFirst = false, lowest = 0;
    function keepCursorInView() {
      if (!over) return;
      const buf = term.buffer.active;
      const x = buf.cursorX * cellW, y = buf.cursorY * cellH;
      if (bottomFirst) box.scrollTop = cursorShown ? Math.min(y, lowest) : lowest;
      else if (y < box.scrollTop) box.scrollTop = y;
      else if (y + cellH > box.scrollTop + viewH) box.scrollTop = y + cellH - viewH;
      if (x < box.scrollLeft) box.scrollLeft = x;
      else if (x + cellW > box.scrollLeft + viewW) box.scrollLeft = x + cellW - viewW;
    }

    // Scaled to its box by whole font sizes, which keeps every row on
    // whole pixels (a CSS scale leaves seams between the rows):
    // - the whole screen in the box, as large as it fits;
    // - never a cell narrower than MIN_CELL_PX: the box then scrolls (a
    //   phone held upright);
    // - a phone held sideways: the screen fills the width and the box
    //   scrolls up and down, following the cursor.
    let fitting = false;
    function sideways() {
      return window.matchMedia('(orientation: landscape) and (pointer: coarse) and (max-height: 540px)').matches;
    }
    function fit() {
      const bw = box.clientWidth, bh = box.clientHeight;
      if (fitting || !bw || !bh || !screen.offsetWidth) return;
      fitting = true;
      const size = term.options.fontSize;
      const perW = screen.offsetWidth / size, perH = screen.offsetHeight / size;
      const byWidth = Math.floor(bw / perW), byHeight = Math.floor(bh / perH);
      const fillWidth = sideways();
      const smallest = Math.ceil(MIN_CELL_PX * COLS / perW);
      const next = Math.max(6, smallest, fillWidth ? byWidth : Math.min(byWidth, byHeight));
      if (next !== size) term.options.fontSize = next;
      requestAnimationFrame(() => {
        while (term.options.fontSize > Math.max(6, smallest) &&
               (screen.offsetWidth > bw || (!fillWidth && screen.offsetHeight > bh))) {
          term.options.fontSize -= 1;
        }
        over = screen.offsetWidth > bw || screen.offsetHeight > bh;
        cellW = screen.offsetWidth / COLS;
        cellH = screen.offsetHeight / ROWS;
        box.classList.toggle('scrolls', over);
        bottomFirst = fillWidth;
        viewW = box.clientWidth;
        viewH = box.clientHeight;
        lowest = Math.max(0, box.scrollHeight - viewH);
        mount.style.left = `${Math.max(0, Math.floor((bw - screen.offsetWidth) / 2))}px`;
        mount.style.top = `${Math.max(0, Math.floor((bh - screen.offsetHeight) / 2))}px`;
        fitting = false;
        keepCursorInView();
      });
    }
    window.addEventListener('resize', fit);
    if (window.visualViewport) window.visualViewport.addEventListener('resize', fit);
    new ResizeObserver(fit).observe(box);
    fit();
    return { term, fit, write: (bytes) => term.write(bytes) };
  }

  export { create };
