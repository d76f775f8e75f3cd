'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn, spawnSync } = require('node:child_process');

const SERVER = path.join(__dirname, '..', 'server.js');

test('server.js starts from its settings and stops on SIGTERM', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvelin-entry-'));
  const child = spawn(process.execPath, [SERVER], {
    env: { ...process.env, KORVELIN_SERVICES_PORT: '0', KORVELIN_SERVICES_DB: path.join(dir, 'db', 'k.sqlite'), KORVELIN_DEFAULT_COUNTRY: 'ca' },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  try {
    const port = await new Promise((resolve, reject) => {
      let out = '';
      child.stdout.on('data', (chunk) => {
        out += chunk;
        const m = /listening on http:\/\/127\.0\.0\.1:(\d+)/.exec(out);
        if (m) resolve(Number(m[1]));
      });
      child.on('exit', (code) => reject(new Error(`exited with ${code}`)));
    });
    assert.equal(await (await fetch(`http://127.0.0.1:${port}/health`)).text(), 'ok');
    const geo = await (await fetch(`http://127.0.0.1:${port}/backend/mapper.php?ip`)).json();
    assert.equal(geo.countryCode, 'CA');
    assert.ok(fs.existsSync(path.join(dir, 'db', 'k.sqlite')));
    const exited = new Promise((resolve) => child.on('exit', resolve));
    child.kill('SIGTERM');
    assert.equal(await exited, 0);
  } finally {
    child.kill('SIGKILL');
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('server.js refuses bad settings', () => {
  const scaled = { KORVELIN_REDIS_URL: 'redis://127.0.0.1:1', KORVELIN_DATABASE_URL: 'postgres://k@127.0.0.1:1/k' };
  const cases = [
    [{ KORVELIN_SERVICES_PORT: 'eighty' }, /must be/],
    [{ KORVELIN_DEFAULT_COUNTRY: 'united kingdom' }, /must be/],
    [{ KORVELIN_REDIS_URL: scaled.KORVELIN_REDIS_URL }, /needs KORVELIN_DATABASE_URL/],
    [{ ...scaled, KORVELIN_REDIS_URL: 'http://127.0.0.1:6379' }, /KORVELIN_REDIS_URL must be a redis/],
    [{ KORVELIN_DATABASE_URL: '127.0.0.1:5432' }, /KORVELIN_DATABASE_URL must be a postgres/],
    [{ ...scaled, KORVELIN_SERVICES_HOST: '0.0.0.0' }, /KORVELIN_GAME_SERVER_ADDRESS must name this process/],
    [{ ...scaled, KORVELIN_HEARTBEAT_SECONDS: '5', KORVELIN_PROCESS_TIMEOUT_SECONDS: '2' }, /must be longer/],
  ];
  for (const [env, message] of cases) {
    const run = spawnSync(process.execPath, [SERVER], { env: { ...process.env, ...env }, encoding: 'utf8', timeout: 10000 });
    assert.equal(run.status, 2, JSON.stringify(env));
    assert.match(run.stderr, message);
  }
});
