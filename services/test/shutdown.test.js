'use strict';
// Stopping the services on purpose (an operator, scripts/run.sh) is not the players leaving:
// a duel in progress ends without a result, and the process exits promptly even when a client
// hangs on to its connection.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');
const Database = require('better-sqlite3');
const { ScriptedPlayer, playMatch } = require('./helpers/player');
const { startServices, removeDir } = require('./helpers/services');
const { Match } = require('../lib/game/Match');
const { makeRules } = require('../lib/game/rules');

const SERVER = path.join(__dirname, '..', 'server.js');

function startServer(dbPath) {
  const child = spawn(process.execPath, [SERVER], {
    env: { ...process.env, KORVELIN_SERVICES_PORT: '0', KORVELIN_SERVICES_DB: dbPath },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const output = [];
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (text) => output.push(text));
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  const port = new Promise((resolve, reject) => {
    let out = '';
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (text) => {
      out += text;
      output.push(text);
      const m = /listening on http:\/\/127\.0\.0\.1:(\d+)/.exec(out);
      if (m) resolve(Number(m[1]));
    });
    exited.then(({ code }) => reject(new Error(`services exited (${code}): ${output.join('')}`)));
  });
  return { child, exited, port, output };
}

// A WebSocket client that completes the upgrade and then never reads again, so it never
// answers the server's closing handshake.
function hangingClient(port) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1', () => {
      socket.write(['GET /socket.io/?EIO=4&transport=websocket HTTP/1.1', `Host: 127.0.0.1:${port}`,
        'Upgrade: websocket', 'Connection: Upgrade', 'Sec-WebSocket-Version: 13',
        'Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==', '', ''].join('\r\n'));
    });
    socket.once('data', (head) => {
      if (!/^HTTP\/1\.1 101/.test(head.toString())) reject(new Error(`no upgrade: ${head}`));
      socket.pause();
      resolve(socket);
    });
    socket.on('error', () => {});
  });
}

function records(dbPath) {
  const db = new Database(dbPath, { readonly: true });
  try {
    return {
      results: db.prepare('SELECT COUNT(*) AS n FROM results').get().n,
      players: db.prepare(`SELECT user_id, SUM(won) AS wins, SUM(1 - won) AS losses
                           FROM results GROUP BY user_id ORDER BY user_id`).all(),
    };
  } finally {
    db.close();
  }
}

test('stopping the services mid-duel records nothing and exits promptly', { timeout: 60000 }, async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvelin-shutdown-'));
  const dbPath = path.join(dir, 'k.sqlite');
  const server = startServer(dbPath);
  const players = [];
  let hung = null;
  try {
    const url = `http://127.0.0.1:${await server.port}`;
    const [a, b] = [await new ScriptedPlayer(url).join(), await new ScriptedPlayer(url).join()];
    players.push(a, b);
    // A finished duel first, so both players have a record to keep.
    await playMatch([a, b], ['tank', 'soldier'], '1vs1');
    for (let i = 0; i < 50; i++) b.emit('BSRegisterAttackDamage', b.userID, a.userID, 1);
    assert.equal((await a.waitUpdate('GameWon')).GameWon, 'true');
    assert.equal((await b.waitUpdate('GameWon')).GameWon, 'false');

    const from = [a.mark(), b.mark()];
    a.emit('registerPlayer', 'tank', '1vs1');
    b.emit('registerPlayer', 'soldier', '1vs1');
    const gameID = (await a.waitUpdate('loadGame', () => true, { from: from[0] })).loadGame;
    for (const p of [a, b]) p.emit('enteredGame', gameID);
    await Promise.all([a, b].map((p, i) => p.waitUpdate('addPlayer', () => true, { from: from[i] })));
    // The duel is under way when the stop comes.
    for (let i = 0; i < 3; i++) b.emit('BSRegisterAttackDamage', b.userID, a.userID, 1);
    await a.waitUpdate('setHealth', (d) => d.health === 235, { from: from[0] });
    hung = await hangingClient(await server.port);

    const stopped = Date.now();
    server.child.kill('SIGTERM');
    const { code } = await server.exited;
    const took = Date.now() - stopped;
    assert.equal(code, 0, server.output.join(''));
    assert.ok(took < 4000, `took ${took} ms to stop`);

    // The pages lost their connection, as on any disconnect (a server that sends them away
    // would keep their clients from reconnecting), and heard no result.
    for (const [i, p] of [a, b].entries()) {
      assert.equal((await p.waitFor((e) => e.kind === 'disconnect')).reason, 'transport close');
      assert.deepEqual(p.updates.slice(from[i]).filter((e) => e.kind === 'update' && 'GameWon' in e.data), []);
    }
    // The stores were closed: the write-ahead log was folded into the database file.
    assert.equal(fs.existsSync(`${dbPath}-wal`), false);
    const after = records(dbPath);
    assert.equal(after.results, 2, 'only the finished duel is recorded');
    assert.deepEqual(after.players.map((r) => [r.user_id, r.wins, r.losses]),
      [[a.userID, 1, 0], [b.userID, 0, 1]].sort());
  } finally {
    for (const p of players) p.close();
    if (hung) hung.destroy();
    server.child.kill('SIGKILL');
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('a stop writes the result of a duel decided just before it, or says it could not', async (t) => {
  // The result store answers slowly, as a busy database does, or fails every write.
  const cases = [
    { name: 'in time', writeMs: 150, clean: true, rows: 2 },
    { name: 'too slow', writeMs: 1200, clean: false, rows: 0 },
    { name: 'failing', writeMs: 10, fails: true, flushMs: 3000, clean: false, rows: 0 },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const server = await startServices({ rules: { duelHealth: 5 }, stopMs: { flush: c.flushMs || 1000 } });
      const store = server.services.stores.results;
      const add = store.addMatch.bind(store);
      store.addMatch = (match) => new Promise((resolve) => setTimeout(resolve, c.writeMs)).then(() => {
        if (c.fails) throw new Error('disk I/O error');
        return add(match);
      });
      const a = await new ScriptedPlayer(server.url).join();
      const b = await new ScriptedPlayer(server.url).join();
      try {
        await playMatch([a, b], ['tank', 'soldier'], '1vs1');
        b.emit('BSRegisterAttackDamage', b.userID, a.userID, 1);
        // The knock-out is decided; its results are being written.
        await a.waitUpdate('setHealth', (d) => d.setHealth === b.userID && d.health === 0);
        assert.equal(await server.stop(), c.clean);
        assert.equal(server.log.lines.some((l) => l.startsWith('error stopping before')), !c.clean);
        const db = new Database(path.join(server.dataDir, 'test.sqlite'), { readonly: true });
        const rows = db.prepare('SELECT user_id, won FROM results ORDER BY won').all();
        db.close();
        assert.deepEqual(rows, c.rows ? [{ user_id: b.userID, won: 0 }, { user_id: a.userID, won: 1 }] : []);
      } finally {
        a.close();
        b.close();
        await server.stop();
        removeDir(server.dataDir);
      }
    });
  }
});

// A match run directly, with a host that records what it would send and store.
function matchOf(mode, count) {
  const sent = [];
  const stored = [];
  const host = {
    rules: makeRules(),
    log: { info() {}, warn() {}, error() {} },
    results: { playerEntry: () => ({}) },
    obstacles: () => [],
    deliver: (sessions, data) => { for (const s of sessions) sent.push([s.userID, data]); },
    resultsDecided: (m, results) => {
      stored.push(...results);
      return Promise.resolve(true);
    },
    matchFinished: () => {},
    track: () => {},
  };
  const sessions = Array.from({ length: count }, (_, i) => ({ userID: `p${i}`, match: null }));
  const match = new Match(host, mode, 'tanks', sessions.map((session) => ({ session, type: 'tank' })));
  match.begin();
  return { match, sessions, sent, stored };
}

test('a player withdrawn by a stopping process neither loses nor hands out a win', async () => {
  const cases = [
    // [mode, players, started, what the others hear]
    ['1vs1', 2, true, [['p1', { GameWon: 'abandoned' }]]],
    ['1vs1', 2, false, [['p1', { GameWon: 'abandoned' }]]],
    ['BattleRoyale', 3, true, [['p1', { removePlayer: 'p0' }], ['p2', { removePlayer: 'p0' }]]],
  ];
  for (const [mode, count, started, heard] of cases) {
    const { match, sessions, sent, stored } = matchOf(mode, count);
    await new Promise(setImmediate); // "loadGame" is out
    if (started) for (const s of sessions) match.entered(s);
    const from = sent.length;
    match.withdraw(sessions[0]);
    const label = `${mode} ${started ? 'running' : 'loading'}`;
    assert.deepEqual(sent.slice(from), heard, label);
    assert.deepEqual(stored, [], label);
    assert.equal(sessions[0].match, null, label);
    match.halt([]);
  }
});
