'use strict';
// Starts a private redis-server and PostgreSQL cluster on free loopback ports in a scratch
// folder, for the tests and the load benchmark of the scaled services. PostgreSQL refuses to
// run as root, so as root its cluster belongs to "nobody" and its programs run as that user.
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { spawn, execFileSync } = require('node:child_process');
const pg = require('pg');

const PG_BIN = process.env.KORVELIN_PG_BIN || '/usr/lib/postgresql/15/bin';
const REDIS_SERVER = process.env.KORVELIN_REDIS_SERVER || 'redis-server';

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

function waitForPort(port, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  return new Promise((resolve, reject) => {
    const attempt = () => {
      const socket = net.connect(port, '127.0.0.1');
      socket.once('connect', () => {
        socket.destroy();
        resolve();
      });
      socket.once('error', () => {
        socket.destroy();
        if (Date.now() > deadline) reject(new Error(`nothing listens on ${port}`));
        else setTimeout(attempt, 100);
      });
    };
    attempt();
  });
}

// The port opens before the cluster accepts sessions: wait for a query to pass.
async function waitForDatabase(url, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const client = new pg.Client({ connectionString: url });
    try {
      await client.connect();
      await client.query('SELECT 1');
      await client.end();
      return;
    } catch (err) {
      await client.end().catch(() => {});
      if (Date.now() > deadline) throw err;
      await new Promise((r) => setTimeout(r, 100));
    }
  }
}

function haveBackingServices() {
  try {
    execFileSync(REDIS_SERVER, ['--version'], { stdio: 'ignore' });
    return fs.existsSync(path.join(PG_BIN, 'initdb'));
  } catch {
    return false;
  }
}

// Runs a PostgreSQL program as the cluster's owner. setpriv executes it in place, so signals
// sent to the child reach PostgreSQL itself.
function pgCommand(program, args) {
  const full = path.join(PG_BIN, program);
  if (process.getuid && process.getuid() === 0) {
    return ['setpriv', ['--reuid=nobody', '--regid=nogroup', '--clear-groups', '--', full, ...args]];
  }
  return [full, args];
}

async function startRedis(dir, port) {
  if (!port) port = await freePort();
  const child = spawn(REDIS_SERVER, ['--port', String(port), '--bind', '127.0.0.1', '--save', '', '--appendonly', 'no',
    '--dir', dir, '--logfile', path.join(dir, 'redis.log')], { stdio: 'ignore' });
  await waitForPort(port, 10000);
  return { url: `redis://127.0.0.1:${port}`, child };
}

async function startPostgres(dir) {
  const data = path.join(dir, 'pg');
  fs.mkdirSync(data, { mode: 0o700 });
  if (process.getuid && process.getuid() === 0) {
    fs.chmodSync(dir, 0o755);
    execFileSync('chown', ['nobody:nogroup', data]);
  }
  const [initdb, initArgs] = pgCommand('initdb', ['-D', data, '-U', 'korvelin', '--auth=trust', '--no-sync',
    '--encoding=UTF8', '--no-instructions']);
  execFileSync(initdb, initArgs, { stdio: 'ignore' });
  const port = await freePort();
  const [postgres, args] = pgCommand('postgres', ['-D', data, '-p', String(port), '-c', 'listen_addresses=127.0.0.1',
    '-c', `unix_socket_directories=${data}`, '-c', 'fsync=off', '-c', 'synchronous_commit=off',
    '-c', 'full_page_writes=off', '-c', 'max_connections=200']);
  const child = spawn(postgres, args, { stdio: 'ignore' });
  const url = `postgres://korvelin@127.0.0.1:${port}/postgres`;
  await waitForDatabase(url, 20000);
  return { url, child };
}

function stopChild(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const forced = setTimeout(() => child.kill('SIGKILL'), 5000);
    child.once('exit', () => {
      clearTimeout(forced);
      resolve();
    });
    // SIGINT is PostgreSQL's fast shutdown; redis-server also stops on it.
    child.kill('SIGINT');
  });
}

// Resolves to { redisUrl, databaseUrl, dir, processes: { redis, postgres }, stop() }; the
// processes are there for tests that pause or stop a backing service. `postgres: false` starts
// Redis alone (databaseUrl is then empty).
async function startBackingServices({ postgres: withPostgres = true } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvelin-scaled-'));
  let redis = null;
  let postgres = null;
  const stop = async () => {
    await Promise.all([stopChild(redis && redis.child), stopChild(postgres && postgres.child)]);
    fs.rmSync(dir, { recursive: true, force: true });
  };
  try {
    redis = await startRedis(dir);
    if (withPostgres) postgres = await startPostgres(dir);
  } catch (err) {
    await stop();
    throw err;
  }
  const backing = {
    redisUrl: redis.url,
    databaseUrl: postgres ? postgres.url : '',
    dir,
    processes: { redis: redis.child, postgres: postgres && postgres.child },
    stop,
    // Kills redis-server and starts an empty one on the same port.
    async restartRedis() {
      redis.child.kill('SIGKILL');
      await new Promise((resolve) => redis.child.once('exit', resolve));
      redis = await startRedis(dir, Number(new URL(redis.url).port));
      backing.processes.redis = redis.child;
    },
    // Stops (SIGSTOP) or resumes (SIGCONT) PostgreSQL's postmaster and every back-end of it.
    signalPostgres(signal) {
      const main = postgres.child.pid;
      let children = [];
      try {
        children = execFileSync('pgrep', ['-P', String(main)], { encoding: 'utf8' }).split('\n').filter(Boolean).map(Number);
      } catch {
        children = [];
      }
      for (const pid of [main, ...children]) process.kill(pid, signal);
    },
  };
  return backing;
}

module.exports = { startBackingServices, haveBackingServices, freePort, stopChild };
