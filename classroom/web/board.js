// The board for the projector: the current round's airline games ranked
// by ROI to date, with the ROI chart, renewed every 2 seconds. Hide names
// shows "Student 1" to "Student N" in the order the games began.
import * as chart from './chart.js';
  const body = document.querySelector('#ranking tbody');
  const state = document.getElementById('board-state');
  const note = document.getElementById('board-message');
  const hide = document.getElementById('hide-names');
  const hideKey = 'classroom-board-hide-names';
  let hidden = localStorage.getItem(hideKey) === 'on';
  let timer = null, last = null;

  function roi(text) {
    const v = parseFloat(String(text).replace(/[^0-9.+-]/g, ''));
    return Number.isNaN(v) ? null : v;
  }

  async function getJson(url) {
    const r = await fetch(url);
    if (r.status === 403) throw new Error('teacher');
    if (!r.ok) throw new Error('server');
    return r.json();
  }

  function draw(lesson, games, series) {
    const inRound = (g) => (g.round || 0) === lesson.round;
    games = games.filter(inRound);
    series = series.filter(inRound);
    // The stand-in names follow the order the games began, which never changes.
    const order = new Map();
    // (the record lists them in order of start).
    for (const g of games) if (!order.has(g.session)) order.set(g.session, order.size + 1);
    const shown = (session, name) => (hidden ? `Student ${order.get(session)}` : name);
    const ranked = games.slice().sort((a, b) => (roi(b.roi) ?? -Infinity) - (roi(a.roi) ?? -Infinity));
    body.replaceChildren(...ranked.map((g, i) => {
      const tr = document.createElement('tr');
      if (g.outcome === 'fired') tr.className = 'fired';
      const v = roi(g.roi);
      const cells = [String(i + 1), shown(g.session, g.student), g.date, v === null ? '' : `${v.toFixed(1)}%`, g.outcome];
      cells.forEach((text, k) => {
        const td = document.createElement('td');
        td.textContent = text;
        if (k === 0 || k === 3) td.className = 'number';
        tr.appendChild(td);
      });
      return tr;
    }));
    document.getElementById('no-games').hidden = ranked.length > 0;
    const named = series.map((s) => ({ ...s, key: `${s.session}/${s.game || 1}`, name: shown(s.session, s.name) }));
    chart.draw(document.getElementById('board-chart'), named, 'roi', '', '%', 20);
    state.textContent = [lesson.round > 0 ? lesson.label : '', lesson.paused ? 'paused' : '',
                         lesson.stopAt ? `stop at day ${lesson.stopAt}` : ''].filter(Boolean).join(' · ');
  }

  async function refresh() {
    try {
      const lesson = await getJson('/api/teacher/lesson');
      // A round may run over midnight; before the first round, today's games.
      const day = lesson.round > 0 ? '?day=all' : '';
      const [c, series] = await Promise.all([getJson('/api/teacher/class' + day), getJson('/api/teacher/series' + day)]);
      note.textContent = '';
      last = [lesson, c.aviorn, series];
      draw(...last);
    } catch (e) {
      note.textContent = e.message === 'teacher' ? "Open the teacher's page first." : 'The classroom cannot be reached.';
    } finally {
      clearTimeout(timer);
      timer = setTimeout(refresh, 2000);
    }
  }

  function showHidden() {
    hide.setAttribute('aria-pressed', String(hidden));
  }
  hide.addEventListener('click', () => {
    hidden = !hidden;
    localStorage.setItem(hideKey, hidden ? 'on' : 'off');
    showHidden();
    if (last) draw(...last);
  });
  document.getElementById('full-screen').addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
  });
  showHidden();
  refresh();
