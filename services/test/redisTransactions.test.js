'use strict';
// A Redis transaction can half fail: EXEC answers every queued command, and a command that
// failed there (a key of another type, a value that is no number) leaves the others applied.
// Such a transaction must fail like any other Redis call, not pass for done.
const test = require('node:test');
const assert = require('node:assert/strict');
const Redis = require('ioredis');
const { startBackingServices } = require('./helpers/backing');
const { Cluster } = require('../lib/scale/Cluster');
const { RedisForms } = require('../lib/scale/RedisForms');

// A key that holds text: INCR on it fails inside EXEC, after the transaction was accepted.
const TEXT_KEY = 'test:not-a-number';

function recordingLog() {
  const lines = [];
  return { lines, info: (t) => lines.push(`info ${t}`), warn: (t) => lines.push(`warn ${t}`), error: (t) => lines.push(`error ${t}`) };
}

// Every transaction `client` starts carries one command that fails when it runs.
function failEveryTransaction(client) {
  const multi = client.multi.bind(client);
  client.multi = (...args) => multi(...args).incr(TEXT_KEY);
}

test('a transaction with a failed command fails the call that made it', { timeout: 30000 }, async (t) => {
  const backing = await startBackingServices({ postgres: false });
  t.after(() => backing.stop());
  const setup = new Redis(backing.redisUrl);
  t.after(() => setup.quit());
  await setup.set(TEXT_KEY, 'text');

  // A cluster whose host has no players: its heartbeat only renews its own entry.
  const cluster = new Cluster({ redisUrl: backing.redisUrl, log: recordingLog() });
  cluster.host = {
    matches: new Map(),
    localCounts: () => ({ online: 0, playing: 0 }),
    io: { engine: { clientsCount: 0 } },
    scheduleSummary() {},
  };
  cluster.queues = { listKeys: () => [] };
  await cluster.connect();
  failEveryTransaction(cluster.redis);

  await t.test('the heartbeat', async () => {
    await assert.rejects(cluster.beat(), /not an integer/);
  });

  await t.test('opening a sign-in form', async () => {
    await assert.rejects(new RedisForms(cluster.redis, 10).open('127.0.0.1', 'st4te', 'http://x/'), /not an integer/);
  });

  await t.test('leaving the cluster', async () => {
    await cluster.stop(1000);
    assert.ok(cluster.log.lines.some((l) => /^warn leaving the cluster: .*not an integer/.test(l)), cluster.log.lines.join('\n'));
  });
});
