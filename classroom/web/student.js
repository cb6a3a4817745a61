// The student's page: the form, then the chosen program in the terminal.
'use strict';
(function () {
  const form = document.getElementById('form');
  const message = document.getElementById('message');
  const start = document.getElementById('start');
  const session = document.getElementById('session');
  const status = document.getElementById('status');
  const printoutLink = document.getElementById('printouts');
  const codeRow = document.getElementById('code-row');
  const codeInput = document.getElementById('code');
  const encoder = new TextEncoder();
  const key = 'classroom-session';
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

  fetch('/api/class').then((r) => r.json()).then((c) => {
    if (c.code) {
      codeRow.hidden = false;
      codeRow.dataset.needed = 'yes';
      codeInput.disabled = false;
      codeInput.required = true;
    }
  }).catch(() => {});

  async function showTerminal() {
    start.hidden = true;
    session.hidden = false;
    if (!terminal) {
      terminal = await window.ClassroomTerminal.create(document.getElementById('screen-box'),
                                                       document.getElementById('screen'));
      terminal.term.onData((d) => send(encoder.encode(d)));
      terminal.term.onBinary((d) => send(Uint8Array.from(d, (ch) => ch.charCodeAt(0) & 255)));
    } else {
      terminal.term.reset();
    }
    terminal.fit();
    terminal.term.focus();
  }

  function send(bytes) {
    if (ws && ws.readyState === WebSocket.OPEN) ws.send(bytes);
  }

  function showForm(text) {
    session.hidden = true;
    start.hidden = false;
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
        showStatus(m.program);
        printoutLink.hidden = !m.printouts;
      } else if (m.type === 'program') {
        showStatus(m.name);
      } else if (m.type === 'printouts') {
        printoutLink.hidden = !m.count;
      } else if (m.type === 'ended') {
        ended = true;
        sessionStorage.removeItem(key);
        showForm(m.reason || 'Program ended.');
        status.textContent = '';
      }
    };
    ws.onclose = () => {
      ws = null;
      if (ended) return;
      // Lost without the program's end: the server keeps it for two minutes.
      if (!lostSince) lostSince = Date.now();
      if (Date.now() - lostSince > 120000) {
        sessionStorage.removeItem(key);
        showForm('The connection was lost and the program has ended.');
        return;
      }
      status.textContent = 'Connection lost: reconnecting...';
      setTimeout(connect, 2000);
    };
  }

  async function run(newToken) {
    token = newToken;
    ended = false;
    lostSince = 0;
    if (token) sessionStorage.setItem(key, token);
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
    if (answer.name) sessionStorage.setItem(nameKey, answer.name);
    codeRow.hidden = true;  // the cookie now stands for the code
    codeInput.disabled = true;
    await run(answer.session);
  });

  printoutLink.addEventListener('click', async (ev) => {
    ev.preventDefault();
    const r = await fetch('/api/printouts', { headers: token ? { 'X-Session': token } : {} });
    if (!r.ok) return;
    const blob = new Blob([await r.text()], { type: 'text/plain;charset=utf-8' });
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = 'printout.txt';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  });

  // Leaving the page ends the program: the closing handshake says so.
  window.addEventListener('pagehide', () => { if (ws) ws.close(1000); });

  // A program left by a lost connection is taken up again: this tab's own,
  // or (a tab opened anew) the one this browser's cookie names.
  const kept = sessionStorage.getItem(key);
  if (kept) {
    run(kept);
  } else {
    fetch('/api/resume').then((r) => r.json()).then((a) => { if (a.resume) run(null); }).catch(() => {});
  }
})();
