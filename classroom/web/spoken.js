// Polite announcements for screen readers of what the student's own keys
// changed on the screen: the rows that differ a moment after a key, leaving
// out the cells that keep changing by themselves (a ticking counter);
// blinking changes no text and is never announced.
  const COLS = 80, ROWS = 25;
  const SETTLE_MS = 300;       // the answer to a key is read this long after it
  const TICKING_MS = 2500;     // a cell that changed twice without a key this recently is ticking

  function follow(term, region) {
    const rowText = (y) => {
      const line = term.buffer.active.getLine(term.buffer.active.viewportY + y);
      return line ? line.translateToString(false).padEnd(COLS).slice(0, COLS) : ''.padEnd(COLS);
    };
    const current = Array.from({ length: ROWS }, (_, y) => rowText(y));
    // The last two times each cell changed with no key waiting for its answer.
    const changedAlone = new Float64Array(ROWS * COLS).fill(-Infinity);
    const changedAloneBefore = new Float64Array(ROWS * COLS).fill(-Infinity);
    let before = null;
    let timer = null;

    term.onData(() => {
      if (!before) before = current.slice();
      clearTimeout(timer);
      timer = setTimeout(speak, SETTLE_MS);
    });
    term.onRender(({ start, end }) => {
      const now = performance.now();
      for (let y = start; y <= end && y < ROWS; y++) {
        const text = rowText(y);
        const old = current[y];
        if (text === old) continue;
        current[y] = text;
        if (before) continue;
        for (let x = 0; x < COLS; x++) {
          if (text[x] === old[x]) continue;
          changedAloneBefore[y * COLS + x] = changedAlone[y * COLS + x];
          changedAlone[y * COLS + x] = now;
        }
      }
    });

    function speak() {
      timer = null;
      const now = performance.now();
      const lines = [];
      for (let y = 0; y < ROWS; y++) {
        let differs = false;
        for (let x = 0; x < COLS && !differs; x++) {
          differs = current[y][x] !== before[y][x] && now - changedAloneBefore[y * COLS + x] > TICKING_MS;
        }
        if (differs && current[y].trim()) lines.push(current[y].replace(/\s+/g, ' ').trim());
      }
      before = null;
      if (!lines.length) return;
      region.textContent = lines.join('\n');
    }
  }

  export { follow };
