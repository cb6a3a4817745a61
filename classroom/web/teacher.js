// The teacher's page: the join box, the grid of running programs (sorted,
// filtered, updated in place), a live view of one, the day's sessions from
// the record with their recordings, the airline game's table and charts,
// and the Collect and results downloads.
import * as chart from './chart.js';
import { compareNames, nameHas } from './names.js';
import * as replay from './replay.js';
import * as terminals from './terminal.js';
  const message = document.getElementById('message');
  const grid = document.getElementById('grid');
  const empty = document.getElementById('empty');
  const filter = document.getElementById('filter');
  const tbody = document.querySelector('#aviorn tbody');
  const sessionsBody = document.querySelector('#record tbody');
  const live = document.getElementById('live');
  const liveTitle = document.getElementById('live-title');
  const chartOnly = document.getElementById('chart-only');
  let rows = [];
  let sortKey = 'student', sortUp = true, numeric = false;
  let gridSort = 'name';
  let cards = new Map();  // session id -> {card, who, pic, data, snapshot}
  let lastSessions = [];
  let fetchedAt = Date.now();
  let terminal = null, liveSocket = null, liveFrom = null;
  let series = [], seriesText = '';

  // The printed teacher's address carries a one-time key in its fragment,
  // which no server or proxy sees; it is posted once, then a cookie stands
  // for it (and outlasts a restart of the classroom). Pasted into a tab
  // already open, the address signs in too (hashchange).
  const signInForm = document.getElementById('sign-in');
  const signInWhy = document.getElementById('sign-in-why');
  async function signIn() {
    const hash = decodeURIComponent(location.hash.slice(1));
    if (!hash) return;
    history.replaceState(null, '', location.pathname);
    if (!hash.startsWith('key=')) return;
    const body = new URLSearchParams();
    body.set('key', hash.slice(4));
    await postSignIn(body);
  }
  async function postSignIn(body) {
    let r;
    try {
      r = await fetch('/api/teacher/login', { method: 'POST', body });
    } catch (e) {
      signInWhy.textContent = 'The classroom cannot be reached.';
      return false;
    }
    const a = await r.json().catch(() => ({}));
    if (!r.ok) {
      signedOut(a.error || 'That is not the teacher code.');
      return false;
    }
    signInForm.hidden = true;
    document.body.classList.remove('signed-out');
    return true;
  }
  // Signed out: the class is cleared from the page, which says how to sign in.
  function signedOut(why) {
    document.body.classList.add('signed-out');
    signInForm.hidden = false;
    signInWhy.textContent = why;
    message.textContent = '';
    drawGrid([]);
    drawRecord([], []);
    rows = [];
    drawTable();
  }
  signInForm.addEventListener('submit', async (ev) => {
    ev.preventDefault();
    const body = new URLSearchParams();
    body.set('code', document.getElementById('sign-in-code').value);
    if (await postSignIn(body)) {
      document.getElementById('sign-in-code').value = '';
      showJoin().catch(() => {});
      refresh();
    }
  });
  window.addEventListener('hashchange', () => {
    signIn().then(() => { showJoin().catch(() => {}); refresh(); });
  });

  // The join box: the addresses a student can type, the class code, a QR
  // code of the first address.
  async function showJoin() {
    const r = await fetch('/api/teacher/join');
    if (!r.ok) return;
    const j = await r.json();
    document.getElementById('join-addresses').replaceChildren(...j.addresses.map((a) => {
      const li = document.createElement('li');
      li.textContent = a;
      return li;
    }));
    document.getElementById('join-code').textContent = j.code;
    document.getElementById('join-code-row').hidden = !j.code;
    document.getElementById('join-qr').innerHTML = j.qr;  // drawn by the server from the address alone
  }

  document.getElementById('join-toggle').addEventListener('click', (ev) => {
    const open = ev.currentTarget.getAttribute('aria-expanded') === 'true';
    ev.currentTarget.setAttribute('aria-expanded', String(!open));
    ev.currentTarget.textContent = open ? 'Show how to join' : 'Hide';
    document.getElementById('join').classList.toggle('folded', open);
  });

  function number(text) {
    const v = parseFloat(String(text).replace(/[^0-9.+-]/g, ''));
    return Number.isNaN(v) ? -Infinity : v;
  }

  function drawTable() {
    const sorted = rows.slice().sort((a, b) => {
      if (sortKey === 'student') return (sortUp ? 1 : -1) * compareNames(a.student, b.student);
      const x = numeric ? number(a[sortKey]) : String(a[sortKey]);
      const y = numeric ? number(b[sortKey]) : String(b[sortKey]);
      const c = x < y ? -1 : x > y ? 1 : 0;
      return sortUp ? c : -c;
    });
    tbody.replaceChildren(...sorted.map((r) => {
      const tr = document.createElement('tr');
      for (const k of ['student', 'started', 'date', 'roi', 'profit', 'outcome', 'roundLabel']) {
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
    th.querySelector('button').addEventListener('click', () => {
      const key = th.dataset.sort || th.dataset.key;  // the date sorts by its day of the year
      if (sortKey === key) sortUp = !sortUp; else { sortKey = key; sortUp = true; }
      numeric = th.hasAttribute('data-number');
      drawTable();
    });
  }

  function duration(seconds) {
    const m = Math.floor(seconds / 60);
    if (m < 1) return 'under a minute';
    if (m < 60) return `${m} min`;
    return `${Math.floor(m / 60)} h ${String(m % 60).padStart(2, '0')} min`;
  }

  function cardText(s) {
    const ran = s.seconds + Math.floor((Date.now() - fetchedAt) / 1000);
    return `${s.student}: ${s.program}, ${duration(ran)}`;
  }

  // A card: who, the program and where it stands beside the picture. Its
  // name is short (name, program, status); the screen's text describes it.
  function makeCard(s) {
    const card = document.createElement('button');
    card.type = 'button';
    card.className = 'card';
    card.dataset.id = s.id;
    const facts = document.createElement('span');
    facts.className = 'facts';
    const who = document.createElement('span');
    who.className = 'who';
    const where = document.createElement('span');
    where.className = 'where';
    facts.append(who, where);
    const pic = document.createElement('div');
    pic.className = 'pic';
    pic.id = 'pic-' + s.id;
    card.setAttribute('aria-describedby', pic.id);
    card.append(facts, pic);
    const entry = { card, who, where, pic, data: s, snapshot: '' };
    card.addEventListener('click', () => openLive(entry.data, card));
    return entry;
  }

  // The grid is changed in place: a card keeps its element (and the focus)
  // as long as its program runs; only what changed is written.
  function drawGrid(sessions) {
    lastSessions = sessions;
    const order = sessions.filter((s) => nameHas(s.student, filter.value));
    if (gridSort === 'name') order.sort((a, b) => compareNames(a.student, b.student) || a.seconds - b.seconds);
    else order.sort((a, b) => b.seconds - a.seconds || compareNames(a.student, b.student));
    const keep = new Set(order.map((s) => s.id));
    // A focused card whose program ended hands the focus to its neighbour.
    let lostAt = -1;
    for (const [id, e] of cards) {
      if (keep.has(id)) continue;
      if (document.activeElement === e.card) lostAt = Array.prototype.indexOf.call(grid.children, e.card);
      e.card.remove();
      cards.delete(id);
    }
    const focused = document.activeElement;
    let at = grid.firstElementChild;
    for (const s of order) {
      let e = cards.get(s.id);
      if (!e) { e = makeCard(s); cards.set(s.id, e); }
      e.data = s;
      const text = cardText(s);
      if (e.who.textContent !== text) e.who.textContent = text;
      const status = s.status || '';
      if (e.where.textContent !== status) e.where.textContent = status;
      const name = [s.student, s.program, status].filter(Boolean).join(', ');
      if (e.card.getAttribute('aria-label') !== name) e.card.setAttribute('aria-label', name);
      e.card.classList.toggle('waits', status === 'paused' || status.startsWith('stopped at day'));
      if (e.snapshot !== s.snapshot) {
        e.pic.innerHTML = s.snapshot;  // made by the server, every text escaped there
        e.snapshot = s.snapshot;
      }
      if (at === e.card) at = at.nextElementSibling;
      else grid.insertBefore(e.card, at);
    }
    if (focused && focused.classList && focused.classList.contains('card') && focused.isConnected &&
        document.activeElement !== focused) {
      focused.focus({ preventScroll: true });
    }
    if (lostAt >= 0) {
      const next = grid.children[Math.min(lostAt, grid.children.length - 1)];
      (next || document.getElementById('grid-title')).focus({ preventScroll: true });
    }
    empty.hidden = sessions.length > 0;
    empty.textContent = sessions.length && !order.length ? 'No running program matches.' : 'No student is running a program.';
    if (sessions.length && !order.length) empty.hidden = false;
  }

  for (const b of document.querySelectorAll('button.sort')) {
    b.addEventListener('click', () => {
      gridSort = b.dataset.sort;
      for (const o of document.querySelectorAll('button.sort')) o.setAttribute('aria-pressed', String(o === b));
      drawGrid(lastSessions);
    });
  }
  filter.addEventListener('input', () => drawGrid(lastSessions));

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

  // The day's sessions, running or ended: how each ended (or what runs
  // now), and its recording to replay or download.
  // A running aviorn whose game has ended (it waits at its last key) shows
  // that ending.
  // The sessions table: in order of start until the teacher sorts it by a
  // column (again: the other way).
  let recordKey = null, recordUp = true, lastRecord = [[], []];
  for (const th of document.querySelectorAll('#record th[data-key]')) {
    th.querySelector('button').addEventListener('click', () => {
      if (recordKey === th.dataset.key) recordUp = !recordUp; else { recordKey = th.dataset.key; recordUp = true; }
      drawRecord(...lastRecord);
    });
  }

  function drawRecord(list, games) {
    lastRecord = [list, games];
    const gameEnded = new Map();
    for (const g of games || []) {
      if (g.running) gameEnded.set(g.session, ['fired', 'year completed', 'quit'].includes(g.outcome) ? g.outcome : null);
    }
    document.getElementById('no-sessions').hidden = list.length > 0;
    // The table is drawn anew: a focused button of it gets its focus back.
    const active = document.activeElement;
    const focused = active && sessionsBody.contains(active) ? `${active.dataset.action} ${active.dataset.id}` : null;
    const howOf = (s) => {
      const now = cards.get(s.id);
      const running = now ? now.data.program : s.program;
      const ended = running === 'aviorn' && gameEnded.get(s.id);
      return !s.running ? s.how : ended ? `${ended} (at its last key)` : `running ${running}`;
    };
    const ordered = recordKey === null ? list : list.slice().sort((a, b) => {
      const c = recordKey === 'student' ? compareNames(a.student, b.student)
        : recordKey === 'how' ? howOf(a).localeCompare(howOf(b))
          : String(a[recordKey] || '').localeCompare(String(b[recordKey] || ''));
      return recordUp ? c : -c;
    });
    for (const th of document.querySelectorAll('#record th[data-key]')) {
      th.setAttribute('aria-sort', th.dataset.key === recordKey ? (recordUp ? 'ascending' : 'descending') : 'none');
    }
    sessionsBody.replaceChildren(...ordered.map((s) => {
      const tr = document.createElement('tr');
      const now = cards.get(s.id);
      const how = howOf(s);
      for (const text of [s.student, s.program, s.started, s.ended, how]) {
        const td = document.createElement('td');
        td.textContent = text;
        tr.appendChild(td);
      }
      const td = document.createElement('td');
      td.className = 'recording';
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = 'Replay';
      b.dataset.action = 'replay';
      b.dataset.id = s.id;
      b.setAttribute('aria-label', `Replay ${s.student} (${s.program})`);
      b.addEventListener('click', () => replay.open(s, b));
      const a = document.createElement('a');
      a.href = '/api/teacher/cast?session=' + encodeURIComponent(s.id);
      a.setAttribute('download', '');
      a.textContent = 'Download';
      a.dataset.action = 'download';
      a.dataset.id = s.id;
      a.setAttribute('aria-label', `Download the recording of ${s.student} (${s.program})`);
      td.append(b, ' ', a);
      if (s.running) {
        const end = document.createElement('button');
        end.type = 'button';
        end.textContent = 'End';
        end.dataset.action = 'end';
        end.dataset.id = s.id;
        end.setAttribute('aria-label', `End the program of ${s.student} (${s.program})`);
        end.addEventListener('click', () => endSession(s));
        td.append(' ', end);
        // Several programs from one address (one machine, or one school
        // router): the teacher ends them all at once.
        const address = now && now.data.address;
        if (address && [...cards.values()].filter((c) => c.data.address === address).length > 1) {
          const all = document.createElement('button');
          all.type = 'button';
          all.textContent = 'End all from this address';
          all.dataset.action = 'end-address';
          all.dataset.id = s.id;
          all.setAttribute('aria-label', `End all from this address (${address})`);
          all.addEventListener('click', () => endAddress(address));
          td.append(' ', all);
        }
      }
      tr.appendChild(td);
      const round = document.createElement('td');
      round.textContent = s.roundLabel || '';
      tr.appendChild(round);
      return tr;
    }));
    if (focused) {
      const again = [...sessionsBody.querySelectorAll('[data-action]')]
        .find((e) => `${e.dataset.action} ${e.dataset.id}` === focused);
      if (again) again.focus({ preventScroll: true });
    }
  }

  async function endSession(s) {
    if (!window.confirm(`End the program of ${s.student} (${s.program}) now?`)) return;
    const body = new URLSearchParams();
    body.set('session', s.id);
    const r = await fetch('/api/teacher/end', { method: 'POST', body });
    if (!r.ok) message.textContent = `The program of ${s.student} could not be ended.`;
  }

  async function endAddress(address) {
    const count = [...cards.values()].filter((c) => c.data.address === address).length;
    if (!window.confirm(`End all ${count} programs from the address ${address} now?`)) return;
    const body = new URLSearchParams();
    body.set('address', address);
    const r = await fetch('/api/teacher/end-address', { method: 'POST', body });
    if (!r.ok) message.textContent = `The programs from ${address} could not be ended.`;
  }

  daySelect.addEventListener('change', () => {
    document.getElementById('collect').href = '/api/teacher/collect' + dayQuery();
    document.getElementById('results').href = '/api/teacher/results.csv' + dayQuery();
    clearTimeout(refreshTimer);
    refresh();
  });

  function drawCharts() {
    const only = chartOnly.value;
    chart.draw(document.getElementById('chart-roi'), series, 'roi', only, '%');
    chart.draw(document.getElementById('chart-profit'), series, 'profit', only, '');
  }

  function showSeries(list) {
    const text = JSON.stringify(list);
    if (text === seriesText) return;
    seriesText = text;
    // A session that began aviorn again after "q" has a line per game.
    const games = new Map();
    for (const s of list) games.set(s.session, (games.get(s.session) || 0) + 1);
    series = list.map((s) => ({ ...s, key: `${s.session}/${s.game || 1}`,
                                 name: games.get(s.session) > 1 ? `${s.name} (game ${s.game})` : s.name }));
    list = series;
    const chosen = chartOnly.value;
    chartOnly.replaceChildren(new Option('every game', ''), ...list.map((s) => new Option(s.name, s.key)));
    chartOnly.value = list.some((s) => s.key === chosen) ? chosen : '';
    drawCharts();
  }
  chartOnly.addEventListener('change', drawCharts);

  // Several servers sharing one record: the record out of reach, and the
  // servers that stopped (their sessions read "server stopped").
  function showServers(since, stopped) {
    const unreachable = document.getElementById('record-unreachable');
    unreachable.hidden = !since;
    unreachable.textContent = since ? `The shared record cannot be reached since ${since}: what happens meanwhile is written when it answers again.` : '';
    const gone = document.getElementById('servers-stopped');
    gone.hidden = stopped.length === 0;
    gone.textContent = stopped.length === 0 ? ''
      : `${stopped.length === 1 ? 'The server' : 'The servers'} ${stopped.join(', ')} stopped: ${stopped.length === 1 ? 'its' : 'their'} programs ended ("server stopped").`;
  }

  async function getJson(url) {
    const r = await fetch(url);
    if (r.status === 403) throw new Error('teacher');
    if (!r.ok) return null;
    return r.json();
  }

  async function refresh() {
    try {
      const c = await getJson('/api/teacher/class' + dayQuery());
      message.textContent = '';
      if (document.body.classList.contains('away')) {
        // Back after a stop or a restart: the class as it is now.
        document.body.classList.remove('away');
        showJoin().catch(() => {});
      }
      if (document.body.classList.contains('signed-out')) {
        document.body.classList.remove('signed-out');
        signInForm.hidden = true;
      }
      fetchedAt = Date.now();
      const l = await getJson('/api/teacher/lesson');
      if (l) showLesson(l);
      // While the shared record cannot be reached, its tables and charts stay as last read.
      const recordRead = c && !c.recordUnreachableSince;
      if (c) {
        drawGrid(c.sessions);
        if (recordRead) {
          drawDays(c.days, c.today);
          drawRecord(c.record.filter(inRound), c.aviorn);
        }
        document.getElementById('disk-full').hidden = !c.diskFull;
        document.getElementById('sandbox-off').hidden = !c.sandboxOff;
        document.getElementById('sandbox-why').textContent = c.sandboxOff || '';
        showServers(c.recordUnreachableSince || '', c.stoppedServers || []);
        if (recordRead) {
          rows = c.aviorn.filter(inRound);
          drawTable();
        }
      }
      const s = recordRead ? await getJson('/api/teacher/series' + dayQuery()) : null;
      if (s) showSeries(s.filter(inRound));
      drawPrintTitle();
    } catch (e) {
      if (e.message === 'teacher') {
        if (!document.body.classList.contains('signed-out')) signedOut('You are not signed in.');
      } else {
        document.body.classList.add('away');
        message.textContent = 'The classroom is not answering (stopped, or starting again): ' +
          'this page shows the class again as soon as it is back.';
      }
    } finally {
      clearTimeout(refreshTimer);
      refreshTimer = setTimeout(refresh, 2000);
    }
  }

  // The Lesson bar: rounds, pause and resume, the stop-at day, a message,
  // the timer, joining, ending all; and the round the debrief shows.
  const lessonState = document.getElementById('lesson-state');
  const lessonError = document.getElementById('lesson-error');
  const roundSelect = document.getElementById('round');
  const timerLeft = document.getElementById('timer-left');
  let lesson = null, timerEnds = 0, roundChosen = false;

  function inRound(r) {
    const v = roundSelect.value;
    if (v === 'all') return true;
    const want = v === 'current' ? (lesson ? lesson.round : 0) : Number(v);
    return (r.round || 0) === want;
  }
  function roundName() {
    const o = roundSelect.selectedOptions[0];
    return o ? o.textContent : '';
  }

  function drawRounds(l) {
    const options = [['all', 'All rounds']];
    if (l.round > 0) options.unshift(['current', `Current round (${l.label})`]);
    for (const r of l.rounds) options.push([String(r.number), r.label]);
    const chosen = roundSelect.value;
    if (options.map((o) => o.join(':')).join() !== [...roundSelect.options].map((o) => `${o.value}:${o.textContent}`).join()) {
      roundSelect.replaceChildren(...options.map(([value, text]) => new Option(text, value)));
    }
    // The current round by default.
    roundSelect.value = roundChosen && options.some((o) => o[0] === chosen) ? chosen : options[0][0];
  }

  function drawTimer() {
    if (!lesson || !lesson.timer) { timerLeft.textContent = ''; timerLeft.classList.remove('up'); return; }
    const left = Math.max(0, Math.round((timerEnds - Date.now()) / 1000));
    timerLeft.classList.toggle('up', left === 0);
    timerLeft.textContent = left === 0 ? 'Time is up' : `${Math.floor(left / 60)}:${String(left % 60).padStart(2, '0')} left`;
  }
  setInterval(drawTimer, 250);

  function showLesson(l) {
    lesson = l;
    const parts = [l.round > 0 ? l.label : 'No round yet'];
    parts.push(l.paused ? 'the class is paused' : 'running');
    if (l.stopAt) parts.push(`aviorn games stop at day ${l.stopAt}`);
    parts.push(l.joining ? 'joining open' : 'joining closed');
    const said = parts.join(' · ');
    if (lessonState.textContent !== said) lessonState.textContent = said;  // announced when it changes only
    document.getElementById('joining').textContent = l.joining ? 'Close joining' : 'Open joining';
    document.getElementById('join-closed').hidden = l.joining;
    if (l.timer) timerEnds = Date.now() + l.timer.seconds * 1000;
    drawTimer();
    drawRounds(l);
    document.getElementById('messages').replaceChildren(...l.messages.map((m) => {
      const li = document.createElement('li');
      li.textContent = `${m.at} ${m.text}`;  // as typed, never as markup
      return li;
    }));
  }

  function drawPrintTitle() {
    const today = new Date().toLocaleDateString(undefined, { year: 'numeric', month: 'long', day: 'numeric' });
    document.getElementById('print-title').textContent = `Debrief: ${roundName()}, ${today}`;
  }

  async function act(path, fields, done) {
    lessonError.textContent = '';
    const body = new URLSearchParams(fields || {});
    let r;
    try {
      r = await fetch('/api/teacher/' + path, { method: 'POST', body });
    } catch (e) {
      lessonError.textContent = 'The classroom cannot be reached.';
      return;
    }
    const a = await r.json().catch(() => ({}));
    if (!r.ok) { lessonError.textContent = a.error || 'That did not work.'; return; }
    if (a.lesson) showLesson(a.lesson);
    if (done) done(a);
    clearTimeout(refreshTimer);
    refresh();
  }

  roundSelect.addEventListener('change', () => { roundChosen = true; clearTimeout(refreshTimer); refresh(); });
  document.getElementById('round-form').addEventListener('submit', (ev) => {
    ev.preventDefault();
    const input = document.getElementById('round-label');
    act('round', { label: input.value }, () => { input.value = ''; roundChosen = false; });
  });
  document.getElementById('pause').addEventListener('click', () => act('pause'));
  document.getElementById('resume').addEventListener('click', () => act('resume'));
  document.getElementById('stop-form').addEventListener('submit', (ev) => {
    ev.preventDefault();
    act('stop-at', { day: document.getElementById('stop-day').value });
  });
  document.getElementById('message-form').addEventListener('submit', (ev) => {
    ev.preventDefault();
    const input = document.getElementById('message-text');
    act('message', { text: input.value }, () => { input.value = ''; });
  });
  document.getElementById('timer-form').addEventListener('submit', (ev) => {
    ev.preventDefault();
    act('timer', { minutes: document.getElementById('timer-minutes').value,
                   pause: document.getElementById('timer-pause').checked ? '1' : '0' });
  });
  document.getElementById('timer-clear').addEventListener('click', () => act('timer', { minutes: '0' }));
  document.getElementById('joining').addEventListener('click', () => act('joining', { open: lesson && lesson.joining ? '0' : '1' }));
  document.getElementById('end-all').addEventListener('click', () => {
    if (!window.confirm('End every running program of the class now?')) return;
    act('end-all');
  });
  window.addEventListener('beforeprint', drawPrintTitle);

  async function openLive(s, from) {
    liveFrom = from || null;
    live.hidden = false;
    let program = s.program;
    const name = s.student;
    liveTitle.textContent = `${name}: ${program} (live, read-only)`;
    document.getElementById('live-close').focus();
    if (!terminal) {
      terminal = await terminals.create(live.querySelector('#screen-box'), live.querySelector('#screen'),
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
      if (typeof ev.data !== 'string') { terminal.term.write(new Uint8Array(ev.data)); return; }
      const m = JSON.parse(ev.data);
      if (m.type === 'program') {
        program = m.name;
        liveTitle.textContent = `${name}: ${program} (live, read-only)`;
      } else if (m.type === 'ended') {
        liveTitle.textContent = `${name}: ${program} (ended${m.how ? ': ' + m.how : ''})`;
      }
    };
  }

  function closeLive() {
    live.hidden = true;
    if (liveSocket) liveSocket.close();
    liveSocket = null;
    // Back to the card it was opened from, when that program still runs.
    const card = liveFrom && liveFrom.dataset ? cards.get(liveFrom.dataset.id) : null;
    if (card) card.card.focus();
    liveFrom = null;
  }

  document.getElementById('live-close').addEventListener('click', closeLive);
  document.addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape' && !live.hidden) { ev.preventDefault(); closeLive(); }
  });

  signIn().then(() => { showJoin().catch(() => {}); refresh(); });
