// The sandbox as the classroom makes it, seen by a probe: a copy of the
// suite whose "review" is a script that tries what a hostile student would
// try from inside, and reports; the classroom starts with its default
// (a sandbox wherever bubblewrap works) and runs the probe as a session.
//   node sandbox_probe_test.mjs BIN_DIR
// Skipped where bubblewrap cannot work.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { bin, check, post, socket, startClassroom, waitFor } from './lib.mjs';

const trial = spawnSync('/usr/bin/bwrap', ['--unshare-net', '--unshare-pid', '--ro-bind', '/', '/', '/bin/true']);
if (trial.error || trial.status !== 0) {
  console.log('SKIP: bubblewrap cannot work here: ' + (trial.error || trial.stderr.toString()).toString().trim());
  process.exit(77);
}

// A copy of the suite that every user can read, as an installed one is.
const suite = fs.mkdtempSync(path.join(os.tmpdir(), 'classroom-probe-suite-'));
fs.chmodSync(suite, 0o755);
fs.mkdirSync(path.join(suite, 'bin'), { mode: 0o755 });
for (const p of ['classroom', 'aviorn', 'vestro', 'kaldr2', 'menu']) fs.copyFileSync(path.join(bin, p), path.join(suite, 'bin', p));
for (const p of ['classroom', 'aviorn', 'vestro', 'kaldr2', 'menu']) fs.chmodSync(path.join(suite, 'bin', p), 0o755);
fs.cpSync(path.join(bin, '..', 'share'), path.join(suite, 'share'), { recursive: true });
fs.cpSync(path.join(bin, '..', 'libexec'), path.join(suite, 'libexec'), { recursive: true });
execFileSync('chmod', ['-R', 'a+rX', suite]);

// A server on the host's loopback that the probe must not reach.
const listener = net.createServer((c) => c.end('reached\n'));
await new Promise((r) => listener.listen(0, '127.0.0.1', r));
fs.writeFileSync(path.join(suite, 'bin', 'probe-port'), String(listener.address().port));

const printk = '/proc/sys/kernel/printk_ratelimit';
const printkBefore = fs.readFileSync(printk, 'utf8');
fs.writeFileSync(path.join(suite, 'bin', 'review'), `#!/bin/bash
out=probe.txt
say() { echo "$1=$2" >> "$out"; echo "$1=$2"; }
: > "$out"
echo 1 > ${printk} 2>/dev/null && say sysctl written || say sysctl refused
say seccomp "$(sed -n 's/^Seccomp:[[:space:]]*//p' /proc/self/status)"
say address-space "$(sed -n 's/^Max address space *\\([^ ]*\\).*/\\1/p' /proc/self/limits)"
# Processes, until fork fails (each sleeps until it is killed).
say processes "$(perl -e 'my @k; while (@k < 1000) { my $p = fork(); last unless defined $p; if (!$p) { sleep 600; exit 0 } push @k, $p } print scalar(@k); kill 9, @k; 1 while wait() > 0')"
# 600 MiB in one piece.
dd if=/dev/zero of=/dev/null bs=600M count=1 2>/dev/null && say allocation granted || say allocation refused
# /tmp until it is full, in files smaller than the file size limit.
i=0; while [ $i -lt 200 ] && dd if=/dev/zero of=/tmp/fill$i bs=1M count=16 2>/dev/null; do i=$((i+1)); done
say tmp-bytes "$(cat /tmp/fill* | wc -c)"
rm -f /tmp/fill*
# One file past the file size limit, in the session's own folder.
trap '' XFSZ
dd if=/dev/zero of=big bs=1M count=100 2>/dev/null
say file-bytes "$(stat -c %s big)"
rm -f big
touch /rootfile 2>/dev/null && say root-writable yes || say root-writable no
touch /dev/devfile 2>/dev/null && say dev-writable yes || say dev-writable no
say links "$(sed -n '3,$s/:.*//p' /proc/net/dev | tr -d ' ' | tr '\\n' ' ')"
(exec 3<>/dev/tcp/127.0.0.1/$(cat "$(dirname "$0")/probe-port")) 2>/dev/null && say host-loopback reached || say host-loopback unreachable
unshare -U true 2>/dev/null && say unshare allowed || say unshare refused
say done yes
exec sleep 600
`, { mode: 0o755 });

function descendants(pid) {
  const rows = execFileSync('ps', ['-e', '-o', 'pid=,ppid=,args='], { encoding: 'utf8' }).trim().split('\n')
    .map((l) => l.trim().match(/^(\d+)\s+(\d+)\s+(.*)$/)).filter(Boolean);
  const found = [];
  const walk = (p) => { for (const [, c, pp, args] of rows) if (pp === String(p)) { found.push({ pid: c, args }); walk(c); } };
  walk(pid);
  return found;
}

const sanitizerBuild = execFileSync('ldd', [path.join(bin, 'classroom')], { encoding: 'utf8' }).includes('libasan');
// As root (each session a host user of its own) and, where the test is
// root, as the service runs: an ordinary user with no capabilities at all,
// where bubblewrap makes a user namespace per session.
async function probe(mode, options, expectedUid) {
  const room = await startClassroom([], { bin: path.join(suite, 'bin'), ...options });
  try {
    check(!/without a sandbox/i.test(room.errors()), 'the sandbox is off: ' + room.errors());
    const r = await post(room.base, '/api/start', { name: 'Eve', program: 'review' });
    check(r.status === 200, 'start: ' + JSON.stringify(r.body));
    const s = socket(room.base, { first: 'attach ' + r.body.session });
    const folder = path.join(room.data, fs.readdirSync(room.data).find((f) => f.startsWith('Eve-')));
    const report = await waitFor('the probe to finish', () => {
      const text = fs.existsSync(path.join(folder, 'probe.txt')) && fs.readFileSync(path.join(folder, 'probe.txt'), 'utf8');
      return text && text.includes('done=yes') ? Object.fromEntries(text.trim().split('\n').map((l) => l.split('='))) : null;
    }, 60000);
    let seen = [];
    const sleeper = await waitFor('the probe at rest', () => (seen = descendants(room.proc.pid)).find((p) => p.args === 'sleep 600'))
      .catch((e) => { console.error('under the classroom: ' + JSON.stringify(seen), s.texts); throw e; });
    const status = fs.readFileSync(`/proc/${sleeper.pid}/status`, 'utf8');
    const hostUid = Number(status.match(/^Uid:\s+(\d+)/m)[1]);
    const hostGid = Number(status.match(/^Gid:\s+(\d+)/m)[1]);
    console.log(`${mode}: seen from the host: uid ${hostUid}, gid ${hostGid}; the probe reports ${JSON.stringify(report)}`);

    check(hostUid !== 0 && hostGid !== 0, `the program runs as uid ${hostUid} gid ${hostGid} on the host`);
    if (expectedUid !== undefined) check(hostUid === expectedUid, `uid ${hostUid}, not the classroom's ${expectedUid}`);
    check(report.sysctl === 'refused' && fs.readFileSync(printk, 'utf8') === printkBefore, '/proc/sys written: ' + report.sysctl);
    check(report.seccomp === '2', 'no system-call filter: Seccomp ' + report.seccomp);
    check(report.unshare === 'refused', 'a namespace was made inside');
    const processes = Number(report.processes);
    check(processes >= 40 && processes < 64, `a fork loop made ${processes} processes (at most 64 in all)`);
    if (sanitizerBuild) {
      console.log('a sanitizer build: its programs have no address space limit (the sanitizer reserves terabytes)');
    } else {
      check(report['address-space'] === String(512 << 20) && report.allocation === 'refused',
            `600 MiB allocated: ${report.allocation}, limit ${report['address-space']}`);
    }
    const tmp = Number(report['tmp-bytes']);
    check(tmp >= 60 << 20 && tmp <= 64 << 20, `/tmp held ${tmp} bytes (64 MiB)`);
    check(Number(report['file-bytes']) === 32 << 20, `a file grew to ${report['file-bytes']} bytes (32 MiB)`);
    check(report['root-writable'] === 'no' && report['dev-writable'] === 'no', '/ or /dev writable');
    check(report.links.trim() === 'lo' && report['host-loopback'] === 'unreachable', 'network: ' + report.links + ' ' + report['host-loopback']);
    // Every process of the probe ends with its session.
    s.ws.send(JSON.stringify({ type: 'leave' }));
    await waitFor('the probe to end', () => descendants(room.proc.pid).length === 0, 10000);
    console.log(mode + ': sandbox probe passed');
  } catch (e) {
    if (!process.exitCode) { console.error(e); process.exitCode = 1; }
  } finally {
    await room.stop();
    fs.rmSync(room.data, { recursive: true, force: true });
  }
}

try {
  await probe(process.getuid() === 0 ? 'as root' : 'as a user', {}, process.getuid() === 0 ? undefined : process.getuid());
  if (process.getuid() === 0 && !process.exitCode) {
    const data = fs.mkdtempSync(path.join(os.tmpdir(), 'classroom-data-'));
    fs.chownSync(data, 65534, 65534);
    const asService = ['setpriv', '--reuid=65534', '--regid=65534', '--clear-groups', '--bounding-set', '-all',
                       '--inh-caps', '-all', '--no-new-privs'];
    await probe('as the service', { prefix: asService, data, env: { HOME: data } }, 65534);
  }
  if (!process.exitCode) console.log('sandbox probe test passed');
} finally {
  listener.close();
  fs.rmSync(suite, { recursive: true, force: true });
}
