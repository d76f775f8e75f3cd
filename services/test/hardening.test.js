'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { io } = require('socket.io-client');
const { startServices, removeDir } = require('./helpers/services');
const { ScriptedPlayer, playMatch } = require('./helpers/player');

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
