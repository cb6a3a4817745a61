// The teacher's stop-at day over aviorn games at several speeds, each
// program under --sandbox:
//   node lesson_stop_test.mjs BIN_DIR
// games at speed 1, 2 and 3 (a day of 3, 6 and 9 s) each pause by
// themselves as their date reaches the day, under "Stopped at day N by the
// teacher", and stay at that day; Resume lets them go on and clears the
// day; a game already past the day pauses at once, and a later day lets
// it go on to that one. A restart of the
// classroom during a pause comes back paused with the same banner for a
// student who starts then, in the same round.
import { check, cookieOf, post, socket, startClassroom, waitFor } from './lib.mjs';

const args = ['--teacher-code', 'teacher-code', '--sandbox'];
let room = await startClassroom(args);
let teacher = cookieOf((await post(room.base, '/api/teacher/login', { code: 'teacher-code' })).cookie);
const act = (route, fields = {}) => post(room.base, '/api/teacher/' + route, fields, { Cookie: teacher });
const has = (s, text) => s.bytes.toString('utf8').includes(text);
const since = (s, from, text) => s.bytes.subarray(from).toString('utf8').includes(text);
async function classJson() {
  return (await fetch(room.base + 'api/teacher/class', { headers: { Cookie: teacher } })).json();
}
async function days() {
  return new Map((await classJson()).aviorn.map((g) => [g.session, g.day]));
}
async function cards() {
  return new Map((await classJson()).sessions.map((c) => [c.id, c.status]));
}

// An aviorn game at `speed`, into its year.
async function game(name, speed) {
  const r = await post(room.base, '/api/start', { name, program: 'aviorn' });
  check(r.status === 200, 'start: ' + JSON.stringify(r.body));
  const s = socket(room.base, { first: 'attach ' + r.body.session });
  await waitFor('the title', () => has(s, 'Press any key'));
  s.ws.send(Buffer.from(' '));
  await waitFor('the main menu', () => has(s, 'Main menu'));
  if (speed !== 1) {
    let from = s.bytes.length;
    s.ws.send(Buffer.from('2'));
    await waitFor('the speed asked for', () => since(s, from, 'CHANGE THE SPEED TO'));
    from = s.bytes.length;
    s.ws.send(Buffer.from(`${speed}\r`));
    await waitFor('the speed taken', () => since(s, from, 'press any key to continue'));
    from = s.bytes.length;
    s.ws.send(Buffer.from(' '));
    await waitFor('the main menu again', () => since(s, from, 'Main menu'));
  }
  s.ws.send(Buffer.from('1'));
  return { name, speed, id: r.body.session.split('.')[0], s };
}

try {
  check((await act('round', { label: 'Stop test' })).status === 200, 'no round');
  const games = [await game('fast', 1), await game('middle', 2), await game('slow', 3)];
  await waitFor('the games under way', async () => { const d = await days(); return games.every((g) => d.get(g.id) >= 1); }, 30000);
  const STOP = 3;
  check((await act('stop-at', { day: String(STOP) })).body.lesson.stopAt === STOP, 'stop-at not set');
  const reason = `Stopped at day ${STOP} by the teacher`;
  for (const g of games) {
    await waitFor(`${g.name} stopped`, () => g.s.texts.some((t) => t.type === 'paused' && t.reason === reason), 60000, 200);
    g.stoppedAt = Date.now();
  }
  // Each waits at day N, however fast it ran: a day later it is still there.
  await waitFor('the cards saying so', async () => { const c = await cards(); return games.every((g) => c.get(g.id) === `stopped at day ${STOP}`); });
  await waitFor('the record at the day', async () => { const d = await days(); return games.every((g) => d.get(g.id) === STOP); });
  const atStop = await days();
  await new Promise((r) => setTimeout(r, 4000));  // longer than a day of the fastest game
  const later = await days();
  for (const g of games) check(atStop.get(g.id) === STOP && later.get(g.id) === STOP, `${g.name} went past day ${STOP}: ${atStop.get(g.id)} ${later.get(g.id)}`);
  check(games[0].stoppedAt < games[1].stoppedAt && games[1].stoppedAt < games[2].stoppedAt, 'the faster game stopped later');

  // Resume: all go on, the day cleared.
  const resumed = await act('resume');
  check(resumed.body.lesson.stopAt === 0 && !resumed.body.lesson.paused, 'resume: ' + JSON.stringify(resumed.body));
  for (const g of games) await waitFor(`${g.name} resumed`, () => g.s.texts.some((t) => t.type === 'resumed'));
  await waitFor('the fast game past the next day', async () => (await days()).get(games[0].id) >= STOP + 2, 30000);

  // A game already past the day pauses at once; the slower ones go on to it.
  const d = await days();
  const next = d.get(games[0].id) - 1;
  const told = games[0].s.texts.length;
  check((await act('stop-at', { day: String(next) })).status === 200, 'stop-at not set again');
  await waitFor('the fast game paused at once', () => games[0].s.texts.slice(told).some((t) => t.type === 'paused'), 2000, 50);
  check((await days()).get(games[0].id) === d.get(games[0].id), 'the game past the day went on');
  // A later day lets it go on to that day.
  const further = next + 2;
  const before = games[0].s.texts.length;
  check((await act('stop-at', { day: String(further) })).status === 200, 'a later stop-at day not set');
  await waitFor('the fast game going on', () => games[0].s.texts.slice(before).some((t) => t.type === 'resumed'));
  await waitFor('the fast game at the later day', () =>
    games[0].s.texts.slice(before).some((t) => t.type === 'paused' && t.reason === `Stopped at day ${further} by the teacher`), 20000);
  await waitFor('its record at the later day', async () => (await days()).get(games[0].id) === further);

  // The class paused, then the classroom restarted: it comes back paused,
  // in the same round, with the banner for whoever starts.
  check((await act('pause')).body.lesson.paused === true, 'not paused');
  await room.stop();
  room = await startClassroom(args, { data: room.data });
  teacher = cookieOf((await post(room.base, '/api/teacher/login', { code: 'teacher-code' })).cookie);
  const lesson = await (await fetch(room.base + 'api/teacher/lesson', { headers: { Cookie: teacher } })).json();
  check(lesson.paused === true && lesson.label === 'Stop test' && lesson.stopAt === further, 'after the restart: ' + JSON.stringify(lesson));
  const r = await post(room.base, '/api/start', { name: 'late', program: 'vestro' });
  const late = socket(room.base, { first: 'attach ' + r.body.session });
  await waitFor('the banner after the restart', () => late.texts.some((t) => t.type === 'paused' && t.reason === 'Paused by the teacher'));
  check((await classJson()).record.find((s) => s.student === 'late').roundLabel === 'Stop test', 'the round was not kept');
  check(!has(late, 'please tell me about your problem'), 'a paused program ran');
  check((await act('resume')).status === 200, 'no resume');
  await waitFor('the paused program going on', () => has(late, 'please tell me about your problem'));
  console.log('PASS: games at speeds 1, 2 and 3 stop at the day; a restart during a pause comes back paused');
} finally {
  await room.stop();
}
