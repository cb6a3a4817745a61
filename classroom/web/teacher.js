// The teacher's page: the grid of running programs, a live view of one,
// the day's sessions from the record, the airline game's table and the
// Collect and results downloads.
'use strict';
(function () {
  const message = document.getElementById('message');
  const grid = document.getElementById('grid');
  const empty = document.getElementById('empty');
  const tbody = document.querySelector('#aviorn tbody');
  const live = document.getElementById('live');
  let rows = [];
  let sortKey = 'student', sortUp = true, numeric = false;
  let terminal = null, liveSocket = null;

  async function signIn() {
    // The code comes in the address's fragment, which no server or proxy
    // sees; it is posted once, then a cookie stands for it.
    const code = decodeURIComponent(location.hash.slice(1));
    if (!code) return;
    history.replaceState(null, '', location.pathname);
    const body = new URLSearchParams();
    body.set('code', code);
    const r = await fetch('/api/teacher/login', { method: 'POST', body });
    if (!r.ok) message.textContent = 'That is not the teacher code.';
  }

  function number(text) {
    const v = parseFloat(String(text).replace(/[^0-9.+-]/g, ''));
    return Number.isNaN(v) ? -Infinity : v;
  }

  function drawTable() {
    const sorted = rows.slice().sort((a, b) => {
      const x = numeric ? number(a[sortKey]) : String(a[sortKey]);
      const y = numeric ? number(b[sortKey]) : String(b[sortKey]);
      const c = x < y ? -1 : x > y ? 1 : 0;
      return sortUp ? c : -c;
    });
    tbody.replaceChildren(...sorted.map((r) => {
      const tr = document.createElement('tr');
      for (const k of ['student', 'started', 'date', 'roi', 'profit', 'outcome']) {
        const td = document.createElement('td');
        td.textContent = r[k];
        if (k === 'roi' || k === 'profit') td.className = 'number';
        tr.appendChild(td);
      }
      return tr;
    }));
    for (const th of document.querySelectorAll('#aviorn th')) {
      th.setAttribute('aria-sort', (th.dataset.sort || th.dataset.key) === sortKey ? (sortUp ? 'ascending' : 'descending') : 'none');
    }
  }

  for (const th of document.querySelectorAll('#aviorn th')) {
    th.addEventListener('click', () => {
      const key = th.dataset.sort || th.dataset.key;  // the date sorts by its day of the year
      if (sortKey === key) sortUp = !sortUp; else { sortKey = key; sortUp = true; }
      numeric = th.hasAttribute('data-number');
      drawTable();
    });
  }

  function drawGrid(sessions) {
    empty.hidden = sessions.length > 0;
    grid.replaceChildren(...sessions.map((s) => {
      const card = document.createElement('button');
      card.type = 'button';
      card.className = 'card';
      card.dataset.id = s.id;
      const who = document.createElement('span');
      who.className = 'who';
      who.textContent = `${s.student}: ${s.program}`;
      card.appendChild(who);
      const pic = document.createElement('div');
      pic.innerHTML = s.snapshot;  // made by the server, every text escaped there
      card.appendChild(pic);
      card.addEventListener('click', () => openLive(s));
      return card;
    }));
  }

  // The day the page shows: "" today, "all", or YYYY-MM-DD.
  const daySelect = document.getElementById('day');
  let refreshTimer = null;
  const dayQuery = () => (daySelect.value ? '?day=' + encodeURIComponent(daySelect.value) : '');

  function drawDays(days, today) {
    const chosen = daySelect.value;
    const options = [['', 'Today'], ...days.filter((d) => d !== today).map((d) => [d, d]), ['all', 'All days']];
    if (options.map((o) => o[0]).join() === [...daySelect.options].map((o) => o.value).join()) return;
    daySelect.replaceChildren(...options.map(([value, text]) => new Option(text, value)));
    daySelect.value = options.some((o) => o[0] === chosen) ? chosen : '';
  }

  function drawRecord(sessions) {
    document.getElementById('no-sessions').hidden = sessions.length > 0;
    document.querySelector('#record tbody').replaceChildren(...sessions.map((s) => {
      const tr = document.createElement('tr');
      for (const text of [s.student, s.program, s.started, s.ended, s.running ? 'running' : s.how]) {
        const td = document.createElement('td');
        td.textContent = text;
        tr.appendChild(td);
      }
      return tr;
    }));
  }

  daySelect.addEventListener('change', () => {
    document.getElementById('collect').href = '/api/teacher/collect' + dayQuery();
    document.getElementById('results').href = '/api/teacher/results.csv' + dayQuery();
    clearTimeout(refreshTimer);
    refresh();
  });

  async function refresh() {
    try {
      const r = await fetch('/api/teacher/class' + dayQuery());
      if (r.status === 403) {
        message.textContent = "Open the teacher's address the classroom printed when it started (it ends in #code).";
        return;
      }
      const c = await r.json();
      message.textContent = '';
      drawGrid(c.sessions);
      drawDays(c.days, c.today);
      drawRecord(c.record);
      document.getElementById('disk-full').hidden = !c.diskFull;
      rows = c.aviorn;
      drawTable();
    } catch (e) {
      message.textContent = 'The classroom cannot be reached.';
    } finally {
      clearTimeout(refreshTimer);
      refreshTimer = setTimeout(refresh, 2000);
    }
  }

  async function openLive(s) {
    live.hidden = false;
    document.getElementById('live-title').textContent = `${s.student}: ${s.program} (live, read-only)`;
    if (!terminal) {
      terminal = await window.ClassroomTerminal.create(live.querySelector('#screen-box'), live.querySelector('#screen'),
                                                       { readOnly: true });
    }
    terminal.term.reset();
    terminal.fit();
    if (liveSocket) liveSocket.close();
    const ws = new WebSocket((location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/ws');
    liveSocket = ws;
    ws.binaryType = 'arraybuffer';
    ws.onopen = () => ws.send('watch ' + s.id);
    ws.onmessage = (ev) => {
      if (typeof ev.data !== 'string') terminal.term.write(new Uint8Array(ev.data));
      else if (JSON.parse(ev.data).type === 'ended') {
        document.getElementById('live-title').textContent = `${s.student}: ${s.program} (ended)`;
      }
    };
  }

  document.getElementById('live-close').addEventListener('click', () => {
    live.hidden = true;
    if (liveSocket) liveSocket.close();
    liveSocket = null;
  });

  signIn().then(refresh);
})();
