// Debian's nginx in front of classrooms, as the README sets it up for
// several servers: started as an ordinary process (its own prefix,
// configuration, pid file and logs in a temporary folder, in the
// foreground) on a free loopback port.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { check, fail, waitFor } from './lib.mjs';

export const nginxBinary = ['/usr/sbin/nginx', ...(process.env.PATH || '').split(':').map((d) => path.join(d, 'nginx'))]
  .find((p) => p.startsWith('/') && fs.existsSync(p));

// The README's block for several servers: the first indented lines after
// "### Several servers" that hold the upstream, up to the next paragraph.
export function readmeConfiguration() {
  const readme = fs.readFileSync(path.join(path.dirname(fileURLToPath(import.meta.url)), '../../README.md'), 'utf8');
  const lines = readme.slice(readme.indexOf('### Several servers')).split('\n');
  let start = 0;
  for (;;) {
    start = lines.findIndex((l, i) => i >= start && l.startsWith('    '));
    check(start >= 0, 'no configuration for several servers in the README');
    const block = [];
    for (let i = start; i < lines.length && (lines[i].startsWith('    ') || lines[i] === ''); i++) block.push(lines[i].slice(4));
    if (block.some((l) => l.includes('upstream classroom'))) return block.join('\n');
    start += block.length;
  }
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
  });
}

// nginx with the README's configuration in front of `servers` (host:port
// each): only what a test on the loopback must change, the servers' lines
// (one per server) and the listening socket (no TLS here).
export async function startNginx(servers) {
  const port = await freePort();
  const prefix = fs.mkdtempSync(path.join(os.tmpdir(), 'classroom-nginx-'));
  let conf = readmeConfiguration();
  const serverLines = conf.match(/^ *server 10\.0\.0\.\d+:8437;\n/gm) || [];
  check(serverLines.length >= 2, 'the README names no servers in its upstream:\n' + conf);
  const indent = serverLines[0].match(/^ */)[0];
  conf = conf.replace(serverLines.join(''), servers.map((s) => `${indent}server ${s};\n`).join(''))
    .replace('listen 443 ssl;', `listen 127.0.0.1:${port};`)
    .replace(/^ *ssl_certificate.*\n/gm, '');
  check(!conf.includes('10.0.0.') && conf.includes(`127.0.0.1:${port}`), 'the configuration was not adapted:\n' + conf);
  for (const dir of ['client', 'proxy', 'fastcgi', 'uwsgi', 'scgi']) fs.mkdirSync(path.join(prefix, dir));
  fs.writeFileSync(path.join(prefix, 'nginx.conf'), `
${process.getuid && process.getuid() === 0 ? 'user root root;' : ''}
worker_processes 1;
pid ${prefix}/nginx.pid;
error_log ${prefix}/error.log info;
events { worker_connections 1024; }
http {
  access_log ${prefix}/access.log;
  client_body_temp_path ${prefix}/client;
  proxy_temp_path ${prefix}/proxy;
  fastcgi_temp_path ${prefix}/fastcgi;
  uwsgi_temp_path ${prefix}/uwsgi;
  scgi_temp_path ${prefix}/scgi;
${conf}
}
`);
  const proc = spawn(nginxBinary, ['-p', prefix, '-e', path.join(prefix, 'error.log'), '-c', path.join(prefix, 'nginx.conf'),
                                   '-g', 'daemon off;'], { stdio: ['ignore', 'inherit', 'inherit'] });
  const exited = new Promise((r) => proc.on('exit', (code) => r(code)));
  const base = `http://127.0.0.1:${port}/`;
  const log = () => (fs.existsSync(path.join(prefix, 'error.log'))
    ? fs.readFileSync(path.join(prefix, 'error.log'), 'utf8').split('\n').slice(-20).join('\n') : '');
  await waitFor('nginx to answer', async () => {
    if (proc.exitCode !== null) fail('nginx ended: ' + log());
    return (await fetch(base + 'api/class').catch(() => null))?.ok;
  });
  return {
    base, proc, log,
    // SIGQUIT: a graceful stop; its exit status.
    async stop() {
      if (proc.exitCode === null) proc.kill('SIGQUIT');
      const code = await exited;
      fs.rmSync(prefix, { recursive: true, force: true });
      return code;
    },
    kill() {
      if (proc.exitCode === null) proc.kill('SIGTERM');
      fs.rmSync(prefix, { recursive: true, force: true });
    },
  };
}
