'use strict';
// Faults of the shared stores, injected into real redis-server and PostgreSQL instances: a
// PostgreSQL that stalls holds up no match and loses no result; a Redis that restarts empty
// splits no match between processes.
const test = require('node:test');
const assert = require('node:assert/strict');
const { isDeepStrictEqual } = require('node:util');
const { startBackingServices } = require('./helpers/backing');
const { startGameProcess } = require('./helpers/gameProcess');
const { ScriptedPlayer, playMatch } = require('./helpers/player');

const RULES = { duelHealth: 10, royaleHealth: 10, loadTimeoutSeconds: 5, royaleWaitSeconds: 0.3 };
const TIMING = { KORVELIN_HEARTBEAT_SECONDS: '0.25', KORVELIN_PROCESS_TIMEOUT_SECONDS: '1' };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function recordShows(player, userID, expected) {
  let seen = null;
  for (let i = 0; i < 10; i++) {
    const from = player.mark();
    player.emit('getLeaderboards', 'all');
    const board = await player.waitUpdate('leaderboards', (d) => d.type === 'all', { from });
    const entry = board.leaderboards.find((e) => e.userID === userID);
    seen = entry ? [entry.wins, entry.losses] : null;
    if (isDeepStrictEqual(seen, expected)) break;
    await sleep(500);
  }
  return seen;
}

function knockOut(victim, attacker) {
  for (let i = 0; i < 2; i++) victim.emit('BSRegisterAttackDamage', victim.userID, attacker.userID, 1);
}

// Sends `count` walk orders from `mover`, one every `gapMs`, and resolves to how long each
// took to reach `watcher` (ms; Infinity for one that did not come within `waitMs`).
async function relayTimes(mover, watcher, count, gapMs, waitMs = 3000) {
  const times = [];
  for (let i = 0; i < count; i++) {
    const x = ((i + 1) / 100).toFixed(4);
    const sent = Date.now();
    mover.emit('gotoLocation', `${x},0,${x}`);
    const arrived = watcher.waitUpdate('gotoLocation', (d) => d.location === `${x},0.0000,${x}`, { timeout: waitMs })
      .then(() => Date.now() - sent, () => Infinity);
    times.push(arrived);
    await sleep(gapMs);
  }
  return Promise.all(times);
}

const gameWons = (player, from = 0) => player.updates.slice(from)
  .filter((e) => e.kind === 'update' && 'GameWon' in e.data).map((e) => e.data.GameWon);

test('a PostgreSQL that stalls holds up no match, and its results are written once it is back', { timeout: 90000 }, async (t) => {
  const backing = await startBackingServices();
  const proc = await startGameProcess({ ...backing, rules: RULES, env: TIMING });
  const players = [];
  t.after(async () => {
    for (const p of players) p.close();
    backing.signalPostgres('SIGCONT');
    await proc.kill('SIGTERM');
    await backing.stop();
  });
  for (let i = 0; i < 3; i++) players.push(await new ScriptedPlayer(proc.url).join());
  const [a, b, c] = players;
  await playMatch(players, ['tank', 'soldier', 'miniche'], 'BattleRoyale');

  backing.signalPostgres('SIGSTOP');
  let resumed = false;
  try {
    // A knock-out and the end of the match, decided while the store hangs: told at once, and
    // the two left in the fight keep getting each other's moves without delay.
    knockOut(c, a);
    assert.equal((await c.waitUpdate('GameWon', () => true, { timeout: 1000 })).GameWon, 'false');
    const times = await relayTimes(a, b, 12, 300);
    assert.ok(times.every((ms) => ms < 500), `relay times while stalled: ${times.join(' ')}`);
    knockOut(b, a);
    assert.equal((await a.waitUpdate('GameWon', () => true, { timeout: 1000 })).GameWon, 'true');
    // A new duel starts meanwhile, without the records the store cannot give.
    const from = a.mark();
    a.emit('registerPlayer', 'tank', '1vs1');
    b.emit('registerPlayer', 'soldier', '1vs1');
    const load = await a.waitUpdate('loadGame', () => true, { from, timeout: 3000 });
    assert.equal(load.players.length, 2);
    await sleep(6000); // beyond the statement timeouts: writes have failed and wait
    backing.signalPostgres('SIGCONT');
    resumed = true;
  } finally {
    if (!resumed) backing.signalPostgres('SIGCONT');
  }
  assert.deepEqual(await recordShows(b, a.userID, [1, 0]), [1, 0]);
  assert.deepEqual(await recordShows(a, b.userID, [0, 1]), [0, 1]);
  assert.deepEqual(await recordShows(a, c.userID, [0, 1]), [0, 1]);
  const stalls = proc.stderr.filter((l) => l.includes('result writes stalled'));
  assert.equal(stalls.length, 1, proc.stderr.join('\n'));
});

test('a Redis that restarts empty splits no duel between processes', { timeout: 90000 }, async (t) => {
  const backing = await startBackingServices();
  const procs = [];
  const players = [];
  t.after(async () => {
    for (const p of players) p.close();
    for (const proc of procs) await proc.kill('SIGTERM');
    await backing.stop();
  });
  for (let i = 0; i < 2; i++) procs.push(await startGameProcess({ ...backing, rules: RULES, env: TIMING }));
  for (let round = 0; round < 2; round++) {
    const a = await new ScriptedPlayer(procs[0].url).join();
    const b = await new ScriptedPlayer(procs[1].url).join();
    players.push(a, b);
    const from = [a.mark(), b.mark()];
    // The process of the second player to queue owns the match: one in each round.
    const [first, second] = round === 0 ? [a, b] : [b, a];
    first.emit('registerPlayer', 'tank', '1vs1');
    await first.waitUpdate('broadcast', (d) => d.broadcast.queuePosition === 0, { from: first === a ? from[0] : from[1] });
    second.emit('registerPlayer', 'soldier', '1vs1');
    const gameID = (await a.waitUpdate('loadGame', () => true, { from: from[0] })).loadGame;
    for (const p of [a, b]) p.emit('enteredGame', gameID);
    await Promise.all([a, b].map((p, i) => p.waitUpdate('addPlayer', (d) => d.addPlayer === b.userID, { from: from[i] })));

    await backing.restartRedis();
    await sleep(3000); // several process timeouts
    assert.deepEqual([gameWons(a, from[0]), gameWons(b, from[1])], [[], []], `round ${round}: nothing ended the duel`);
    assert.ok((await relayTimes(a, b, 3, 200)).every((ms) => ms < 1000), `round ${round}: moves still cross`);
    knockOut(b, a);
    await a.waitUpdate('GameWon', () => true, { from: from[0] });
    await b.waitUpdate('GameWon', () => true, { from: from[1] });
    await sleep(1000);
    // One outcome, told once to each.
    assert.deepEqual([gameWons(a, from[0]), gameWons(b, from[1])], [['true'], ['false']], `round ${round}`);
    assert.deepEqual(await recordShows(b, a.userID, [1, 0]), [1, 0]);
    assert.deepEqual(await recordShows(a, b.userID, [0, 1]), [0, 1]);
  }
});
