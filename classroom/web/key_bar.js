// The key bar: the keys a soft keyboard lacks, as buttons that send what
// xterm.js sends for the physical key, without taking the focus from the
// terminal (so a soft keyboard stays open).
  const ESC = '\x1b';
  // [label, accessible name, bytes in normal mode, bytes with application cursor keys]
  const KEYS = [
    ['Esc', 'Escape', ESC, ESC],
    ['Tab', 'Tab', '\t', '\t'],
    ['↑', 'Up', ESC + '[A', ESC + 'OA'],
    ['↓', 'Down', ESC + '[B', ESC + 'OB'],
    ['←', 'Left', ESC + '[D', ESC + 'OD'],
    ['→', 'Right', ESC + '[C', ESC + 'OC'],
    ['Enter', 'Enter', '\r', '\r'],
    ['PgUp', 'Page Up', ESC + '[5~', ESC + '[5~'],
    ['PgDn', 'Page Down', ESC + '[6~', ESC + '[6~'],
    ['Home', 'Home', ESC + '[H', ESC + 'OH'],
    ['End', 'End', ESC + '[F', ESC + 'OF'],
  ];

  const REPEAT_DELAY_MS = 500, REPEAT_MS = 100;

  function bytesOf(term, name) {
    const k = KEYS.find((x) => x[1] === name);
    return k && (term.modes.applicationCursorKeysMode ? k[3] : k[2]);
  }

  function fill(bar, getTerm) {
    for (const [label, name] of KEYS) {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = label;
      b.dataset.key = name;
      if (label !== name) b.setAttribute('aria-label', name);
      const press = () => {
        const term = getTerm();
        if (!term) return;
        const hadFocus = document.activeElement === term.textarea;
        term.input(bytesOf(term, name), true);
        if (hadFocus && document.activeElement !== term.textarea) term.focus();
      };
      // Pressing a button must not move the focus off the terminal. Held
      // down, a key repeats, as a keyboard's does; then its click sends
      // nothing more.
      let repeatTimer = 0, repeated = false;
      const stop = () => { clearTimeout(repeatTimer); repeatTimer = 0; };
      b.addEventListener('mousedown', (ev) => ev.preventDefault());
      b.addEventListener('pointerdown', (ev) => {
        ev.preventDefault();
        stop();
        repeated = false;
        const again = () => { repeated = true; press(); repeatTimer = setTimeout(again, REPEAT_MS); };
        repeatTimer = setTimeout(again, REPEAT_DELAY_MS);
      });
      for (const type of ['pointerup', 'pointercancel', 'pointerleave']) b.addEventListener(type, stop);
      b.addEventListener('click', () => {
        if (repeated) { repeated = false; return; }
        press();
      });
      bar.appendChild(b);
    }
  }

  export { fill, bytesOf, KEYS };
