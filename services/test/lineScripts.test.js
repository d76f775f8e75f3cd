'use strict';
// The waiting line's script decides in one pass over the line: a burst of joins from one
// process is paired at once, in the order they came, and entries of dead processes are gone.
const test = require('node:test');
const assert = require('node:assert/strict');
const Redis = require('ioredis');
const { startBackingServices } = require('./helpers/backing');
const { TAKE } = require('../lib/scale/lineScripts');

const LINE = 'test:line';
const DEADLINE = 'test:start';
const PREFIX = 'test:proc:';

const entry = (p, n, a = 0) => JSON.stringify({ u: `${p}${n}`, c: 'c', p, t: 'tank', a, n: String(n) });
const names = (texts) => texts.map((t) => JSON.parse(t).u);

test('a line takes every full set of the asking process at once and keeps the rest in order', { timeout: 30000 }, async (t) => {
  const backing = await startBackingServices({ postgres: false });
  t.after(() => backing.stop());
  const redis = new Redis(backing.redisUrl);
  t.after(() => redis.quit());
  redis.defineCommand('take', { numberOfKeys: 2, lua: TAKE });
  await redis.set(`${PREFIX}A`, '{}');
  await redis.set(`${PREFIX}B`, '{}');
  const now = Number((await redis.time())[0]) * 1000;
  // most, fewest, wait, heartbeat prefix, asking process, wait before pairing across processes
  const take = (most, fewest, wait, caller) => redis.take(LINE, DEADLINE, most, fewest, wait, PREFIX, caller, 60000);
  const cases = [
    // [what, line, most, fewest, wait, caller, taken, left]
    ['five of A pair into two duels', ['A1', 'B1', 'A2', 'A3', 'dead1', 'A4', 'A5'], 2, 2, 0, 'A',
      ['A1', 'A2', 'A3', 'A4'], ['B1', 'A5']],
    ['a lone player of A waits for the wait across processes', ['B1', 'A1'], 2, 2, 0, 'A', [], ['B1', 'A1']],
    ['seven of A make one BattleRoyale of three, twice', ['A1', 'A2', 'B1', 'A3', 'A4', 'A5', 'A6', 'A7'], 3, 2, 5000, 'A',
      ['A1', 'A2', 'A3', 'A4', 'A5', 'A6'], ['B1', 'A7']],
    ['only dead entries are dropped', ['dead1', 'B1', 'dead2'], 2, 2, 0, 'A', [], ['B1']],
  ];
  for (const [what, line, most, fewest, wait, caller, taken, left] of cases) {
    await redis.del(LINE, DEADLINE);
    await redis.rpush(LINE, ...line.map((u) => entry(u.replace(/\d+$/, ''), u.match(/\d+$/)[0], now)));
    const [, ...got] = await take(most, fewest, wait, caller);
    assert.deepEqual(names(got), taken, what);
    assert.deepEqual(names(await redis.lrange(LINE, 0, -1)), left, what);
  }
});
