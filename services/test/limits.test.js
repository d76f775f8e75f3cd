'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { io } = require('socket.io-client');
const Database = require('better-sqlite3');
const { startServices, removeDir } = require('./helpers/services');
const { ScriptedPlayer } = require('./helpers/player');
const { addressKey, WindowCounter } = require('../lib/game/addressLimits');
const { Leaderboards } = require('../lib/game/Leaderboards');
const { PlayerStore } = require('../lib/store/PlayerStore');
const { openDatabase } = require('../lib/store/database');
const { loadConfig } = require('../lib/config');

const OTHER_ADDRESS = '127.0.0.2';

// A bare connection that never logs in; resolves to 'welcome' or 'refused'.
function rawConnection(url, sockets, localAddress) {
  const socket = io(url, { transports: ['websocket'], forceNew: true, reconnection: false, localAddress });
  sockets.push(socket);
  return new Promise((resolve) => {
    socket.on('welcome', () => resolve('welcome'));
    socket.on('connect_error', () => resolve('refused'));
    socket.on('disconnect', () => resolve('refused'));
  });
}

async function withServer(limits, body) {
  const server = await startServices({ limits });
  const closers = [];
  try {
    await body(server, closers);
  } finally {
    for (const c of closers) c.close ? c.close() : c.disconnect();
    await server.stop();
    removeDir(server.dataDir);
  }
}

function playerRows(server) {
  const db = new Database(server.services.stores.players.db.name, { readonly: true });
  try {
    return db.prepare('SELECT COUNT(*) AS n FROM players').get().n;
  } finally {
    db.close();
  }
}

// Logging in again is answered every time ('services').
async function loginsAnswered(player, ms) {
  const from = player.mark();
  await new Promise((r) => setTimeout(r, ms));
  return player.updates.slice(from).filter((e) => e.kind === 'services').length;
}

test('connections alone store no players, and one address stores only so many', () =>
  withServer({ newPlayersPerAddress: 3, connectionsPerAddress: 64 }, async (server, closers) => {
    const sockets = [];
    const verdicts = await Promise.all(Array.from({ length: 30 }, () => rawConnection(server.url, sockets)));
    closers.push(...sockets);
    assert.deepEqual(new Set(verdicts), new Set(['welcome']));
    assert.equal(playerRows(server), 0);

    // Logging in registers the device, which stores the player: three from one address.
    const players = [];
    for (let i = 0; i < 4; i++) players.push(await new ScriptedPlayer(server.url).join());
    closers.push(...players);
    assert.equal(playerRows(server), 3);
    const [first, , , late] = players;
    late.emit('registerPlayer', 'tank', '1vs1');
    assert.match((await late.waitUpdate('status')).status, /Too many new players/);

    // Another address is not held back, and a stored player coming back is not a new one.
    const neighbour = await new ScriptedPlayer(server.url, null, { localAddress: OTHER_ADDRESS }).join();
    closers.push(neighbour);
    first.close();
    await first.waitFor((e) => e.kind === 'disconnect');
    const back = await new ScriptedPlayer(server.url, first.identity).join();
    closers.push(back);
    assert.equal(back.userID, first.userID);
    back.emit('registerPlayer', 'tank', '1vs1');
    neighbour.emit('registerPlayer', 'soldier', '1vs1');
    await back.waitUpdate('loadGame');
    assert.equal(playerRows(server), 4);
  }));

test('a new identity is never looked for without end', (t) => {
  const db = openDatabase(':memory:');
  t.after(() => db.close());
  const players = new PlayerStore(db);
  assert.equal(players.newIdentity(() => true), null);
  const fresh = players.newIdentity();
  assert.match(fresh.userID, /^\d{7}$/);
  assert.equal(players.add(fresh.userID, fresh.secretHash, 'uk'), true);
  assert.equal(players.add(fresh.userID, fresh.secretHash, 'uk'), false, 'an id stored meanwhile');
  assert.ok(players.authenticate(fresh.userID, fresh.secret));
});

test('one address gets a share of connections and events, other addresses theirs', () =>
  withServer({ connectionsPerAddress: 5, eventsPerAddress: 20 }, async (server, closers) => {
    const crowd = [];
    for (let i = 0; i < 5; i++) crowd.push(await new ScriptedPlayer(server.url).join());
    closers.push(...crowd);
    const sockets = [];
    assert.equal(await rawConnection(server.url, sockets), 'refused');
    closers.push(...sockets);
    const neighbour = await new ScriptedPlayer(server.url, null, { localAddress: OTHER_ADDRESS }).join();
    closers.push(neighbour);

    // Each stays under its own connection's limit; together they are far over the address's.
    await new Promise((r) => setTimeout(r, 2100)); // the address's burst refills
    const counting = crowd.map((p) => loginsAnswered(p, 600));
    for (const p of crowd) for (let i = 0; i < 40; i++) p.emit('login', p.userID);
    const answered = (await Promise.all(counting)).reduce((a, b) => a + b, 0);
    assert.ok(answered >= 40 && answered <= 60, `answered ${answered} of 200`);
    assert.ok(crowd.every((p) => !p.disconnected), 'sharing an address is no reason to disconnect');

    const from = neighbour.mark();
    neighbour.emit('getLeaderboards', 'all');
    await neighbour.waitUpdate('leaderboards', () => true, { from, timeout: 1000 });
    assert.equal(server.log.lines.filter((l) => l.includes('too many from one address')).length, 1);
  }));

test('leaderboards are served from memory and read again soon after a result', async () => {
  const calls = [];
  const own = {};
  let failing = false;
  const store = {
    board: [{ userID: '1', wins: 2, losses: 0 }, { userID: '2', wins: 1, losses: 0 }],
    leaderboard(period) {
      calls.push(period);
      if (failing) throw new Error('database is locked');
      return this.board.map((e) => ({ ...e }));
    },
    periodEntry: (period, userID) => own[userID] || null,
    teamScores: () => ({ tanks: store.board.length }),
  };
  const lines = [];
  const log = { info: (t) => lines.push(t), warn: (t) => lines.push(t) };
  const boards = new Leaderboards(store, log, { retryMs: 300, soonMs: 20 });
  await boards.start();
  const rows = async (userID) => (await boards.leaderboard('all', userID)).map((e) => `${e.userID}:${e.wins}`);
  try {
    const cases = [
      ['a burst of requests asks the store for no board', async () => {
        for (let i = 0; i < 100; i++) await rows('9');
        return rows('9');
      }, ['1:2', '2:1'], 3],
      ['a player off the board gets their own entry, read fresh', async () => {
        own['3'] = { userID: '3', wins: 0, losses: 1 };
        return rows('3');
      }, ['1:2', '2:1', '3:0'], 3],
      ['a player on the board sees their own row fresh', async () => {
        own['2'] = { userID: '2', wins: 4, losses: 0 };
        return rows('2');
      }, ['1:2', '2:4'], 3],
      ['a stored result shows soon after', async () => {
        store.board.unshift({ userID: '4', wins: 9, losses: 0 });
        boards.changed();
        boards.changed();
        await new Promise((r) => setTimeout(r, 100));
        return rows(null);
      }, ['4:9', '1:2', '2:1'], 6],
      ['a store that fails keeps the boards shown', async () => {
        failing = true;
        await boards.refresh();
        await boards.refresh();
        return rows(null);
      }, ['4:9', '1:2', '2:1'], 8],
      ['a failed read is tried again by itself once the store answers', async () => {
        failing = false;
        store.board.unshift({ userID: '5', wins: 10, losses: 0 });
        await new Promise((r) => setTimeout(r, 500));
        return rows(null);
      }, ['5:10', '4:9', '1:2', '2:1'], 11],
    ];
    for (const [name, request, expected, boardQueries] of cases) {
      assert.deepEqual(await request(), expected, name);
      assert.equal(calls.length, boardQueries, name);
    }
    assert.deepEqual(await boards.teamScores(), { tanks: 4 });
    assert.equal(lines.filter((l) => l.includes('reading the leaderboards failed')).length, 1, lines.join('\n'));
  } finally {
    boards.stop();
  }
});

test('addresses are counted per caller', () => {
  for (const [address, key] of [
    ['127.0.0.1', '127.0.0.1'],
    ['::ffff:10.0.0.7', '10.0.0.7'],
    ['2001:db8:1:2:aaaa::1', '2001:db8:1:2::/64'],
    ['2001:db8:1:2:bbbb:cccc:dddd:eeee', '2001:db8:1:2::/64'],
    ['2001:db8::1', '2001:db8:0:0::/64'],
    ['::1', '0:0:0:0::/64'],
    ['fe80::1%eth0', 'fe80:0:0:0::/64'],
    [undefined, ''],
  ]) assert.equal(addressKey(address), key, String(address));

  let now = 0;
  const counter = new WindowCounter(2, 1000, () => now);
  const seen = [];
  for (const [at, key] of [[0, 'a'], [10, 'a'], [20, 'a'], [20, 'b'], [1005, 'a'], [1011, 'a'], [1012, 'a']]) {
    now = at;
    seen.push(counter.take(key));
  }
  assert.deepEqual(seen, [true, true, false, true, true, true, false]);
});

test('limit settings must be whole numbers of at least 1', () => {
  assert.equal(loadConfig({ KORVELIN_NEW_PLAYERS_PER_ADDRESS: '50' }).limits.newPlayersPerAddress, 50);
  for (const text of ['0', '-3', '2.5', 'many', '1e3']) {
    assert.throws(() => loadConfig({ KORVELIN_CONNECTIONS_PER_ADDRESS: text }), /KORVELIN_CONNECTIONS_PER_ADDRESS/, text);
  }
});
