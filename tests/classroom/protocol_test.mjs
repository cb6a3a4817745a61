// The relay as a browser meets it, without a browser:
//   node protocol_test.mjs BIN_DIR
// a classroom started with hang-ups ignored; vestro started and attached; a
// character split between two frames; a connection lost without the
// closing handshake, and one closed with it (a reload), kept and reattached
// (by the browser's cookie, and by the tab's token), the screen redrawn from
// the server's copy; a message over the cap; the idea log kept after
// "quit"; "leave" ending the program at once and saying how; the teacher
// ending a session (and nobody else); a program no browser takes up ending
// in 15 s and freeing its seat; and a program that ignores the hang-up
// killed with its process group.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { bin, check, children, cookieOf, descendantNames, post, socket, startClassroom, waitFor } from './lib.mjs';

const room = await startClassroom(['--teacher-code', 'teacher-code', '--max-sessions', '2'], { ignoreHangUp: true });
const teacher = cookieOf((await post(room.base, '/api/teacher/login', { code: 'teacher-code' })).cookie);
async function picture() {
  const r = await fetch(room.base + 'api/teacher/class', { headers: { Cookie: teacher } });
  return (await r.json()).sessions.map((s) => s.snapshot).join('\n');
}
const has = (s, text) => s.bytes.toString('utf8').includes(text);

try {
  // A program no browser takes up: it holds a seat for 15 s, no longer.
  const unattachedAt = Date.now();
  const unattached = await post(room.base, '/api/start', { name: 'Nobody', program: 'menu' });
  check(unattached.status === 200, 'start of the unattached: ' + JSON.stringify(unattached.body));

  const started = await post(room.base, '/api/start', { name: 'Zoe', program: 'vestro' });
  check(started.status === 200, 'start: ' + JSON.stringify(started.body));
  const token = started.body.session;
  const folder = fs.readdirSync(room.data).find((f) => f.startsWith('Zoe-'));
  check(folder && (fs.statSync(path.join(room.data, folder)).mode & 0o777) === 0o700, 'the session folder is not 0700');

  let a = socket(room.base, { first: 'attach ' + token });
  await waitFor('the greeting', () => has(a, 'please tell me about your problem'));
  check(a.texts[0] && a.texts[0].type === 'started' && a.texts[0].program === 'vestro', 'no start notice');

  // "é" is two bytes in UTF-8: one frame each.
  a.ws.send(Buffer.from('the caf'));
  a.ws.send(Buffer.from([0xc3]));
  a.ws.send(Buffer.from([0xa9, 0x20, 0x69, 0x73, 0x20, 0x65, 0x6d, 0x70, 0x74, 0x79]));  // "é is empty"
  await waitFor('the accented word on the teacher\'s picture', async () => (await picture()).includes('the café is empty'));
  a.ws.send(Buffer.from('\r'));
  await waitFor('the definition question', () => has(a, 'tell me the new definition.'));

  // Lost without the closing handshake: the program goes on for this browser.
  const cookie = (started.cookie.match(/classroom_session=[^;,]+/) || [''])[0];
  check(cookie, 'no session cookie: ' + started.cookie);
  const waiting = async (c) => (await (await fetch(room.base + 'api/resume', { headers: c ? { Cookie: c } : {} })).json()).resume;
  a.ws.terminate();
  await waitFor('the lost connection seen: the program waits for its browser', async () => await waiting(cookie) === true);
  check(descendantNames(room.proc.pid).includes('vestro'), 'the program ended with a lost connection');
  // A tab opened anew in that browser: no token of its own, the cookie names the program.
  check(await waiting('') === false && await waiting('classroom_session=x.y') === false, 'resume answers wrongly');
  a = socket(room.base, { first: 'attach', cookie });
  await waitFor('the screen redrawn on reattach', () => has(a, 'tell me the new definition.') && has(a, 'the café is empty'));
  check(await waiting(cookie) === false, 'a program with its browser attached is offered for resuming');

  // A reload: the page's socket closes with the handshake; the program waits
  // for the same tab.
  a.ws.close(1000);
  await waitFor('the socket closed', () => a.closed);
  await waitFor('a reloaded program offered for resuming', async () => await waiting(cookie) === true);
  check(descendantNames(room.proc.pid).includes('vestro'), 'the program ended with a reload');
  a = socket(room.base, { first: 'attach ' + token });
  await waitFor('the screen redrawn after the reload', () => has(a, 'tell me the new definition.'));
  check(a.texts.some((t) => t.type === 'program' && t.name === 'vestro'), 'no word of the program at attach: ' + JSON.stringify(a.texts));

  // The seats: the unattached program holds one until its 15 s are up.
  const full = await post(room.base, '/api/start', { name: 'Late', program: 'menu' });
  check(full.status === 503, 'a third program started on two seats: ' + full.status);
  await waitFor('the unattached program to end', async () => {
    const r = await post(room.base, '/api/start', { name: 'Late', program: 'menu' });
    return r.status === 200 ? r : null;
  }, 25000, 250);
  const heldFor = Date.now() - unattachedAt;
  check(heldFor > 13000 && heldFor < 20000, 'the unattached program held its seat for ' + heldFor + ' ms');
  const late = socket(room.base, { first: 'attach ' + unattached.body.session });
  await waitFor('the unattached one told it has ended', () => late.closed);
  check(late.texts.some((t) => t.type === 'ended' && t.how === 'connection lost'), 'unattached: ' + JSON.stringify(late.texts));

  // The teacher ends the late one: only with the teacher's cookie, and from
  // a page of this server.
  const lateId = (await (await fetch(room.base + 'api/teacher/class', { headers: { Cookie: teacher } })).json())
    .sessions.find((x) => x.student === 'Late').id;
  check((await post(room.base, '/api/teacher/end', { session: lateId })).status === 403, 'a student ended a session');
  check((await post(room.base, '/api/teacher/end', { session: lateId }, { Cookie: teacher, Origin: 'http://evil.example' })).status === 403,
        'a foreign page ended a session');
  check((await post(room.base, '/api/teacher/end', { session: 'nosuch' }, { Cookie: teacher })).status === 404, 'no such session');
  const before = children(room.proc.pid).length;
  check((await post(room.base, '/api/teacher/end', { session: lateId }, { Cookie: teacher })).status === 200, 'the teacher could not end it');
  await waitFor('the ended program gone', () => children(room.proc.pid).length === before - 1, 8000);
  check((await post(room.base, '/api/teacher/end', { session: lateId }, { Cookie: teacher })).status === 404, 'an ended session ended again');

  // A message over the cap ends that connection only.
  a.ws.send(Buffer.alloc(20000, 0x61));
  await waitFor('the oversized message refused', () => a.closed);
  check(descendantNames(room.proc.pid).includes('vestro'), 'the program ended with an oversized message');
  a = socket(room.base, { first: 'attach ' + token });
  await waitFor('reattached after the oversized message', () => has(a, 'tell me the new definition.'));

  // "quit" deletes the log and hands over to menu; the server's copy stays.
  a.ws.send(Buffer.from('quit\r'));
  const saved = path.join(room.data, folder, '.idea-saved');
  await waitFor('the saved idea log', () => fs.existsSync(saved) && fs.readFileSync(saved, 'latin1').includes('the caf'));
  await waitFor('the idea log deleted by quit', () => !fs.existsSync(path.join(room.data, folder, 'idea')));
  const collected = await (await fetch(room.base + 'api/teacher/collect', { headers: { Cookie: teacher } })).text();
  check(collected.includes('Zoe') && collected.includes('the café is empty'), 'collect after quit:\n' + collected);

  // "leave": the program ends at once, though the classroom ignores hang-ups,
  // and the page is told how.
  const leftAt = Date.now();
  a.ws.send(JSON.stringify({ type: 'leave' }));
  await waitFor('the program to end', () => children(room.proc.pid).length === 0, 8000);
  await waitFor('the socket closed after the end', () => a.closed);
  const told = a.texts.find((t) => t.type === 'ended');
  check(told && told.how === 'left' && typeof told.reason === 'string' && told.reason, 'ended: ' + JSON.stringify(a.texts));
  check(Date.now() - leftAt < 6000, 'leaving took ' + (Date.now() - leftAt) + ' ms');
  const again = socket(room.base, { first: 'attach ' + token });
  await waitFor('a left session refused', () => again.closed);
  check(again.bytes.length === 0 && again.texts.some((t) => t.type === 'ended' && t.how === 'left'), 'reattach after leave: ' + JSON.stringify(again.texts));
} catch (e) {
  if (!process.exitCode) { console.error(e); process.exitCode = 1; }
} finally {
  room.proc.kill('SIGTERM');
  await room.exited;
}

// A program that ignores the hang-up (and leaves a child of its own) is
// killed, with everything in its process group, at most 5 s later: a copy
// of the classroom whose "aviorn" is such a script.
if (!process.exitCode) {
  const suite = fs.mkdtempSync(path.join(os.tmpdir(), 'classroom-suite-'));
  fs.mkdirSync(path.join(suite, 'bin'));
  fs.copyFileSync(path.join(bin, 'classroom'), path.join(suite, 'bin', 'classroom'));
  fs.chmodSync(path.join(suite, 'bin', 'classroom'), 0o755);
  fs.cpSync(path.join(bin, '..', 'share'), path.join(suite, 'share'), { recursive: true });
  fs.writeFileSync(path.join(suite, 'bin', 'aviorn'),
                   // It notes the hang-up in its folder and goes on; its child ignores it.
                   "#!/bin/sh\n(trap '' HUP; exec sleep 1000) &\ntrap 'echo hung-up > hup' HUP\n" +
                   'echo stubborn program\nwhile :; do sleep 1; done\n', { mode: 0o755 });
  // Outside the sandbox: there bubblewrap itself ends at the hang-up, and
  // the program with it.
  const stubborn = await startClassroom(['--no-sandbox'], { bin: path.join(suite, 'bin') });
  try {
    const r = await post(stubborn.base, '/api/start', { name: 'Max', program: 'aviorn' });
    const s = socket(stubborn.base, { first: 'attach ' + r.body.session });
    await waitFor('the stubborn program', () => has(s, 'stubborn program'));
    const group = children(stubborn.proc.pid)[0].split(' ')[0];
    const inGroup = () => execFileSync('ps', ['-e', '-o', 'pgid='], { encoding: 'utf8' }).split('\n').filter((g) => g.trim() === group).length;
    check(inGroup() >= 2, 'the program and its child');
    const closedAt = Date.now();
    s.ws.send(JSON.stringify({ type: 'leave' }));
    const hup = path.join(stubborn.data, fs.readdirSync(stubborn.data).find((f) => f.startsWith('Max-')), 'hup');
    await waitFor('the hang-up', () => fs.existsSync(hup), 5000);
    check(inGroup() >= 1, 'the stubborn program ended before the kill (the test shows nothing)');
    await waitFor('the process group killed', () => inGroup() === 0 && children(stubborn.proc.pid).length === 0, 10000);
    check(Date.now() - closedAt < 8000, 'the kill came late: ' + (Date.now() - closedAt) + ' ms');
    console.log('protocol test passed');
  } catch (e) {
    if (!process.exitCode) { console.error(e); process.exitCode = 1; }
  } finally {
    stubborn.proc.kill('SIGTERM');
    await stubborn.exited;
    fs.rmSync(suite, { recursive: true, force: true });
  }
}
