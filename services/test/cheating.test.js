'use strict';
// A modified page cannot farm wins with a colluding second page, flood the others with orders
// its character could never carry out, or make everyone's health flicker with false claims.
const test = require('node:test');
const assert = require('node:assert/strict');
const { startServices, removeDir } = require('./helpers/services');
const { ScriptedPlayer, playMatch, serverWithTwoPlayers } = require('./helpers/player');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// One duel of `winner` against `loser`, who reports a hit on itself after `lastMs`.
async function thrownDuel(winner, loser, lastMs) {
  const from = [winner.mark(), loser.mark()];
  winner.emit('registerPlayer', 'tank', '1vs1');
  await winner.waitUpdate('broadcast', (d) => d.broadcast.queuePosition === 0, { from: from[0] });
  loser.emit('registerPlayer', 'soldier', '1vs1');
  const gameID = (await winner.waitUpdate('loadGame', () => true, { from: from[0] })).loadGame;
  for (const p of [winner, loser]) p.emit('enteredGame', gameID);
  await Promise.all([winner, loser].map((p, i) =>
    p.waitUpdate('addPlayer', (d) => d.addPlayer === loser.userID, { from: from[i] })));
  await sleep(lastMs);
  loser.emit('BSRegisterAttackDamage', loser.userID, winner.userID, 1);
  assert.equal((await winner.waitUpdate('GameWon', () => true, { from: from[0] })).GameWon, 'true');
  await loser.waitUpdate('GameWon', () => true, { from: from[1] });
}

async function dailyWins(player) {
  const from = player.mark();
  player.emit('getLeaderboards', 'daily');
  const board = await player.waitUpdate('leaderboards', (d) => d.type === 'daily', { from });
  const own = board.leaderboards.find((e) => e.userID === player.userID);
  return own ? own.wins : 0;
}

test('wins thrown by a colluding page count only for real matches and only a few times', async (t) => {
  const server = await startServices({ rules: { duelHealth: 5, minCountedSeconds: 1, matchupsPerDay: 2 } });
  const [farmer, ...helpers] = await Promise.all([0, 1, 2, 3].map(() => new ScriptedPlayer(server.url).join()));
  const watcher = await new ScriptedPlayer(server.url).join();
  t.after(async () => {
    for (const p of [farmer, ...helpers, watcher]) p.close();
    await server.stop();
    removeDir(server.dataDir);
  });
  const farmed = () => watcher.gameUpdates('feed').filter((d) => d.feed[0][0] === `Guest ${farmer.userID}`).length;

  // Matches over as soon as they start: told, but never counted.
  for (let i = 0; i < 5; i++) await thrownDuel(farmer, helpers[0], 0);
  await sleep(300);
  assert.equal(await dailyWins(farmer), 0);
  assert.equal(farmed(), 0);

  // Long enough to be real: one pair counts twice a day, another pair again; the feed takes
  // only so many lines of one player.
  for (let i = 0; i < 3; i++) await thrownDuel(farmer, helpers[0], 1100);
  await thrownDuel(farmer, helpers[1], 1100);
  await thrownDuel(farmer, helpers[2], 1100);
  await sleep(300);
  assert.equal(await dailyWins(farmer), 4);
  assert.equal(farmed(), 3);
  assert.equal((await watcher.waitUpdate('broadcast', (d) => d.broadcast.scores && d.broadcast.scores.tanks === 4)).broadcast.scores.tanks, 4);
});

test('orders a character cannot carry out are dropped, with one line per cut-off', async (t) => {
  const { server, a, b } = await serverWithTwoPlayers(t, { rules: { pickupIntervalSeconds: 0.2 } });
  await playMatch([a, b], ['tank', 'soldier'], '1vs1');
  const cutOffs = (kind) => server.log.lines.filter((l) => l.includes(`dropping ${kind} of ${a.userID}`)).length;

  // A burst of walk orders from one end of the arena to the other, and of shots far beyond the
  // weapon's charge (1, at 0.05 a shot): b sees only what a character could do. Each burst
  // stays within the connection's event rate, which would drop the rest anyway.
  let from = b.mark();
  for (let i = 0; i < 100; i++) a.emit('gotoLocation', i % 2 ? '1,0,1' : '-1,0,-1');
  await sleep(2100);
  for (let i = 0; i < 110; i++) a.emit('shootAt', b.userID);
  await sleep(500);
  const walks = b.updates.slice(from).filter((e) => e.kind === 'update' && 'gotoLocation' in e.data).length;
  const shots = b.updates.slice(from).filter((e) => e.kind === 'update' && 'shootAt' in e.data).length;
  assert.ok(walks >= 4 && walks <= 6, `${walks} walk orders relayed`);
  assert.ok(shots >= 19 && shots <= 22, `${shots} shots relayed`);
  assert.deepEqual([cutOffs('walk orders'), cutOffs('shots')], [1, 1]);

  // Orders at a player's pace get through again, each run of dropped ones is one more line.
  from = b.mark();
  for (let i = 0; i < 4; i++) {
    a.emit('gotoLocation', `0.${i},0,0.5`);
    await sleep(300);
  }
  assert.equal(b.updates.slice(from).filter((e) => e.kind === 'update' && 'gotoLocation' in e.data).length, 4);
  for (let i = 0; i < 20; i++) a.emit('gotoLocation', '0,0,0');
  await sleep(200);
  assert.equal(cutOffs('walk orders'), 2);

  // Claims of a pickup that is gone are answered to the claimer alone.
  const pack = (await a.waitUpdate('spawnPickup')).spawnPickup;
  b.emit('BSRegisterPickup', { playerID: b.userID, pickupType: 'health', pickupID: pack });
  await a.waitUpdate('removePickup', (d) => d.removePickup === pack);
  from = [a.mark(), b.mark()];
  for (let i = 0; i < 50; i++) a.emit('BSRegisterPickup', { playerID: a.userID, pickupType: 'health', pickupID: pack });
  await a.waitUpdate('setHealth', (d) => d.setHealth === a.userID, { from: from[0] });
  await sleep(300);
  assert.deepEqual(b.updates.slice(from[1]).filter((e) => e.kind === 'update' && e.data.setHealth === a.userID), []);
});
