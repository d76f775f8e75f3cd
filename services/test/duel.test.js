'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startServices, removeDir } = require('./helpers/services');
const { ScriptedPlayer, playMatch, serverWithTwoPlayers } = require('./helpers/player');

function entryOf(board, userID) {
  return board.leaderboards.find((e) => e.userID === userID);
}

async function boards(player) {
  const result = {};
  for (const period of ['daily', 'weekly', 'all']) {
    const from = player.mark();
    player.emit('getLeaderboards', period);
    result[period] = await player.waitUpdate('leaderboards', (d) => d.type === period, { from });
  }
  return result;
}

test('a duel is played to the end and its result outlives a restart', async () => {
  let server = await startServices({ rules: { duelHealth: 25 } });
  const dir = server.dataDir;
  const a = await new ScriptedPlayer(server.url).join();
  const b = await new ScriptedPlayer(server.url).join();
  try {
    a.emit('registerDevice', 'Windows', 'tanks', 7);
    b.emit('registerDevice', 'Windows', 'tanks', 7);
    const gameID = await playMatch([a, b], ['tank', 'soldier'], '1vs1');

    const load = (await a.waitUpdate('loadGame'));
    assert.equal(load.type, '1vs1');
    assert.equal(load.size, 500);
    assert.deepEqual(load.players.map((p) => [p.userID, p.playerType]), [[a.userID, 'tank'], [b.userID, 'soldier']]);
    assert.equal(load.players[0].countryCode, 'uk');
    assert.equal(load.players[0].deviceType, 'Windows');

    const added = a.gameUpdates('addPlayer');
    assert.equal(added.length, 2);
    for (const p of added) {
      assert.equal(p.health, 25);
      assert.ok(p.fireChargeRate > 0 && p.bulletTax > 0);
      assert.equal(p.timer, 90);
      assert.equal(p.location.split(',').length, 3);
    }
    assert.notEqual(added[0].location, added[1].location, 'players start apart');
    const obstacles = await a.waitUpdate('spawnStaticObject');
    assert.ok(['barbedwire.obj', 'crate.obj'].includes(obstacles.obj));
    await a.waitUpdate('spawnPickup', (d) => d.type === 'health');

    // b reports five hits by a; the server lowers b's health by its own damage each time.
    for (let i = 0; i < 4; i++) b.emit('BSRegisterAttackDamage', b.userID, a.userID, 1);
    await a.waitUpdate('setHealth', (d) => d.setHealth === b.userID && d.health === 5);
    b.emit('BSRegisterAttackDamage', b.userID, a.userID, 1);
    assert.equal((await b.waitUpdate('GameWon')).GameWon, 'false');
    assert.equal((await a.waitUpdate('GameWon')).GameWon, 'true');
    assert.deepEqual(a.gameUpdates('setHealth').map((d) => d.health), [20, 15, 10, 5, 0]);
    assert.ok(gameID);

    const before = await boards(a);
    for (const period of ['daily', 'weekly', 'all']) {
      assert.deepEqual([entryOf(before[period], a.userID).wins, entryOf(before[period], a.userID).losses], [1, 0], period);
      assert.deepEqual([entryOf(before[period], b.userID).wins, entryOf(before[period], b.userID).losses], [0, 1], period);
    }
    assert.equal(before.all.leaderboards[0].userID, a.userID, 'the winner ranks first');

    a.close();
    b.close();
    await server.stop();
    server = await startServices({ dir });
    // The page presents its stored identity and plays on as the same player.
    const again = await new ScriptedPlayer(server.url, a.identity).join();
    assert.equal(again.userID, a.userID);
    const after = await boards(again);
    assert.deepEqual(after.all.leaderboards, before.all.leaderboards);
    again.close();
  } finally {
    a.close();
    b.close();
    await server.stop();
    removeDir(dir);
  }
});

test('health, walks, shots and pickups are decided by the server', async (t) => {
  const { a, b } = await serverWithTwoPlayers(t);
  await playMatch([a, b], ['tank', 'miniche'], '1vs1');

  await t.test('a forged damage amount or victim changes nothing', async () => {
    const from = a.mark();
    b.emit('BSRegisterAttackDamage', b.userID, a.userID, 1000);
    assert.equal((await a.waitUpdate('setHealth', () => true, { from })).health, 245);
    // a may not report hits on b, nobody reports hits on a dead "ai", and no self-hits.
    a.emit('BSRegisterAttackDamage', b.userID, a.userID, 1);
    a.emit('BSRegisterAttackDamage', 'ai', a.userID, 1);
    b.emit('BSRegisterAttackDamage', b.userID, b.userID, 1);
    b.emit('BSRegisterAttackDamage', b.userID, 'nobody', 1);
    assert.deepEqual(await a.quietFor(300, 'setHealth'), []);
  });

  await t.test('walk and shoot orders reach the other player only', async () => {
    const fromA = a.mark();
    const fromB = b.mark();
    a.emit('gotoLocation', '0.5,0,-1');
    a.emit('gotoLocation', '7,0,-9'); // clamped into the arena
    a.emit('gotoLocation', '1,2'); // not a location: dropped
    a.emit('shootAt', b.userID);
    a.emit('shootAt', 'someone-else');
    await b.waitUpdate('shootAt', () => true, { from: fromB });
    const orders = (player, from) => player.updates.slice(from)
      .filter((e) => e.kind === 'update' && ('gotoLocation' in e.data || 'shootAt' in e.data)).map((e) => e.data);
    assert.deepEqual(orders(b, fromB), [
      { gotoLocation: a.userID, location: '0.5000,0.0000,-1.0000' },
      { gotoLocation: a.userID, location: '1.0000,0.0000,-1.0000' },
      { shootAt: a.userID, target: b.userID },
    ]);
    assert.deepEqual(orders(a, fromA), []);
  });

  await t.test('a health pack heals the first player to claim it', async () => {
    const pack = (await a.waitUpdate('spawnPickup')).spawnPickup;
    const from = a.mark();
    b.emit('BSRegisterPickup', { playerID: b.userID, pickupType: 'health', pickupID: pack });
    await a.waitUpdate('removePickup', (d) => d.removePickup === pack, { from });
    assert.equal((await a.waitUpdate('setHealth', (d) => d.setHealth === b.userID, { from })).health, 250);
    // Too late: a's own heal is undone by its real health.
    const late = a.mark();
    a.emit('BSRegisterPickup', { playerID: a.userID, pickupType: 'health', pickupID: pack });
    assert.equal((await a.waitUpdate('setHealth', (d) => d.setHealth === a.userID, { from: late })).health, 250);
    assert.deepEqual(a.updates.slice(late).filter((e) => e.kind === 'update' && 'removePickup' in e.data), []);
  });
});

test('a duel whose timer runs out is won by the healthier player', async () => {
  const server = await startServices({ rules: { duelSeconds: 1 } });
  const a = await new ScriptedPlayer(server.url).join();
  const b = await new ScriptedPlayer(server.url).join();
  try {
    await playMatch([a, b], ['soldier', 'tank'], '1vs1');
    assert.equal(a.gameUpdates('addPlayer')[0].timer, 1);
    a.emit('BSRegisterAttackDamage', a.userID, b.userID, 1);
    assert.equal((await a.waitUpdate('GameWon')).GameWon, 'false');
    assert.equal((await b.waitUpdate('GameWon')).GameWon, 'true');
  } finally {
    a.close();
    b.close();
    await server.stop();
    removeDir(server.dataDir);
  }
});

test('a record shown on the boards changes there for everybody without a new result; others ask no read', async (t) => {
  const { server, a, b } = await serverWithTwoPlayers(t, { rules: { duelHealth: 5 } });
  await playMatch([a, b], ['tank', 'soldier'], '1vs1');
  b.emit('BSRegisterAttackDamage', b.userID, a.userID, 1);
  await a.waitUpdate('GameWon');
  // Within the menus' budget of board requests: a burst of ten.
  const shown = async (userID, deviceType) => {
    for (let i = 0; i < 5; i++) {
      const from = a.mark();
      a.emit('getLeaderboards', 'all');
      const entry = entryOf(await a.waitUpdate('leaderboards', (d) => d.type === 'all', { from }), userID);
      if (entry && entry.deviceType === deviceType) return true;
      await new Promise((r) => setTimeout(r, 200));
    }
    return false;
  };
  assert.ok(await shown(b.userID, 'Windows'), 'the loser is on the boards as the device it joined from');
  // The reads the stored result asked for are over.
  await new Promise((r) => setTimeout(r, 500));
  const reads = server.services.game.results;
  let refreshes = 0;
  const read = reads.read.bind(reads);
  reads.read = () => {
    refreshes += 1;
    return read();
  };
  // A player who is on no board changes nothing there.
  const c = await new ScriptedPlayer(server.url).join();
  t.after(() => c.close());
  c.emit('registerDevice', 'Windows', 'tanks', 7);
  await new Promise((r) => setTimeout(r, 600));
  assert.equal(refreshes, 0);
  b.emit('registerDevice', 'Linux', 'tanks', 7);
  assert.ok(await shown(b.userID, 'Linux'), "the loser's new device shows on the winner's boards");
  assert.equal(refreshes, 1);
});
