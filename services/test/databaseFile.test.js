'use strict';
// The SQLite file failing under the services: one that cannot be opened stops them with a
// clear line; one deleted or replaced while they run, or a disk that is full, is reported by
// /health, and a player who cannot be served hears so instead of waiting for ever.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync, execFileSync } = require('node:child_process');
const Database = require('better-sqlite3');
const { startServices, removeDir } = require('./helpers/services');
const { ScriptedPlayer } = require('./helpers/player');

const SERVER = path.join(__dirname, '..', 'server.js');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function health(url) {
  const res = await fetch(`${url}/health`);
  return [res.status, await res.text()];
}

// A new player's first queueing needs a record: resolves to the status line it is told.
async function queueStatus(url) {
  const player = await new ScriptedPlayer(url).join({ registerDevice: false });
  try {
    player.emit('registerPlayer', 'tank', '1vs1');
    return (await player.waitUpdate('status', () => true, { timeout: 3000 })).status;
  } finally {
    player.close();
  }
}

test('a database that cannot be opened stops the server with exit code 2 and one line', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvelin-dbfile-'));
  try {
    const garbage = path.join(dir, 'garbage.sqlite');
    fs.writeFileSync(garbage, 'this is not a database, but it is long enough to look like one '.repeat(20));
    const folder = path.join(dir, 'folder.sqlite');
    fs.mkdirSync(folder);
    const newer = path.join(dir, 'newer.sqlite');
    const db = new Database(newer);
    db.pragma('user_version = 999');
    db.close();
    for (const file of [garbage, folder, newer]) {
      const run = spawnSync(process.execPath, [SERVER], {
        env: { ...process.env, KORVELIN_SERVICES_PORT: '0', KORVELIN_SERVICES_DB: file },
        encoding: 'utf8',
        timeout: 10000,
      });
      assert.equal(run.status, 2, `${file}: ${run.stderr}`);
      const lines = run.stderr.split('\n').filter(Boolean);
      assert.equal(lines.length, 1, run.stderr);
      assert.match(lines[0], new RegExp(`^ERROR: cannot open the database ${file.replace(/[.\\/]/g, '\\$&')}: `));
    }
  } finally {
    removeDir(dir);
  }
});

test('a database file deleted or replaced while the services run is reported, not written blindly', async (t) => {
  const cases = [
    ['deleted', (file) => { for (const f of [file, `${file}-wal`, `${file}-shm`]) fs.rmSync(f, { force: true }); }],
    ['replaced', (file) => {
      fs.copyFileSync(file, `${file}.copy`);
      fs.renameSync(`${file}.copy`, file);
    }],
  ];
  for (const [name, spoil] of cases) {
    await t.test(name, async () => {
      const server = await startServices();
      const file = path.join(server.dataDir, 'test.sqlite');
      try {
        const before = await new ScriptedPlayer(server.url).join();
        before.close();
        assert.deepEqual(await health(server.url), [200, 'ok']);
        spoil(file);
        assert.deepEqual(await health(server.url), [503, 'database not answering']);
        assert.match(await queueStatus(server.url), /cannot store players right now/);
        await sleep(2500); // the file is watched between requests too
        const lines = server.log.lines.filter((l) => l.includes(`was ${name} while the services ran`));
        assert.equal(lines.filter((l) => l.startsWith('error database:')).length, 1, server.log.lines.join('\n'));
      } finally {
        await server.stop();
        removeDir(server.dataDir);
      }
    });
  }
});

// A full disk needs a small file system of its own: a tmpfs mounted for the test (as root).
function mountSmallDisk(dir) {
  try {
    execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=4m', 'tmpfs', dir], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
}

test('a full disk is reported, and players and sign-ins are told to come back later', async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvelin-disk-'));
  if (!mountSmallDisk(dir)) {
    fs.rmdirSync(dir);
    t.skip('mounting a small tmpfs needs root');
    return;
  }
  const server = await startServices({ dir });
  try {
    assert.deepEqual(await health(server.url), [200, 'ok']);
    // Fill what is left of the disk.
    const filler = fs.openSync(path.join(dir, 'filler'), 'w');
    const block = Buffer.alloc(64 * 1024, 1);
    try {
      for (;;) fs.writeSync(filler, block);
    } catch (err) {
      assert.equal(err.code, 'ENOSPC');
    } finally {
      fs.closeSync(filler);
    }
    assert.match(await queueStatus(server.url), /cannot store players right now/);
    assert.deepEqual(await health(server.url), [503, 'database not answering']);
    const redirect = `${server.url}/connect/login_success.html`;
    const dialog = await (await fetch(`${server.url}/dialog/oauth?client_id=1234&redirect_uri=${redirect}&state=st4te-of-the-client`)).text();
    const form = /name="form" value="([^"]+)"/.exec(dialog)[1];
    const signIn = await fetch(`${server.url}/dialog/oauth`, {
      method: 'POST',
      redirect: 'manual',
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      body: new URLSearchParams({ form, login: '1', email: 'new.player@example.org', pass: 'secret' }).toString(),
    });
    assert.equal(signIn.status, 503);
  } finally {
    await server.stop();
    execFileSync('umount', [dir]);
    removeDir(dir);
  }
});
