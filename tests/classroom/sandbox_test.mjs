// --sandbox: each program under bubblewrap.
//   node sandbox_test.mjs BIN_DIR
// Two sandboxed vestro sessions: each runs and writes its idea log in its
// own folder; seen from inside one, the other's folder and the data folder
// do not exist, the suite is read-only, and there is no network but a
// loopback of its own. Skipped when bubblewrap cannot make namespaces here.
import { spawnSync, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { check, cookieOf, post, socket, startClassroom, waitFor, bin } from './lib.mjs';

const probe = spawnSync('/usr/bin/bwrap', ['--unshare-net', '--unshare-pid', '--ro-bind', '/', '/', '/bin/true']);
if (probe.error || probe.status !== 0) {
  console.log('SKIP: bubblewrap cannot create namespaces here: ' + (probe.error || probe.stderr.toString()).toString().trim());
  process.exit(77);
}

function descendants(pid) {
  const out = execFileSync('ps', ['-e', '-o', 'pid=,ppid=,comm='], { encoding: 'utf8' });
  const rows = out.trim().split('\n').map((l) => l.trim().split(/\s+/));
  const found = [];
  const walk = (p) => { for (const [c, pp, comm] of rows) if (pp === String(p)) { found.push({ pid: c, comm }); walk(c); } };
  walk(pid);
  return found;
}

// Where bubblewrap cannot make its namespaces, --sandbox refuses to start
// (status 2) and says why, instead of programs that end at once; by
// default the classroom starts without a sandbox and says so, on standard
// error and on the teacher's page; --no-sandbox starts without one, saying
// so only on the teacher's page. Such a place is made with bubblewrap
// itself: a user namespace that allows no more of them, and no capabilities.
const jail = ['/usr/bin/bwrap', '--unshare-user', '--disable-userns', '--cap-drop', 'ALL', '--die-with-parent', '--dev-bind', '/', '/', '--'];
if (spawnSync(jail[0], [...jail.slice(1), '/bin/true']).status === 0) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'classroom-data-'));
  const r = spawnSync(jail[0], [...jail.slice(1), path.join(bin, 'classroom'), '--sandbox', '--port', '0', '--data', data],
                      { encoding: 'utf8', timeout: 20000 });
  const left = fs.readdirSync(data);
  fs.rmSync(data, { recursive: true, force: true });
  check(r.status === 2 && /^classroom: --sandbox cannot work here: \S/.test(r.stderr) && r.stdout === '',
        `--sandbox without namespaces: ${r.status} ${r.stderr} ${r.stdout}`);
  check(!left.some((f) => f.startsWith('.sandbox-trial')), 'the trial left its folder: ' + left);
  for (const [args, warned] of [[[], true], [['--no-sandbox'], false]]) {
    const room = await startClassroom([...args, '--teacher-code', 'teacher-code'], { prefix: jail });
    try {
      check(/WITHOUT a sandbox/.test(room.errors()) === warned, `${args}: standard error: ${room.errors()}`);
      const teacher = cookieOf((await post(room.base, '/api/teacher/login', { code: 'teacher-code' })).cookie);
      const state = await (await fetch(room.base + 'api/teacher/class', { headers: { Cookie: teacher } })).json();
      check(warned ? /cannot work on this machine/.test(state.sandboxOff) : /--no-sandbox/.test(state.sandboxOff),
            `${args}: the teacher is told: ${state.sandboxOff}`);
      const start = await post(room.base, '/api/start', { name: 'Ida', program: 'vestro' });
      const s = socket(room.base, { first: 'attach ' + start.body.session });
      await waitFor('vestro without a sandbox', () => s.bytes.toString().includes('please tell me about your problem'));
      s.ws.close(1000);
    } finally {
      await room.stop();
      fs.rmSync(room.data, { recursive: true, force: true });
    }
  }
} else {
  console.log('no place without namespaces could be made here: the start without a sandbox is not tried');
}

// As the service runs it: a user of its own, no capabilities at all (an
// empty bounding set) and no new privileges; bubblewrap then makes its
// namespaces unprivileged, and the programs still run. Tried where this
// test runs as root and the build can be read by nobody.
if (process.getuid() === 0 && spawnSync('runuser', ['-u', 'nobody', '--', 'test', '-x', path.join(bin, 'vestro')]).status === 0) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'classroom-data-'));
  fs.chownSync(data, 65534, 65534);
  const asService = ['setpriv', '--reuid=65534', '--regid=65534', '--clear-groups', '--bounding-set', '-all',
                     '--inh-caps', '-all', '--no-new-privs'];
  const r = await startClassroom(['--sandbox'], { prefix: asService, data, env: { HOME: data } });
  try {
    const caps = fs.readFileSync(`/proc/${r.proc.pid}/status`, 'utf8');
    check(/CapBnd:\s+0+\n/.test(caps) && /NoNewPrivs:\s+1/.test(caps), 'not as the service: ' + caps.match(/Cap.*|NoNew.*/g));
    const start = await post(r.base, '/api/start', { name: 'Ida', program: 'vestro' });
    check(start.status === 200, 'as the service, start: ' + JSON.stringify(start.body));
    const s = socket(r.base, { first: 'attach ' + start.body.session });
    await waitFor('vestro as the service', () => s.bytes.toString().includes('please tell me about your problem'));
    s.ws.close(1000);
  } finally {
    await r.stop();
    fs.rmSync(data, { recursive: true, force: true });
  }
} else {
  console.log('not root, or the build is not readable by nobody: the run as the service is not tried');
}

const room = await startClassroom(['--sandbox']);
try {
  const sockets = [];
  for (const name of ['Ann', 'Bob']) {
    const r = await post(room.base, '/api/start', { name, program: 'vestro' });
    check(r.status === 200, 'start: ' + JSON.stringify(r.body));
    const s = socket(room.base, { first: 'attach ' + r.body.session });
    sockets.push(s);
    await waitFor(name + "'s greeting", () => s.bytes.toString().includes('please tell me about your problem'));
    s.ws.send(Buffer.from(`${name} has a problem\r`));
  }
  const folders = ['Ann', 'Bob'].map((n) => path.join(room.data, fs.readdirSync(room.data).find((f) => f.startsWith(n + '-'))));
  for (const f of folders) await waitFor('an idea log in ' + f, () => fs.existsSync(path.join(f, 'idea')));

  const programs = descendants(room.proc.pid).filter((p) => p.comm === 'vestro');
  check(programs.length === 2, 'sandboxed programs: ' + JSON.stringify(descendants(room.proc.pid)));
  for (const { pid } of programs) {
    const cwd = fs.readlinkSync(`/proc/${pid}/cwd`);
    const own = folders.find((f) => f === cwd);
    const other = folders.find((f) => f !== cwd);
    check(own, `program ${pid} works in ${cwd}`);
    const root = `/proc/${pid}/root`;
    check(fs.existsSync(root + own + '/idea'), 'its own log is not visible inside');
    check(!fs.existsSync(root + other), "the other student's folder is visible inside: " + other);
    check(!fs.existsSync(root + room.data + '/' + path.basename(other)), 'the data folder is visible inside');
    const mounts = fs.readFileSync(`/proc/${pid}/mountinfo`, 'utf8').split('\n');
    const suite = mounts.find((m) => m.split(' ')[4] === path.resolve(bin));
    check(suite && /\bro\b/.test(suite.split(' ')[5]), 'the suite is not read-only: ' + suite);
    const ownMount = mounts.find((m) => m.split(' ')[4] === own);
    check(ownMount && /\brw\b/.test(ownMount.split(' ')[5]), 'its folder is not writable: ' + ownMount);
    const links = fs.readFileSync(`/proc/${pid}/net/dev`, 'utf8').split('\n').slice(2).filter(Boolean).map((l) => l.split(':')[0].trim());
    check(links.length === 1 && links[0] === 'lo', 'network inside: ' + links);
  }
  for (const s of sockets) s.ws.send(JSON.stringify({ type: 'leave' }));
  await waitFor('the sandboxed programs to end', () => descendants(room.proc.pid).length === 0, 10000);
  console.log('sandbox test passed');
} catch (e) {
  if (!process.exitCode) { console.error(e); process.exitCode = 1; }
} finally {
  room.proc.kill('SIGTERM');
  await room.exited;
}
