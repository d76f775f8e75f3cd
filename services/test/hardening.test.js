'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { io } = require('socket.io-client');
const { startServices, removeDir } = require('./helpers/services');
const { ScriptedPlayer, playMatch, serverWithTwoPlayers } = require('./helpers/player');

// Events that do not fit their argument lists, and events nobody knows.
const BAD_EVENTS = [
  ['registerPlayer', 123, '1vs1'],
  ['registerPlayer', 'tank'],
  ['registerPlayer', 'tank', '1vs1', 'extra'],
  ['registerPlayer', 'x'.repeat(40), '1vs1'],
  ['registerPlayer', 'tank\u0000', '1vs1'],
  ['registerPlayer', { toString: 'tank' }, '1vs1'],
  ['gotoLocation', { x: 1 }],
  ['shootAt', null],
  ['BSRegisterAttackDamage', 'a', 'b', 'lots'],
  ['BSRegisterAttackDamage', 'a', 'b', Infinity],
  ['BSRegisterPickup', { playerID: 'p', pickupType: 'health' }],
  ['BSRegisterPickup', { playerID: 'p', pickupType: 'health', pickupID: 'h1', extra: 1 }],
  ['BSRegisterPickup', ['p', 'health', 'h1']],
  ['getLeaderboards', 'daily', () => {}],
  ['dropTables'],
  ['__proto__', 'x'],
];

test('bad, oversized and flooding events never disturb a match in progress', async (t) => {
  const server = await startServices();
  const a = await new ScriptedPlayer(server.url).join();
  const b = await new ScriptedPlayer(server.url).join();
  const intruders = [];
  t.after(async () => {
    for (const p of [a, b, ...intruders]) p.close();
    await server.stop();
    removeDir(server.dataDir);
  });
  await playMatch([a, b], ['tank', 'soldier'], '1vs1');
  const stillPlaying = async (health) => {
    const from = a.mark();
    b.emit('BSRegisterAttackDamage', b.userID, a.userID, 1);
    assert.equal((await a.waitUpdate('setHealth', () => true, { from })).health, health);
  };

  await t.test('mistyped and unknown events are dropped', async () => {
    const c = await new ScriptedPlayer(server.url).join();
    intruders.push(c);
    for (const event of BAD_EVENTS) c.emit(...event);
    const from = c.mark();
    c.emit('getLeaderboards', 'all');
    await c.waitUpdate('leaderboards', () => true, { from });
    assert.equal(c.disconnected, false);
    assert.deepEqual(c.gameUpdates('broadcast').filter((d) => 'queuePosition' in d.broadcast), [], 'no queue was joined');
    await stillPlaying(245);
  });

  await t.test('game events before the login are dropped', async () => {
    const raw = io(server.url, { transports: ['websocket'], forceNew: true, reconnection: false });
    intruders.push({ close: () => raw.disconnect() });
    const updates = [];
    raw.on('update', (d) => updates.push(d));
    await new Promise((resolve) => raw.on('welcome', resolve));
    raw.emit('registerPlayer', 'soldier', '1vs1');
    raw.emit('getLeaderboards', 'all');
    raw.emit('login', 'not-my-id');
    const services = [];
    raw.on('services', (list) => services.push(list));
    await new Promise((r) => setTimeout(r, 300));
    assert.deepEqual(updates, []);
    assert.deepEqual(services, []);
  });

  await t.test('an oversized message closes the connection', async () => {
    const c = await new ScriptedPlayer(server.url).join();
    intruders.push(c);
    c.emit('gotoLocation', 'x'.repeat(20000));
    await c.waitFor((e) => e.kind === 'disconnect');
    await stillPlaying(240);
  });

  await t.test('a flood is cut off', async () => {
    const c = await new ScriptedPlayer(server.url).join();
    intruders.push(c);
    for (let i = 0; i < 1000; i++) c.emit('getLeaderboards', 'all');
    const gone = await c.waitFor((e) => e.kind === 'disconnect');
    assert.equal(gone.reason, 'io server disconnect');
    assert.ok(c.gameUpdates('leaderboards').length <= 130, 'events beyond the rate were not answered');
    // Events already on their way after the cut-off are dropped without a line each.
    await new Promise((r) => setTimeout(r, 200));
    assert.equal(server.log.lines.filter((l) => l.includes('event flood')).length, 1);
    await stillPlaying(235);
  });
});

test('a stored identity is only accepted with its secret', async () => {
  const server = await startServices();
  const a = await new ScriptedPlayer(server.url).join();
  const thief = await new ScriptedPlayer(server.url, { userID: a.userID, secret: 'guessed' }).join();
  const twin = await new ScriptedPlayer(server.url, a.identity).join();
  try {
    assert.notEqual(thief.userID, a.userID);
    // The right secret from another page while the first is connected: a separate identity
    // for that page, not stored over the first one.
    assert.notEqual(twin.userID, a.userID);
    assert.equal(twin.updates[0].args[0].persist, false);
    assert.equal(a.disconnected, false);
  } finally {
    for (const p of [a, thief, twin]) p.close();
    await server.stop();
    removeDir(server.dataDir);
  }
});

test('names an object inherits are not character types', async (t) => {
  const { server, a, b } = await serverWithTwoPlayers(t);
  for (const name of ['constructor', '__proto__', 'toString', 'hasOwnProperty', 'valueOf']) {
    a.emit('registerPlayer', name, '1vs1');
    b.emit('registerPlayer', name, '1vs1');
  }
  // Results stored under such names (by an older server) score for no team.
  const { results } = server.services.stores;
  const won = (matchID, type) => results.addMatch({
    matchID, mode: '1vs1', players: [a.userID], results: [{ userID: a.userID, type, won: true }], plausible: true, matchupLimit: 10,
  });
  won('g1', 'constructor');
  won('g2', 'tank');
  const from = a.mark();
  a.emit('getLeaderboards', 'all');
  await a.waitUpdate('leaderboards', () => true, { from });
  assert.deepEqual(a.gameUpdates('loadGame'), []);
  assert.deepEqual(a.gameUpdates('broadcast').filter((d) => 'queuePosition' in d.broadcast), []);
  assert.deepEqual(results.teamScores(), { tanks: 1, soldiers: 0, dedaduz: 0, fries: 0, aBots: 0, iBots: 0, weBots: 0 });
});

// Speaks engine.io's long-polling by hand, so one request can carry several packets.
async function pollingConnection(base) {
  const path = `${base}/socket.io/?EIO=4&transport=polling`;
  const open = await (await fetch(path)).text();
  const sid = JSON.parse(open.slice(1)).sid;
  return {
    send: (packets) => fetch(`${path}&sid=${sid}`, { method: 'POST', body: packets.join('\u001e') }),
    receive: async () => (await (await fetch(`${path}&sid=${sid}`)).text()).split('\u001e'),
  };
}

test('a stored identity has one live session at a time', async (t) => {
  const server = await startServices();
  const players = [];
  t.after(async () => {
    for (const p of players) p.close();
    await server.stop();
    removeDir(server.dataDir);
  });
  const join = async (identity, instance) => {
    const p = new ScriptedPlayer(server.url, identity);
    if (instance) p.instance = instance;
    players.push(p);
    return p.join();
  };
  const liveSockets = () => server.services.io.of('/').sockets.size;
  const owner = await join();

  await t.test('the same page reconnecting takes its identity back', async () => {
    const again = await join(owner.identity, owner.instance);
    assert.equal(again.userID, owner.userID);
    await owner.waitFor((e) => e.kind === 'disconnect');
    assert.equal(liveSockets(), 1);
  });

  await t.test('a page keeps an id it got before it was stored', async () => {
    const page = new ScriptedPlayer(server.url);
    players.push(page);
    await page.join({ registerDevice: false });
    const again = await join(page.identity, page.instance);
    assert.equal(again.userID, page.userID);
    const stranger = await join({ userID: page.userID, secret: 'x'.repeat(32) }, page.instance);
    assert.notEqual(stranger.userID, page.userID, 'only with its secret');
  });

  await t.test('two connect packets on one connection do not give two sessions', async () => {
    for (const p of players) p.close();
    while (liveSockets() > 0) await new Promise((r) => setTimeout(r, 20));
    const auth = JSON.stringify({ ...owner.identity, instance: 'twice' });
    const conn = await pollingConnection(server.url);
    await conn.send([`40${auth}`, `40${auth}`]);
    const packets = await conn.receive().catch(() => []);
    const welcomes = packets.filter((p) => p.startsWith('42["welcome"'));
    assert.ok(welcomes.length <= 1, packets.join(' | '));
    await new Promise((r) => setTimeout(r, 100));
    assert.equal(liveSockets(), 0, 'the connection was refused whole');
    // Its owner still plays under the identity.
    const back = await join(owner.identity, owner.instance);
    assert.equal(back.userID, owner.userID);
  });
});

// Packets written straight to the connection, as a page's socket.io client would frame them or
// not: the ones socket.io refuses close the connection, on every road an event can take.
test('event packets socket.io refuses close the connection; the ones it takes are handled', async (t) => {
  const server = await startServices();
  t.after(async () => {
    await server.stop();
    removeDir(server.dataDir);
  });
  const cases = [
    ['2["getLeaderboards","all"]', 'answered'],
    ['2["getLeaderboards","all"', 'closed'],
    ['2["disconnect"]', 'closed'],
    ['2{"0":"getLeaderboards"}', 'closed'],
    ['2[]', 'closed'],
    // With an acknowledgement id: socket.io adds its callback, which no event's arguments allow.
    ['21["getLeaderboards","all"]', 'dropped'],
  ];
  for (const [packet, expected] of cases) {
    const player = await new ScriptedPlayer(server.url).join();
    try {
      const from = player.mark();
      player.socket.io.engine.write(packet);
      const outcome = await Promise.race([
        player.waitUpdate('leaderboards', () => true, { from, timeout: 3000 }).then(() => 'answered', () => 'dropped'),
        player.waitFor((e) => e.kind === 'disconnect', { timeout: 3000 }).then(() => 'closed', () => 'dropped'),
      ]);
      assert.equal(outcome, expected, packet);
    } finally {
      player.close();
    }
  }
});
