'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startServices, removeDir } = require('./helpers/services');
const { ScriptedPlayer, playMatch } = require('./helpers/player');

async function withPlayers(count, rules, body) {
  const server = await startServices({ rules });
  const players = [];
  try {
    for (let i = 0; i < count; i++) players.push(await new ScriptedPlayer(server.url).join());
    await body(players, server);
  } finally {
    for (const p of players) p.close();
    await server.stop();
    removeDir(server.dataDir);
  }
}

async function record(player, userID) {
  const from = player.mark();
  player.emit('getLeaderboards', 'all');
  const board = await player.waitUpdate('leaderboards', () => true, { from });
  const entry = board.leaderboards.find((e) => e.userID === userID);
  return entry ? [entry.wins, entry.losses] : null;
}

test('a BattleRoyale of three is fought to its last player', () =>
  withPlayers(3, { royaleHealth: 10 }, async ([a, b, c]) => {
    a.emit('registerPlayer', 'tank', 'BattleRoyale');
    assert.match((await a.waitUpdate('status', (d) => d.status !== '')).status, /waiting for players \(1 of 2\)/);
    await playMatch([a, b, c], ['tank', 'soldier', 'miniche'], 'BattleRoyale');
    const load = await c.waitUpdate('loadGame');
    assert.equal(load.type, 'BattleRoyale');
    assert.equal(load.players.length, 3);
    assert.equal(load.size, 550);
    const spots = new Set(a.gameUpdates('addPlayer').map((d) => d.location));
    assert.equal(spots.size, 3, 'every player starts somewhere else');

    // c is knocked out by a: the others see c removed; c learns it lost.
    c.emit('BSRegisterAttackDamage', c.userID, a.userID, 1);
    c.emit('BSRegisterAttackDamage', c.userID, a.userID, 1);
    assert.equal((await c.waitUpdate('GameWon')).GameWon, 'false');
    for (const p of [a, b]) {
      await p.waitUpdate('removePlayer', (d) => d.removePlayer === c.userID);
    }
    // A knocked-out player cannot report hits any more.
    c.emit('BSRegisterAttackDamage', c.userID, b.userID, 1);

    b.emit('BSRegisterAttackDamage', b.userID, a.userID, 1);
    b.emit('BSRegisterAttackDamage', b.userID, a.userID, 1);
    assert.equal((await b.waitUpdate('GameWon')).GameWon, 'false');
    assert.equal((await a.waitUpdate('GameWon')).GameWon, 'true');
    assert.deepEqual(a.gameUpdates('GameWon'), [{ GameWon: 'true' }]);
    assert.equal(a.gameUpdates('removePlayer').length, 1, 'the last loser is not turned into a computer player');
    const news = await b.waitUpdate('feed');
    assert.deepEqual(news.feed, [[`Guest ${a.userID}`, 'won a BattleRoyale of 3 players']]);
    assert.deepEqual(await record(a, a.userID), [1, 0]);
    assert.deepEqual(await record(a, b.userID), [0, 1]);
    assert.deepEqual(await record(a, c.userID), [0, 1]);
    const scores = (await a.waitUpdate('broadcast', (d) => d.broadcast.scores !== undefined && d.broadcast.scores.tanks === 1)).broadcast.scores;
    assert.equal(scores.soldiers, 0);
  }));

test('a BattleRoyale line counts down to its start every second', () =>
  withPlayers(2, { royaleWaitSeconds: 4 }, async ([a, b]) => {
    const from = a.mark();
    a.emit('registerPlayer', 'tank', 'BattleRoyale');
    b.emit('registerPlayer', 'soldier', 'BattleRoyale');
    await a.waitUpdate('loadGame', () => true, { from, timeout: 8000 });
    const seconds = a.updates.slice(from)
      .filter((e) => e.kind === 'update' && typeof e.data.status === 'string')
      .map((e) => /starting in (\d+) s/.exec(e.data.status))
      .filter(Boolean)
      .map((m) => Number(m[1]));
    const distinct = [...new Set(seconds)];
    assert.ok(distinct.length >= 3, `seconds told: ${seconds}`);
    assert.deepEqual(distinct, [...distinct].sort((x, y) => y - x), 'the seconds only go down');
  }));

test('a full BattleRoyale starts without waiting', () =>
  withPlayers(3, { royaleMaxPlayers: 3, royaleWaitSeconds: 60 }, async (players) => {
    const started = Date.now();
    await playMatch(players, ['tank', 'tank', 'soldier'], 'BattleRoyale');
    assert.ok(Date.now() - started < 5000);
  }));

test('a duel opponent who leaves hands the win to the one who stays', () =>
  withPlayers(2, {}, async ([a, b]) => {
    await playMatch([a, b], ['tank', 'soldier'], '1vs1');
    b.close();
    const won = await a.waitUpdate('GameWon');
    assert.deepEqual(won, { GameWon: 'true', disconnected: b.userID });
    assert.deepEqual(await record(a, a.userID), [1, 0]);
    assert.deepEqual(await record(a, b.userID), [0, 1]);
  }));

test('a BattleRoyale won because the last opponent left shows the ones already out who won', () =>
  withPlayers(3, { royaleHealth: 10 }, async ([a, b, c]) => {
    await playMatch([a, b, c], ['tank', 'soldier', 'miniche'], 'BattleRoyale');
    c.emit('BSRegisterAttackDamage', c.userID, a.userID, 1);
    c.emit('BSRegisterAttackDamage', c.userID, a.userID, 1);
    assert.equal((await c.waitUpdate('GameWon')).GameWon, 'false');
    b.close();
    assert.equal((await a.waitUpdate('GameWon')).GameWon, 'true');
    await c.waitUpdate('removePlayer', (d) => d.removePlayer === b.userID);
    assert.deepEqual(a.gameUpdates('removePlayer').map((d) => d.removePlayer), [c.userID], 'the winner hears only that it won');
    assert.deepEqual(await record(a, b.userID), [0, 1]);
  }));

test('a match that cannot start is abandoned without a result', async (t) => {
  await t.test('the opponent leaves while the arenas load', () =>
    withPlayers(2, {}, async ([a, b]) => {
      a.emit('registerPlayer', 'tank', '1vs1');
      b.emit('registerPlayer', 'soldier', '1vs1');
      const gameID = (await a.waitUpdate('loadGame')).loadGame;
      a.emit('enteredGame', gameID);
      b.close();
      assert.equal((await a.waitUpdate('GameWon')).GameWon, 'abandoned');
      assert.equal(await record(a, a.userID), null);
    }));

  await t.test('the opponent never opens its arena', () =>
    withPlayers(2, { loadTimeoutSeconds: 0.3 }, async ([a, b]) => {
      a.emit('registerPlayer', 'tank', '1vs1');
      b.emit('registerPlayer', 'soldier', '1vs1');
      a.emit('enteredGame', (await a.waitUpdate('loadGame')).loadGame);
      assert.equal((await a.waitUpdate('GameWon')).GameWon, 'abandoned');
      assert.equal((await b.waitUpdate('GameWon')).GameWon, 'abandoned');
      assert.deepEqual(a.gameUpdates('addPlayer'), []);
    }));
});

test('a player who leaves the queue is not matched until they rejoin', () =>
  withPlayers(3, {}, async ([a, b, c]) => {
    a.emit('registerPlayer', 'tank', '1vs1');
    assert.equal((await a.waitUpdate('broadcast', (d) => 'queuePosition' in d.broadcast)).broadcast.queuePosition, 0);
    const left = a.mark();
    a.emit('unregisterPlayer');
    await a.waitUpdate('broadcast', (d) => d.broadcast.queuePosition === 0, { from: left });
    b.emit('registerPlayer', 'soldier', '1vs1');
    assert.deepEqual(await b.quietFor(300, 'loadGame'), []);
    // Themes do not mix: a burger never meets a tank.
    c.emit('registerPlayer', 'burger', '1vs1');
    assert.deepEqual(await c.quietFor(300, 'loadGame'), []);
    a.emit('registerPlayer', 'tank', '1vs1');
    const load = await a.waitUpdate('loadGame');
    assert.deepEqual(load.players.map((p) => p.userID), [b.userID, a.userID]);
    assert.deepEqual(c.gameUpdates('loadGame'), []);
  }));
