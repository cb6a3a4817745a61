// A PostgreSQL server of a test's own, as an ordinary process: its cluster
// and its Unix socket in a temporary folder, no TCP port. PostgreSQL
// refuses to run as root: a test run as root runs it as `nobody`, the
// folder given to that user.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { waitFor } from './lib.mjs';

// Debian's postgresql package: the newest version's programs.
export const postgresBin = (() => {
  const root = '/usr/lib/postgresql';
  if (!fs.existsSync(root)) return null;
  const versions = fs.readdirSync(root).filter((v) => fs.existsSync(path.join(root, v, 'bin', 'pg_ctl')));
  versions.sort((a, b) => Number(b) - Number(a));
  return versions.length ? path.join(root, versions[0], 'bin') : null;
})();

export function startPostgres() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'classroom-pg-'));
  const asRoot = process.getuid && process.getuid() === 0;
  const cluster = path.join(folder, 'cluster');
  const run = path.join(folder, 'run');
  fs.mkdirSync(cluster);
  fs.mkdirSync(run);
  let user = [];
  if (asRoot) {
    const nobody = Number(execFileSync('id', ['-u', 'nobody']).toString().trim());
    const group = Number(execFileSync('id', ['-g', 'nobody']).toString().trim());
    fs.chmodSync(folder, 0o711);
    for (const d of [cluster, run]) fs.chownSync(d, nobody, group);
    user = ['setpriv', `--reuid=${nobody}`, `--regid=${group}`, '--clear-groups', '--'];
  }
  const as = (program, args) => {
    const argv = [...user, path.join(postgresBin, program), ...args];
    const r = spawnSync(argv[0], argv.slice(1), { encoding: 'utf8', cwd: run });
    if (r.status !== 0) throw new Error(`${program} failed: ${r.stdout}${r.stderr}`);
    return r.stdout;
  };
  as('initdb', ['-D', cluster, '-U', 'classroom', '--auth=trust', '-E', 'UTF8', '--locale=C.UTF-8', '--no-sync']);
  const options = `-k ${run} -c listen_addresses='' -c fsync=off`;
  const pg = {
    folder,
    uri: `postgresql:///classroom?host=${encodeURIComponent(run)}&user=classroom`,
    start() { as('pg_ctl', ['-D', cluster, '-l', path.join(run, 'log'), '-o', options, '-w', 'start']); },
    // A fast stop: the connections are cut, as when the server goes away.
    stop() { as('pg_ctl', ['-D', cluster, '-m', 'fast', '-w', 'stop']); },
    psql(sql) {
      const r = spawnSync(path.join(postgresBin, 'psql'), ['-h', run, '-U', 'classroom', '-d', 'classroom', '-At', '-c', sql],
                          { encoding: 'utf8' });
      if (r.status !== 0) throw new Error('psql: ' + r.stderr);
      return r.stdout.trim();
    },
    log() { return fs.existsSync(path.join(run, 'log')) ? fs.readFileSync(path.join(run, 'log'), 'utf8') : ''; },
    remove() {
      try { pg.stop(); } catch (e) { /* stopped already */ }
      fs.rmSync(folder, { recursive: true, force: true });
    },
  };
  pg.start();
  as('createdb', ['-h', run, '-U', 'classroom', 'classroom']);
  return pg;
}

export async function waitForPostgres(pg) {
  await waitFor('PostgreSQL to take connections', () => {
    try { pg.psql('SELECT 1'); return true; } catch (e) { return false; }
  });
}
