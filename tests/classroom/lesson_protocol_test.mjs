// The teacher's lesson over the bare protocol, with a class of 30 aviorn games:
//   node lesson_protocol_test.mjs BIN_DIR
// every game's day read before a pause, after 10 s of pause (unchanged: no
// tick passes, no day ends, the keys typed meanwhile dropped) and 9 s after
// the resume (at least two days further, yet no race to make up the stopped
// time: a day still lasts 3 s at speed 1, and one paused a second before
// its end ends a second after the resume); every student told "paused" and
// "resumed", a late attach told it is paused; a message and the timer to
// all; joining closed (a new student refused, a running one reconnects);
// the teacher's bad input refused, changing nothing; End all.
import { check, cookieOf, post, socket, startClassroom, waitFor } from './lib.mjs';

const CLASS = 30;
const room = await startClassroom(['--teacher-code', 'teacher-code', '--max-sessions', String(CLASS + 5)]);
const teacher = cookieOf((await post(room.base, '/api/teacher/login', { code: 'teacher-code' })).cookie);
const act = (route, fields = {}, cookie = teacher) => post(room.base, '/api/teacher/' + route, fields, cookie ? { Cookie: cookie } : {});
const has = (s, text) => s.bytes.toString('utf8').includes(text);
async function classJson() {
  return (await fetch(room.base + 'api/teacher/class', { headers: { Cookie: teacher } })).json();
}
async function lesson() {
  return (await fetch(room.base + 'api/teacher/lesson', { headers: { Cookie: teacher } })).json();
}
// The day one game's screen shows now (the grid's card reads the server's
// copy of the screen at each request).
async function dayOnScreen(id) {
  const card = (await classJson()).sessions.find((c) => c.id === id);
  const m = card && card.status.match(/ (\d+) January/);
  return m ? Number(m[1]) : 0;
}
// When the game's screen next shows a day other than `from`, by polling
// every 20 ms (a card says "paused" while the game is: no day then).
async function nextDayChange(id, from) {
  for (;;) {
    const day = await dayOnScreen(id);
    if (day !== 0 && day !== from) return { at: performance.now(), day };
    await new Promise((r) => setTimeout(r, 20));
  }
}
// Each game's day as the classroom reads it off the screen.
async function days() {
  const c = await classJson();
  return new Map(c.aviorn.map((g) => [g.session, g.day]));
}

try {
  const students = [];
  for (let i = 0; i < CLASS; ++i) {
    const r = await post(room.base, '/api/start', { name: `s${i}`, program: 'aviorn' });
    check(r.status === 200, `start ${i}: ` + JSON.stringify(r.body));
    students.push({ id: r.body.session.split('.')[0], token: r.body.session, cookie: (r.cookie.match(/classroom_session=[^;,]+/) || [''])[0],
                    s: socket(room.base, { first: 'attach ' + r.body.session }) });
  }
  for (const st of students) await waitFor('the title', () => has(st.s, 'Press any key'));
  for (const st of students) st.s.ws.send(Buffer.from(' '));
  for (const st of students) await waitFor('the main menu', () => has(st.s, 'Main menu'));
  for (const st of students) st.s.ws.send(Buffer.from('1'));
  await waitFor('every game at day 2', async () => {
    const d = await days();
    return students.every((st) => d.get(st.id) >= 2);
  }, 60000, 250);

  // The pause: every student told, with the reason; the days stand still.
  // It comes two seconds into a day of the first game, one second before
  // that day's end.
  const dayBegan = await nextDayChange(students[0].id, await dayOnScreen(students[0].id));
  await new Promise((r) => setTimeout(r, 2000 - (performance.now() - dayBegan.at)));
  const before = await days();
  const paused = await act('pause');
  check(paused.status === 200 && paused.body.ok === true && paused.body.lesson.paused === true, 'pause: ' + JSON.stringify(paused.body));
  for (const st of students)
    await waitFor('the paused message', () => st.s.texts.some((t) => t.type === 'paused' && t.reason === 'Paused by the teacher'));
  await waitFor('every card saying paused', async () => (await classJson()).sessions.every((c) => c.status === 'paused'));
  // aviorn's own pause key, typed while the class is paused, must be dropped:
  // were it held for later, the games would stand still after the resume.
  for (const st of students) st.s.ws.send(Buffer.from('x'));
  await new Promise((r) => setTimeout(r, 1500));  // the record notes each screen once a second
  const atPause = await days();
  for (const st of students) check(atPause.get(st.id) - before.get(st.id) <= 1, `game ${st.id} went on after the pause`);
  // A browser attaching while the class is paused (a reload) is told at once.
  const late = socket(room.base, { first: 'attach ' + students[0].token });
  await waitFor('the paused message at attach', () => late.texts.some((t) => t.type === 'paused'));
  students[0].s = late;
  await new Promise((r) => setTimeout(r, 10000));  // the ten seconds of pause the class is kept waiting
  const afterTen = await days();
  for (const st of students) check(afterTen.get(st.id) === atPause.get(st.id), `game ${st.id} moved while paused: ${atPause.get(st.id)} -> ${afterTen.get(st.id)}`);

  // The resume: each game goes on where it stopped, at its pace.
  const firstDayEnds = nextDayChange(students[0].id, dayBegan.day);
  const resumedAtMs = performance.now();
  const resumed = await act('resume');
  check(resumed.status === 200 && resumed.body.lesson.paused === false, 'resume: ' + JSON.stringify(resumed.body));
  const resumedAt = Date.now();
  await waitFor('the resumed message', () => late.texts.some((t) => t.type === 'resumed'));
  await new Promise((r) => setTimeout(r, 9000 - (Date.now() - resumedAt)));
  // The day that was one second from its end ends about one second after
  // the resume: not at once, as it would if the stopped time were made up.
  const endedAfter = (await firstDayEnds).at - resumedAtMs;
  console.log(`the first game's day ended ${Math.round(endedAfter)} ms after the resume`);
  check(endedAfter >= 500 && endedAfter <= 2500, `the day one second from its end ended ${Math.round(endedAfter)} ms after the resume`);
  const afterNine = await days();
  const movedDays = [];
  for (const st of students) {
    const moved = afterNine.get(st.id) - afterTen.get(st.id);
    movedDays.push(moved);
    check(moved >= 2, `game ${st.id} moved ${moved} days in 9 s after the resume`);
    check(moved <= 4, `game ${st.id} raced ${moved} days in 9 s after the resume (the stopped time made up)`);
  }

  // A message and the timer, to every student; a new attach is told both.
  const sent = await act('message', { text: 'Two minutes left <b>now</b>' });
  check(sent.status === 200 && /^\d\d:\d\d$/.test(sent.body.lesson.message.at), 'message: ' + JSON.stringify(sent.body));
  for (const st of students)
    await waitFor('the message', () => st.s.texts.some((t) => t.type === 'message' && t.text === 'Two minutes left <b>now</b>' && t.at === sent.body.lesson.message.at));
  check((await act('timer', { minutes: '5', pause: '1' })).status === 200, 'the timer was not set');
  for (const st of students)
    await waitFor('the timer', () => st.s.texts.some((t) => t.type === 'timer' && t.seconds > 290 && t.seconds <= 300));
  const again = socket(room.base, { first: 'attach ' + students[1].token });
  await waitFor('message and timer at attach', () => again.texts.some((t) => t.type === 'message') && again.texts.some((t) => t.type === 'timer' && t.seconds > 0));
  students[1].s = again;
  check((await act('timer', { minutes: '0' })).status === 200, 'the timer was not cleared');
  await waitFor('the timer cleared', () => again.texts.some((t) => t.type === 'timer' && t.seconds === null));

  // The teacher's bad input: a clear answer, nothing changed.
  const state = JSON.stringify(await lesson());
  const bad = [
    ['round', { label: 'x'.repeat(41) }, 400],
    ['round', { label: 'two\nlines' }, 400],
    ['message', { text: '' }, 400],
    ['message', { text: '   ' }, 400],
    ['message', { text: 'é'.repeat(201) }, 400],
    ['stop-at', { day: '366' }, 400],
    ['stop-at', { day: '-1' }, 400],
    ['stop-at', { day: 'ten' }, 400],
    ['stop-at', {}, 400],
    ['timer', { minutes: '241' }, 400],
    ['timer', { minutes: '1.5' }, 400],
    ['joining', { open: 'yes' }, 400],
    ['pause', {}, 403, ''],
    ['end-all', {}, 403, ''],
    ['message', { text: 'hello' }, 403, 'classroom_teacher=wrong'],
  ];
  for (const [route, fields, status, cookie] of bad) {
    const r = await act(route, fields, cookie === undefined ? teacher : cookie);
    check(r.status === status && typeof r.body.error === 'string' && r.body.error.length > 10,
          `${route} ${JSON.stringify(fields)}: ${r.status} ${JSON.stringify(r.body)}`);
  }
  check(JSON.stringify(await lesson()) === state, 'a refused input changed the lesson');
  const message = 'é'.repeat(200);
  check((await act('message', { text: message })).status === 200, '200 characters are a message');

  // Joining closed: a new student is refused; a running one reconnects.
  check((await act('joining', { open: '0' })).body.lesson.joining === false, 'joining not closed');
  const refused = await post(room.base, '/api/start', { name: 'Late', program: 'vestro' });
  check(refused.status === 403 && refused.body.error === 'The class is closed to new students. Ask the teacher.',
        'a new student while closed: ' + refused.status + ' ' + JSON.stringify(refused.body));
  check((await (await fetch(room.base + 'api/class')).json()).joining === false, 'the start page is not told the class is closed');
  const back = socket(room.base, { first: 'attach', cookie: students[2].cookie });
  await waitFor('a running session reconnecting', () => back.texts.some((t) => t.type === 'started'));
  students[2].s = back;
  check((await act('joining', { open: '1' })).body.lesson.joining === true, 'joining not opened');

  // End all: every program ends, and each student is told how.
  const ended = await act('end-all');
  check(ended.status === 200 && ended.body.ended === CLASS, 'end-all: ' + JSON.stringify(ended.body));
  for (const st of students)
    await waitFor('the end', () => st.s.texts.some((t) => t.type === 'ended' && t.how === 'ended by the teacher'));
  await waitFor('no program left', async () => (await classJson()).sessions.length === 0);
  console.log(`days moved in the 9 s after the resume: ${movedDays.join(' ')}`);
  console.log(`PASS: ${CLASS} games paused and resumed at their pace; message, timer, joining and end all over the protocol`);
} finally {
  await room.stop();
}
