// A session watched again on the teacher's page: its recording (asciicast
// v2, the terminal's own output with the time of each piece) played into a
// terminal as the student saw it, with play, pause, speeds of 1x to 16x and
// a position bar. Pauses longer than 2 s are played as 2 s; the replay
// ends on the program's last screen.
import * as terminals from './terminal.js';
  const kIdleLimit = 2;
  const box = document.getElementById('replay');
  const title = document.getElementById('replay-title');
  const playButton = document.getElementById('replay-play');
  const speedSelect = document.getElementById('replay-speed');
  const position = document.getElementById('replay-position');
  const timeText = document.getElementById('replay-time');
  const download = document.getElementById('replay-download');
  const closeButton = document.getElementById('replay-close');
  let terminal = null;
  let events = [];   // [time in seconds, text], times with long pauses cut
  let duration = 0;
  let at = 0;        // the time shown
  let next = 0;      // the first event not yet written
  let playing = false;
  let lastFrame = 0;
  let returnFocus = null;
  let generation = 0;

  // The programs draw on the terminal's second screen and leave it when they
  // end, which would blank the replay's last picture: the replay stays on one
  // screen, so that it ends on what the student saw last.
  const screenSwitch = /\x1b\[\?(?:1049|1047|47)[hl]/g;

  function parse(text) {
    const lines = text.split('\n').filter((l) => l.trim() !== '');
    const header = JSON.parse(lines[0]);
    if (header.version !== 2) throw new Error('not an asciicast v2 recording');
    const out = [];
    let shift = 0, previous = 0;
    for (const line of lines.slice(1)) {
      const [t, kind, data] = JSON.parse(line);
      if (kind !== 'o') continue;
      const gap = t - previous;
      if (gap > kIdleLimit) shift += gap - kIdleLimit;
      previous = t;
      out.push([t - shift, data.replace(screenSwitch, '')]);
    }
    return { header, events: out };
  }

  function clock(seconds) {
    const s = Math.floor(seconds);
    return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
  }

  function showPosition() {
    position.value = String(at);
    timeText.textContent = `${clock(at)} / ${clock(duration)}`;
  }

  function writeUpTo(t) {
    let text = '';
    while (next < events.length && events[next][0] <= t) text += events[next++][1];
    if (text) terminal.term.write(text);
  }

  function seek(t) {
    at = Math.max(0, Math.min(duration, t));
    terminal.term.reset();
    next = 0;
    writeUpTo(at);
    showPosition();
    // Once the terminal has taken in the writes, the screen is the one of
    // this position (read by the tests as the position's value).
    const shown = position.value;
    terminal.term.write('', () => { box.dataset.shown = shown; });
  }

  function frame(now) {
    if (!playing) return;
    at = Math.min(duration, at + (now - lastFrame) / 1000 * Number(speedSelect.value));
    lastFrame = now;
    writeUpTo(at);
    showPosition();
    if (at >= duration) return pause();
    requestAnimationFrame(frame);
  }

  function play() {
    if (at >= duration) seek(0);
    playing = true;
    playButton.textContent = 'Pause';
    lastFrame = performance.now();
    requestAnimationFrame(frame);
  }

  function pause() {
    playing = false;
    playButton.textContent = 'Play';
  }

  function close() {
    pause();
    generation++;
    box.hidden = true;
    // The control it was opened from, or the one drawn in its place since.
    let back = returnFocus;
    if (back && !back.isConnected && back.dataset && back.dataset.id) {
      back = document.querySelector(`[data-action="${back.dataset.action}"][data-id="${CSS.escape(back.dataset.id)}"]`);
    }
    if (back && back.isConnected) back.focus();
  }

  // session: {id, student, program}; from: the control to give the focus back to.
  async function open(session, from) {
    const mine = ++generation;
    returnFocus = from || null;
    pause();
    box.hidden = false;
    title.textContent = `${session.student}: ${session.program} (replay)`;
    const url = '/api/teacher/cast?session=' + encodeURIComponent(session.id);
    download.href = url;
    download.setAttribute('download', '');
    if (!terminal) {
      terminal = await terminals.create(document.getElementById('replay-box'),
                                        document.getElementById('replay-screen'), { readOnly: true });
    }
    terminal.term.reset();
    terminal.fit();
    events = [];
    duration = 0;
    at = 0;
    next = 0;
    showPosition();
    try {
      const r = await fetch(url);
      if (!r.ok) throw new Error('no recording');
      const cast = parse(await r.text());
      if (mine !== generation) return;
      events = cast.events;
      duration = events.length ? events[events.length - 1][0] : 0;
      position.max = String(duration);
      showPosition();
      // It opens paused at its start: the first Play plays it.
      pause();
      playButton.focus();
    } catch (e) {
      if (mine === generation) title.textContent = `${session.student}: ${session.program} (no recording)`;
    }
  }

  playButton.addEventListener('click', () => (playing ? pause() : play()));
  position.addEventListener('input', () => seek(Number(position.value)));
  closeButton.addEventListener('click', close);
  box.addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape') { ev.preventDefault(); close(); }
  });

  const isOpen = () => !box.hidden;
  export { open, close, isOpen };
