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
  for (const env of [{ KORVELIN_SERVICES_PORT: 'eighty' }, { KORVELIN_DEFAULT_COUNTRY: 'united kingdom' }]) {
    const run = spawnSync(process.execPath, [SERVER], { env: { ...process.env, ...env }, encoding: 'utf8', timeout: 10000 });
    assert.equal(run.status, 2, JSON.stringify(env));
    assert.match(run.stderr, /must be/);
  }
});
