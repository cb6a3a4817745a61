// The 80x25 terminal both pages use: xterm.js with the DOM renderer, the PC
// text palette, the served DejaVu Sans Mono, scaled to its box, and blinking
// cells animated by the page.
'use strict';
(function () {
  // The suite sends PC colours in ANSI order (PC 1 blue as ANSI 4, ...),
  // bright ones as colours 8-15; the build puts the PC's own shades for them,
  // in that order, before this file (ClassroomPalette).
  const palette = ClassroomPalette;
  const theme = {
    background: '#000000', foreground: '#AAAAAA', cursor: '#AAAAAA', cursorAccent: '#000000',
    black: palette[0], red: palette[1], green: palette[2], yellow: palette[3], blue: palette[4],
    magenta: palette[5], cyan: palette[6], white: palette[7], brightBlack: palette[8], brightRed: palette[9],
    brightGreen: palette[10], brightYellow: palette[11], brightBlue: palette[12], brightMagenta: palette[13],
    brightCyan: palette[14], brightWhite: palette[15],
  };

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

  async function create(box, mount, options) {
    try { await document.fonts.load('20px "DejaVu Sans Mono"'); } catch (e) { /* the fallback font then */ }
    const term = new window.Terminal({
      cols: 80, rows: 25, scrollback: 0, fontFamily: '"DejaVu Sans Mono", monospace', fontSize: 20,
      lineHeight: 1, letterSpacing: 0, theme, cursorBlink: true, cursorStyle: 'underline',
      disableStdin: !!(options && options.readOnly), allowProposedApi: false, drawBoldTextInBrightColors: false,
      minimumContrastRatio: 1, customGlyphs: true,
    });
    term.open(mount);
    const screen = mount.querySelector('.xterm-screen');
    const layer = document.createElement('div');
    layer.className = 'blink-layer';
    screen.appendChild(layer);

    let shownRuns = '';
    let pending = false;
    function scanBlink() {
      pending = false;
      const buf = term.buffer.active;
      const runs = [];
      const cell = buf.getNullCell();
      for (let y = 0; y < 25; y++) {
        const line = buf.getLine(buf.viewportY + y);
        if (!line) continue;
        let start = -1, bg = '';
        for (let x = 0; x <= 80; x++) {
          const c = x < 80 ? line.getCell(x, cell) : null;
          const blinking = c && c.isBlink();
          const b = blinking ? background(c) : '';
          if (start >= 0 && (!blinking || b !== bg)) {
            runs.push([y, start, x - start, bg]);
            start = -1;
          }
          if (blinking && start < 0) { start = x; bg = b; }
        }
      }
      const key = runs.map((r) => r.join(',')).join(';');
      if (key === shownRuns) return;
      shownRuns = key;
      layer.replaceChildren(...runs.map(([y, x, n, b]) => {
        const s = document.createElement('span');
        s.style.cssText = `left:${x * 1.25}%;top:${y * 4}%;width:${n * 1.25}%;height:4%;background:${b}`;
        return s;
      }));
    }
    term.onWriteParsed(() => {
      if (!pending) { pending = true; requestAnimationFrame(scanBlink); }
    });

    // Scaled to its box by whole font sizes, which keeps every row on
    // whole pixels (a CSS scale leaves seams between the rows).
    let fitting = false;
    function fit() {
      const bw = box.clientWidth, bh = box.clientHeight;
      if (fitting || !bw || !bh || !screen.offsetWidth) return;
      fitting = true;
      const size = term.options.fontSize;
      const next = Math.max(6, Math.floor(size * Math.min(bw / screen.offsetWidth, bh / screen.offsetHeight)));
      if (next !== size) term.options.fontSize = next;
      requestAnimationFrame(() => {
        while (term.options.fontSize > 6 && (screen.offsetWidth > bw || screen.offsetHeight > bh)) {
          term.options.fontSize -= 1;
        }
        mount.style.left = `${Math.max(0, Math.floor((bw - screen.offsetWidth) / 2))}px`;
        mount.style.top = `${Math.max(0, Math.floor((bh - screen.offsetHeight) / 2))}px`;
        fitting = false;
      });
    }
    window.addEventListener('resize', fit);
    new ResizeObserver(fit).observe(box);
    fit();
    return { term, fit, write: (bytes) => term.write(bytes) };
  }

  window.ClassroomTerminal = { create };
})();
