// The data folder as a careless operator and a hostile student meet it:
//   node data_folder_test.mjs BIN_DIR
// - a refused start (the folder in use, a damaged or read-only record, a
//   bad option, a folder others can open) leaves every file under it
//   byte for byte as it was, and says what to do next;
// - whatever the umask, every file under it is its user's alone (folders
//   0700, files 0600: the record with its log, the teacher's code, the
//   recordings, the programs' own files), and the record holds no secret;
// - a FIFO or a link in a session's folder in place of the files the
//   server reads freezes nothing: Replay, Download and Collect answer.
import { execFileSync, spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { bin, check, cookieOf, post, socket, startClassroom, waitFor } from './lib.mjs';

const classroom = path.join(bin, 'classroom');

// path -> [mode, sha256] of everything under `folder`.
function snapshot(folder) {
  const out = {};
  const walk = (dir) => {
    for (const name of fs.readdirSync(dir)) {
      const p = path.join(dir, name);
      const st = fs.lstatSync(p);
      const rel = path.relative(folder, p);
      if (st.isDirectory()) { out[rel] = [st.mode.toString(8), 'dir']; walk(p); continue; }
      const body = st.isFile() ? crypto.createHash('sha256').update(fs.readFileSync(p)).digest('hex') : 'special';
      out[rel] = [st.mode.toString(8), body];
    }
  };
  walk(folder);
  return out;
}

function changes(before, after) {
  const names = new Set([...Object.keys(before), ...Object.keys(after)]);
  return [...names].filter((n) => JSON.stringify(before[n]) !== JSON.stringify(after[n]));
}

function refusedStart(args, data) {
  return spawnSync(classroom, ['--port', '0', '--data', data, '--no-sandbox', ...args], { encoding: 'utf8', timeout: 20000 });
}

// A data folder with a record, a recording and the teacher's random code, as a class leaves it.
const room = await startClassroom(['--no-sandbox']);
const teacherCode = fs.readFileSync(path.join(room.data, 'teacher-code'), 'utf8').trim();
try {
  // ---- a refused start writes nothing -------------------------------------
  const before = snapshot(room.data);
  const cases = [
    ['a second classroom on the folder in use', [], room.data, /another classroom is running.*stop it first, or .*--data/],
    ['a bad option', ['--port', 'eighty'], room.data, /--port/],
  ];
  for (const [what, args, data, said] of cases) {
    const r = refusedStart(args, data);
    const changed = changes(before, snapshot(room.data));
    console.log(`${what}: status ${r.status}, ${changed.length} files changed; says: ${r.stderr.trim().split('\n')[0]}`);
    check(r.status !== 0 && r.stdout === '' && said.test(r.stderr), `${what}: ${r.status} ${r.stderr}`);
    check(changed.length === 0, `${what} changed ${changed}`);
  }
  // The running class's teacher code still signs in.
  const login = await post(room.base, '/api/teacher/login', { code: teacherCode });
  check(login.status === 200, 'the teacher code after the refused starts: ' + login.status);

  // ---- a FIFO or a link in place of what the server reads -----------------
  const teacher = cookieOf(login.cookie);
  const start = await post(room.base, '/api/start', { name: 'Mal', program: 'kaldr2' });
  check(start.status === 200, 'start: ' + JSON.stringify(start.body));
  const id = start.body.session.split('.')[0];
  const s = socket(room.base, { first: 'attach ' + start.body.session });
  await waitFor('kaldr2 drawn', () => s.bytes.length > 500);
  const folder = path.join(room.data, fs.readdirSync(room.data).find((f) => f.startsWith('Mal-')));
  const get = async (p) => {
    const t0 = Date.now();
    const r = await fetch(room.base + p, { headers: { Cookie: teacher }, signal: AbortSignal.timeout(5000) })
      .then(async (x) => ({ status: x.status, body: await x.text() }), (e) => ({ status: 'no answer: ' + e.name, body: '' }));
    return { ...r, ms: Date.now() - t0 };
  };
  fs.writeFileSync('/tmp/classroom-data-test-target', 'the other file');
  for (const [what, make] of [
    ['a FIFO', (p) => execFileSync('mkfifo', [p])],
    ['a link to another file', (p) => fs.symlinkSync('/tmp/classroom-data-test-target', p)],
  ]) {
    fs.rmSync(path.join(folder, 'session.cast'), { force: true });
    make(path.join(folder, 'session.cast'));
    for (const printout of ['idea', 'printouts/0001.txt']) {
      fs.rmSync(path.join(folder, printout), { force: true });
      make(path.join(folder, printout));
    }
    const cast = await get(`api/teacher/cast?session=${id}`);
    const collect = await get('api/teacher/collect');
    const page = await get('');
    console.log(`${what} as session.cast, idea and a printout: Replay/Download ${cast.status} in ${cast.ms} ms, ` +
                `Collect ${collect.status} in ${collect.ms} ms, the page ${page.status} in ${page.ms} ms`);
    check(cast.status === 404 && !cast.body.includes('the other file'), `${what}: the recording: ${cast.status} ${cast.body}`);
    check(collect.status === 200 && !collect.body.includes('the other file'), `${what}: Collect: ${collect.status}`);
    check(page.status === 200, `${what}: the server froze`);
  }
  fs.rmSync('/tmp/classroom-data-test-target');
  s.ws.close(1000);
} finally {
  await room.stop();
}

// ---- a damaged or read-only record, a folder others can open --------------
{
  const data = room.data;
  fs.writeFileSync(path.join(data, 'classroom.sqlite3'), Buffer.alloc(8192, 0x5a));
  for (const f of ['classroom.sqlite3-wal', 'classroom.sqlite3-shm']) fs.rmSync(path.join(data, f), { force: true });
  const before = snapshot(data);
  const r = refusedStart([], data);
  const changed = changes(before, snapshot(data));
  console.log(`a damaged record: status ${r.status}, ${changed.length} files changed; says: ${r.stderr.trim()}`);
  check(r.status !== 0 && /is damaged .*move it away/.test(r.stderr) && changed.length === 0,
        `a damaged record: ${r.status} ${r.stderr} ${changed}`);

  fs.chmodSync(data, 0o755);
  const before2 = snapshot(data);
  const open = refusedStart([], data);
  console.log(`a data folder of mode 0755: status ${open.status}; says: ${open.stderr.trim()}`);
  check(open.status !== 0 && open.stderr.includes(`chmod 700 ${fs.realpathSync(data)}`) &&
        changes(before2, snapshot(data)).length === 0, 'a data folder others can read: ' + open.stderr);
  fs.rmSync(data, { recursive: true, force: true });
}
if (process.getuid() === 0) {
  // Read-only: a record on a file system mounted read-only (root writes any file).
  const mountPoint = fs.mkdtempSync(path.join(os.tmpdir(), 'classroom-ro-'));
  let mounted = false;
  try {
    execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=16m,mode=0700', 'tmpfs', mountPoint]);
    mounted = true;
    const data = path.join(mountPoint, 'data');
    fs.mkdirSync(data, { mode: 0o700 });
    const r0 = await startClassroom(['--no-sandbox'], { data });
    await r0.stop();
    execFileSync('mount', ['-o', 'remount,ro', mountPoint]);
    const before = snapshot(data);
    const r = refusedStart([], data);
    console.log(`a read-only record: status ${r.status}; says: ${r.stderr.trim()}`);
    check(r.status !== 0 && /writable/.test(r.stderr) && changes(before, snapshot(data)).length === 0,
          'a read-only record: ' + r.stderr);
  } catch (e) {
    if (!mounted) console.log('no tmpfs could be mounted here: the read-only record is not tried');
    else throw e;
  } finally {
    if (mounted) execFileSync('umount', [mountPoint]);
    fs.rmdirSync(mountPoint);
  }
} else {
  console.log('not root: the read-only record is not tried');
}

// ---- private files whatever the umask; no secret in the record ------------
{
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'classroom-data-'));
  fs.rmdirSync(data);  // made by the classroom, under umask 000
  const r = await startClassroom([], { data, prefix: ['/bin/sh', '-c', 'umask 000; exec "$@"', 'sh'] });
  try {
    const start = await post(r.base, '/api/start', { name: 'Ida', program: 'vestro' });
    const secret = start.body.session.split('.')[1];
    const s = socket(r.base, { first: 'attach ' + start.body.session });
    await waitFor('vestro', () => s.bytes.toString().includes('please tell me about your problem'));
    s.ws.send(Buffer.from('the queue at lunch\r'));
    const folder = path.join(data, fs.readdirSync(data).find((f) => f.startsWith('Ida-')));
    await waitFor("the idea log and the classroom's copy of it",
                  () => fs.existsSync(path.join(folder, 'idea')) && fs.existsSync(path.join(folder, '.idea-saved')));
    const modes = snapshot(data);
    const open = Object.entries(modes).filter(([, [mode, kind]]) => (Number.parseInt(mode, 8) & 0o777) !== (kind === 'dir' ? 0o700 : 0o600));
    console.log(`under umask 000: ${Object.keys(modes).length} files and folders, ${open.length} not private: ${JSON.stringify(open)}`);
    check((fs.statSync(data).mode & 0o777) === 0o700, 'the data folder: ' + (fs.statSync(data).mode & 0o777).toString(8));
    check(open.length === 0, 'not private: ' + JSON.stringify(open));
    for (const f of ['classroom.sqlite3', 'classroom.sqlite3-wal', 'teacher-code', path.relative(data, folder) + '/idea',
                     path.relative(data, folder) + '/session.cast'])
      check(modes[f], 'missing: ' + f);
    const record = ['', '-wal', '-shm'].map((x) => path.join(data, 'classroom.sqlite3' + x)).filter(fs.existsSync)
      .map((f) => fs.readFileSync(f).toString('latin1')).join('');
    check(!record.includes(secret), "a running session's secret is in the record");
    s.ws.close(1000);
  } finally {
    await r.stop();
    fs.rmSync(data, { recursive: true, force: true });
  }
}
if (!process.exitCode) console.log('data folder test passed');
