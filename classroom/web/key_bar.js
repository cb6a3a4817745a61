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

  // The keys each program reads as themselves, wherever it reads keys; a
  // key the program takes for something else is never offered. aviorn reads
  // an extended key as 0 and its scan code, and its main loop takes the
  // code for a letter command (PgDn's is Q, the quit; Up's H, the help;
  // PgUp's I): only Tab and Enter, which its route picker and dialogs read,
  // do there what they say. vestro reads lines (no cursor keys); the menu
  // moves with Up and Down; review pages with every cursor key.
  const OFFERED = {
    aviorn: ['Tab', 'Enter'],
    vestro: ['Tab', 'Enter'],
    kaldr2: ['Escape', 'Up', 'Down', 'Left', 'Right', 'Enter'],
    menu: ['Escape', 'Up', 'Down', 'Enter'],
    review: ['Escape', 'Up', 'Down', 'Page Up', 'Page Down', 'Home', 'End'],
  };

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
      b.stopRepeat = stop;
      b.addEventListener('click', () => {
        if (repeated) { repeated = false; return; }
        press();
      });
      bar.appendChild(b);
    }
  }

  // Shows the keys of the program running now (none before one runs, or
  // for a program the bar does not know); a key held down stops repeating
  // when it goes.
  function offer(bar, program) {
    const keys = OFFERED[program] || [];
    for (const b of bar.querySelectorAll('button[data-key]')) {
      const shown = keys.includes(b.dataset.key);
      if (!shown && b.stopRepeat) b.stopRepeat();
      b.hidden = !shown;
    }
    bar.dataset.program = program || '';
  }

export { fill, offer, bytesOf, KEYS, OFFERED };
