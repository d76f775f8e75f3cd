'use strict';
// What the metrics say about a match, and what reporting store calls leaves of them.
const test = require('node:test');
const assert = require('node:assert/strict');
const { EventEmitter } = require('node:events');
const { metricValue } = require('./helpers/services');
const { playMatch, serverWithTwoPlayers } = require('./helpers/player');
const { StoreCalls } = require('../lib/store/StoreCalls');
const { PlayerStore } = require('../lib/store/PlayerStore');
const { ResultStore } = require('../lib/store/ResultStore');
const { openDatabase } = require('../lib/store/database');
const { AddressLimits } = require('../lib/game/addressLimits');

// Updates the players received that a match decided (the rest come from the lobby).
const LOBBY_KEYS = ['broadcast', 'feed', 'leaderboards'];
const matchUpdates = (player) => player.updates.filter((e) => e.kind === 'update' &&
  !LOBBY_KEYS.some((key) => key in e.data)).length;

test('a scripted duel produces exactly these metrics', async (t) => {
  const { server, a, b } = await serverWithTwoPlayers(t);
  await playMatch([a, b], ['tank', 'soldier'], '1vs1');
  const from = b.mark();
  a.emit('gotoLocation', '0.1000,0.0000,0.2000');
  a.emit('shootAt', b.userID);
  a.emit('noSuchEvent', 1);
  b.emit('BSRegisterAttackDamage', b.userID, a.userID, 1);
  await Promise.all([a, b].map((p) => p.waitUpdate('setHealth', (d) => d.setHealth === b.userID, { from })));
  await b.waitUpdate('shootAt', () => true, { from });
  const text = await (await fetch(`${server.url}/metrics`)).text();

  const perEvent = { login: 2, serviceLogin: 2, registerDevice: 2, getLeaderboards: 2, registerPlayer: 2, enteredGame: 2,
    gotoLocation: 1, shootAt: 1, BSRegisterAttackDamage: 1 };
  const expected = [
    ['korvelin_connections', '', 2],
    ['korvelin_matches', '', 1],
    ['korvelin_players_waiting', 'mode="1vs1",theme="tanks"', 0],
    ...Object.entries(perEvent).flatMap(([event, n]) => [
      ['korvelin_events_received_total', `event="${event}"`, n],
      ['korvelin_events_accepted_total', `event="${event}"`, n],
    ]),
    ['korvelin_events_received_total', 'event="other"', 1],
    ['korvelin_events_accepted_total', 'event="other"', undefined],
    // The walk and the shot, each to the one other page.
    ['korvelin_relayed_messages_total', '', 2],
    ['korvelin_updates_sent_total', '', matchUpdates(a) + matchUpdates(b)],
    ['korvelin_refusals_total', 'reason="connections_per_address"', undefined],
    ['korvelin_refusals_total', 'reason="events_per_address"', undefined],
    // Each player is stored when it first registers its device.
    ['korvelin_store_seconds_count', 'store="players",operation="newIdentity",outcome="ok"', 2],
    ['korvelin_store_seconds_count', 'store="players",operation="add",outcome="ok"', 2],
    ['korvelin_store_seconds_count', 'store="players",operation="setDevice",outcome="ok"', 2],
    ['korvelin_store_seconds_count', 'store="feed",operation="recent",outcome="ok"', 2],
    ['korvelin_store_seconds_count', 'store="players",operation="add",outcome="error"', undefined],
  ];
  const actual = expected.map(([name, labels]) => [name, labels, metricValue(text, name, labels)]);
  assert.deepEqual(actual, expected);
});

test('a store call answers what the store answers, and its outcome is reported', async () => {
  const failure = new Error('refused');
  const answer = { rows: [1] };
  const resolved = Promise.resolve(answer);
  const rejected = Promise.reject(failure);
  rejected.catch(() => {});
  // What the call must hand back: the very value, promise or thrown error.
  const cases = [
    ['a value', () => answer, 'ok', (call) => assert.equal(call(), answer)],
    ['a promise', () => resolved, 'ok', (call) => assert.equal(call(), resolved)],
    ['a throw', () => { throw failure; }, 'error', (call) => assert.throws(call, (err) => err === failure)],
    ['a rejection', () => rejected, 'error', (call) => assert.equal(call(), rejected)],
  ];
  for (const [name, fn, outcome, check] of cases) {
    const seen = [];
    const calls = new StoreCalls({ observer: { storeCall: (...args) => seen.push(args) } }).of('players');
    check(() => calls.run('find', fn));
    await new Promise((resolve) => setImmediate(resolve));
    assert.deepEqual(seen.map((args) => args.slice(0, 3)), [['players', 'find', outcome]], name);
    assert.ok(seen[0][3] >= 0 && seen[0][3] < 5, `${name}: seconds`);
  }
});

test('reported stores take their arguments and answer as before', (t) => {
  const db = openDatabase(':memory:');
  t.after(() => db.close());
  const seen = [];
  const calls = new StoreCalls({ observer: { storeCall: (store, operation, outcome) => seen.push(`${store}.${operation} ${outcome}`) } });
  const players = new PlayerStore(db, calls);
  const results = new ResultStore(db, calls);
  assert.equal(players.add('1234567', 'ab'.repeat(32), 'fr'), true);
  assert.equal(players.add('7654321', 'cd'.repeat(32), 'uk'), true);
  const row = players.find('1234567');
  assert.deepEqual([row.user_id, row.secret_hash, row.country_code], ['1234567', 'ab'.repeat(32), 'fr']);
  // A transaction run in its immediate form, as the store does.
  const counted = results.addMatch({ matchID: 'm1', mode: '1vs1', players: ['1234567', '7654321'], plausible: true,
    matchupLimit: 5, results: [{ userID: '1234567', type: 'tank', won: true }, { userID: '7654321', type: 'soldier', won: false }] });
  assert.equal(counted, true);
  assert.deepEqual(results.leaderboard('all', 5).map((e) => [e.userID, e.wins, e.losses]), [['1234567', 1, 0], ['7654321', 0, 1]]);
  assert.throws(() => players.add(undefined, null, 'uk'));
  assert.deepEqual(seen, ['players.add ok', 'players.add ok', 'players.find ok', 'results.addMatch ok',
    'results.leaderboard ok', 'players.add error']);
});

test('the per-address limits report what they refuse', () => {
  const seen = [];
  const limits = new AddressLimits({ connectionsPerAddress: 1, eventsPerAddress: 1 },
    { now: () => 0, observer: { refused: (reason) => seen.push(reason) } });
  // A burst of twice the rate passes, the rest is dropped.
  const verdicts = [1, 2, 3, 4].map(() => limits.takeEvent('10.0.0.1'));
  assert.deepEqual(verdicts, ['ok', 'ok', 'cutOff', 'drop']);
  // One connection open from the address: the next is refused.
  const req = { socket: { remoteAddress: '10.0.0.1' }, headers: {} };
  const engine = new EventEmitter();
  limits.watch(engine);
  engine.emit('connection', { request: req, once() {} });
  const answers = [];
  limits.allowRequest(req, (err, ok) => answers.push(ok));
  assert.deepEqual(answers, [false]);
  assert.deepEqual(seen, ['events_per_address', 'events_per_address', 'connections_per_address']);
});
