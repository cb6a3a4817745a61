// The student's page: the form, then the chosen program in the terminal,
// with a key bar for touch screens and a Leave button.
import * as keyBarKeys from './key_bar.js';
import * as spoken from './spoken.js';
import * as terminals from './terminal.js';
  const form = document.getElementById('form');
  const message = document.getElementById('message');
  const start = document.getElementById('start');
  const session = document.getElementById('session');
  const status = document.getElementById('status');
  const printoutLink = document.getElementById('printouts');
  const codeRow = document.getElementById('code-row');
  const codeInput = document.getElementById('code');
  const keyBar = document.getElementById('keybar');
  const keysToggle = document.getElementById('keys-toggle');
  const leaveButton = document.getElementById('leave');
  const leaveDialog = document.getElementById('leave-dialog');
  const banner = document.getElementById('lesson-banner');
  const pauseLine = document.getElementById('pause-line');
  const messageLine = document.getElementById('message-line');
  const timerText = document.getElementById('timer');
  const encoder = new TextEncoder();
  const key = 'classroom-session';
  const keysKey = 'classroom-keys';
  let terminal = null;
  let ws = null;
  let token = null;
  let ended = false;
  let lostSince = 0;
  let terminalReady = false;
  let early = [];
  // The name the class knows this student by ("sam (2)" when a "sam" was
  // there first), before the program running now.
  const nameKey = 'classroom-name';
  const showStatus = (program) => {
    const you = sessionStorage.getItem(nameKey);
    status.textContent = you ? `${you}: ${program}` : program;
  };

  // What the page says when a program ends, for an end the server gives
  // no sentence for.
  const endings = {
    quit: 'The program ended.',
    fired: 'The program ended: the airline fired its manager.',
    'year completed': 'The program ended: the year is complete.',
    left: 'You left the program.',
    'ended by the teacher': 'The teacher ended the program.',
    'connection lost': 'The connection was lost and the program has ended.',
    'server stopped': 'The classroom was stopped and the program has ended.',
    idle: 'The program ended after two hours without a key.',
  };

  // The teacher's banner: a pause (with the latest message), a message
  // until the next one or until it is closed; the lesson's timer.
  const closedKey = 'classroom-closed-message';
  let messageShown = null, timerEnds = 0, timerTick = null;
  function drawBanner() {
    const paused = !pauseLine.hidden;
    const closed = messageShown && sessionStorage.getItem(closedKey) === `${messageShown.at} ${messageShown.text}`;
    messageLine.hidden = !messageShown || (closed && !paused);
    document.getElementById('message-close').hidden = paused;
    const was = banner.hidden;
    banner.hidden = pauseLine.hidden && messageLine.hidden;
    if (was !== banner.hidden && terminal) terminal.fit();
  }
  function showPaused(reason) {
    document.getElementById('pause-reason').textContent = reason;
    pauseLine.hidden = !reason;
    drawBanner();
  }
  function showMessage(m) {
    messageShown = m;
    if (m) {
      document.getElementById('message-at').textContent = m.at;
      document.getElementById('message-text').textContent = m.text;  // as typed, never as markup
    }
    drawBanner();
  }
  document.getElementById('message-close').addEventListener('click', () => {
    if (messageShown) sessionStorage.setItem(closedKey, `${messageShown.at} ${messageShown.text}`);
    drawBanner();
    if (terminal) terminal.term.focus();
  });
  function drawTimer() {
    const left = Math.max(0, Math.round((timerEnds - Date.now()) / 1000));
    timerText.classList.toggle('up', left === 0);
    timerText.textContent = left === 0 ? 'Time is up'
      : `${Math.floor(left / 60)}:${String(left % 60).padStart(2, '0')} left`;
    if (left === 0) { clearInterval(timerTick); timerTick = null; }
  }
  function showTimer(seconds) {
    clearInterval(timerTick);
    timerTick = null;
    timerText.hidden = seconds === null || seconds === undefined;
    if (timerText.hidden) return;
    timerEnds = Date.now() + seconds * 1000;
    drawTimer();
    if (seconds > 0) timerTick = setInterval(drawTimer, 250);
  }

  fetch('/api/class').then((r) => r.json()).then((c) => {
    if (c.joining === false) message.textContent = 'The class is closed to new students. Ask the teacher.';
    if (c.code) {
      codeRow.hidden = false;
      codeRow.dataset.needed = 'yes';
      codeInput.disabled = false;
      codeInput.required = true;
    }
  }).catch(() => {});

  // The key bar: shown on touch screens, and behind its toggle anywhere.
  const touch = navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches;
  function showKeys(on) {
    keyBar.hidden = !on;
    keysToggle.setAttribute('aria-pressed', on ? 'true' : 'false');
    if (terminal) terminal.fit();
  }
  keyBarKeys.fill(keyBar, () => terminal && terminal.term);
  keyBarKeys.offer(keyBar, '');
  const keptChoice = localStorage.getItem(keysKey);
  showKeys(keptChoice === null ? touch : keptChoice === 'on');
  for (const type of ['pointerdown', 'mousedown']) keysToggle.addEventListener(type, (ev) => ev.preventDefault());
  keysToggle.addEventListener('click', () => {
    const on = keyBar.hidden;
    localStorage.setItem(keysKey, on ? 'on' : 'off');
    showKeys(on);
  });

  async function showTerminal() {
    start.hidden = true;
    session.hidden = false;
    if (!terminal) {
      terminal = await terminals.create(document.getElementById('screen-box'),
                                        document.getElementById('screen'));
      terminal.term.onData((d) => sendKeys(encoder.encode(d)));
      terminal.term.onBinary((d) => sendKeys(Uint8Array.from(d, (ch) => ch.charCodeAt(0) & 255)));
      spoken.follow(terminal.term, document.getElementById('spoken'));
    } else {
      terminal.term.reset();
    }
    terminal.fit();
    terminal.term.focus();
  }

  function send(bytes) {
    if (ws && ws.readyState === WebSocket.OPEN) ws.send(bytes);
  }

  // A lone ESCAPE goes out on its own: what follows it within
  // ESCAPE_GAP_MS waits until then, so that the program never takes the two
  // for one key (ESCAPE and a letter typed together are Alt with the letter,
  // and an "é" straight after ESCAPE would be lost with it).
  const ESCAPE_GAP_MS = 40;
  let heldUntil = 0;
  let held = [];
  function sendKeys(bytes) {
    if (held.length) {
      held.push(bytes);
      return;
    }
    const wait = heldUntil - performance.now();
    if (wait > 0) {
      held.push(bytes);
      setTimeout(release, wait);
      return;
    }
    send(bytes);
    if (bytes.length === 1 && bytes[0] === 0x1b) heldUntil = performance.now() + ESCAPE_GAP_MS;
  }
  function release() {
    const queue = held;
    held = [];
    queue.forEach(sendKeys);
  }

  function forget() {
    sessionStorage.removeItem(key);
    sessionStorage.removeItem(nameKey);
  }

  function showForm(text) {
    document.body.classList.remove('lost');
    showPaused('');
    showTimer(null);
    session.hidden = true;
    start.hidden = false;
    status.textContent = '';
    message.textContent = text || '';
    form.querySelector('button').focus();
  }

  function connect() {
    const url = (location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/ws';
    ws = new WebSocket(url);
    ws.binaryType = 'arraybuffer';
    ws.onopen = () => { ws.send(token ? 'attach ' + token : 'attach'); };
    ws.onmessage = (ev) => {
      if (typeof ev.data !== 'string') {
        // The connection opens while the terminal is still being made.
        if (terminal && terminalReady) terminal.term.write(new Uint8Array(ev.data));
        else early.push(new Uint8Array(ev.data));
        return;
      }
      const m = JSON.parse(ev.data);
      if (m.type === 'started') {
        lostSince = 0;
        document.body.classList.remove('lost');
        showPaused('');  // told again at each attach while it lasts
        showStatus(m.program);
        keyBarKeys.offer(keyBar, m.program);
        printoutLink.hidden = !m.printouts;
      } else if (m.type === 'program') {
        showStatus(m.name);
        keyBarKeys.offer(keyBar, m.name);
      } else if (m.type === 'printouts') {
        printoutLink.hidden = !m.count;
      } else if (m.type === 'paused') {
        showPaused(m.reason);
      } else if (m.type === 'resumed') {
        showPaused('');
      } else if (m.type === 'message') {
        showMessage({ text: m.text, at: m.at });
      } else if (m.type === 'timer') {
        showTimer(m.seconds);
      } else if (m.type === 'ended') {
        ended = true;
        forget();
        if (leaveDialog.open) leaveDialog.close();
        showForm(m.reason || endings[m.how] || 'Program ended.');
      }
    };
    ws.onclose = () => {
      ws = null;
      if (ended) return;
      // Lost without the program's end: the server keeps it for two minutes.
      if (!lostSince) lostSince = Date.now();
      if (Date.now() - lostSince > 120000) {
        forget();
        showForm('The connection was lost and the program has ended.');
        return;
      }
      status.textContent = 'Connection lost: reconnecting...';
      document.body.classList.add('lost');  // the screen is frozen: dimmed, not only the top line
      setTimeout(connect, 2000);
    };
  }

  async function run(newToken, name) {
    token = newToken;
    ended = false;
    lostSince = 0;
    document.body.classList.remove('lost');
    if (token) sessionStorage.setItem(key, token);
    if (name) sessionStorage.setItem(nameKey, name);
    terminalReady = false;
    early = [];
    connect();
    await showTerminal();
    for (const bytes of early) terminal.term.write(bytes);
    early = [];
    terminalReady = true;
  }

  form.addEventListener('submit', async (ev) => {
    ev.preventDefault();
    const program = ev.submitter ? ev.submitter.value : 'menu';
    const body = new URLSearchParams();
    body.set('name', document.getElementById('name').value);
    body.set('program', program);
    if (!codeInput.disabled) body.set('code', codeInput.value);
    message.textContent = 'Starting ' + program + '...';
    let r;
    try {
      r = await fetch('/api/start', { method: 'POST', body, headers: { 'Content-Type': 'application/x-www-form-urlencoded' } });
    } catch (e) {
      message.textContent = 'The classroom cannot be reached.';
      return;
    }
    const answer = await r.json().catch(() => ({ error: 'The classroom gave no answer.' }));
    if (!r.ok) {
      message.textContent = answer.error;
      // A class code asked for again (the classroom was restarted, say).
      if (r.status === 403 && codeInput.disabled && codeRow.dataset.needed) {
        codeRow.hidden = false;
        codeInput.disabled = false;
      }
      return;
    }
    message.textContent = '';
    codeRow.hidden = true;  // the cookie now stands for the code
    codeInput.disabled = true;
    await run(answer.session, answer.name);
  });

  // Leaving on purpose ends the program at once; a reload or a closed tab
  // does not (the classroom keeps the program for this browser a while).
  leaveButton.addEventListener('click', () => leaveDialog.showModal());
  for (const b of leaveDialog.querySelectorAll('button')) b.addEventListener('click', () => leaveDialog.close(b.value));
  leaveDialog.addEventListener('close', () => {
    if (leaveDialog.returnValue === 'leave' && !ended) {
      if (ws && ws.readyState === WebSocket.OPEN) {
        const leaving = ws;
        leaving.send(JSON.stringify({ type: 'leave' }));
        // The classroom answers with the program's end; should it not, the
        // page closes the connection itself, which ends it too.
        setTimeout(() => {
          if (ended || ws !== leaving) return;
          ended = true;
          leaving.close(1000);
          forget();
          showForm(endings.left);
        }, 3000);
      } else {
        ended = true;
        forget();
        showForm(endings.left);
      }
    }
    leaveDialog.returnValue = '';
    if (!ended && terminal) terminal.term.focus();
  });

  printoutLink.addEventListener('click', async (ev) => {
    ev.preventDefault();
    const r = await fetch('/api/printouts', { headers: token ? { 'X-Session': token } : {} });
    if (!r.ok) return;
    const blob = new Blob([await r.text()], { type: 'text/plain;charset=utf-8' });
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    // The server's name for it: the student's, the program's and the time.
    const named = /filename="([^"]+)"/.exec(r.headers.get('Content-Disposition') || '');
    a.download = named ? named[1] : 'printout.txt';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  });

  // A program left by a reload or a lost connection is taken up again: this
  // tab's own, or (a tab opened anew) the one this browser's cookie names.
  const kept = sessionStorage.getItem(key);
  if (kept) {
    run(kept);
  } else {
    fetch('/api/resume').then((r) => r.json()).then((a) => { if (a.resume) run(null, a.name); }).catch(() => {});
  }
