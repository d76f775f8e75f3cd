'use strict';
// GET /health (and /readyz) tells a load balancer or a start script whether this process can serve players:
// with several processes, that needs Redis and PostgreSQL to answer.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { startBackingServices, stopChild } = require('./helpers/backing');
const { createServices } = require('../lib/app');
const { loadConfig } = require('../lib/config');
const { FIXTURE_MODELS } = require('./helpers/services');

async function health(url, route = '/health') {
  const started = Date.now();
  const res = await fetch(`${url}${route}`);
  return { status: res.status, body: await res.text(), ms: Date.now() - started };
}

test('health answers 503 naming the store that does not answer, ok otherwise', { timeout: 60000 }, async (t) => {
  const backing = await startBackingServices();
  const config = loadConfig({
    KORVELIN_SERVICES_PORT: '0',
    KORVELIN_MODEL_DIR: FIXTURE_MODELS,
    KORVELIN_SERVICES_DB: path.join(backing.dir, 'unused.sqlite'),
    KORVELIN_REDIS_URL: backing.redisUrl,
    KORVELIN_DATABASE_URL: backing.databaseUrl,
  });
  const quiet = { info() {}, warn() {}, error() {} };
  const services = createServices(config, { log: quiet });
  const url = `http://127.0.0.1:${await services.listen()}`;
  const { redis, postgres } = backing.processes;
  t.after(async () => {
    redis.kill('SIGCONT');
    await services.close();
    await backing.stop();
  });

  await t.test('both stores answer', async () => {
    assert.deepEqual(await health(url).then(({ status, body }) => [status, body]), [200, 'ok']);
  });

  await t.test('a Redis that hangs: 503 within the check time, one check at a time', async () => {
    let pings = 0;
    const ping = services.cluster.redis.ping.bind(services.cluster.redis);
    services.cluster.redis.ping = () => {
      pings += 1;
      return ping();
    };
    redis.kill('SIGSTOP');
    try {
      const answers = await Promise.all(Array.from({ length: 20 }, () => health(url)));
      for (const a of answers) {
        assert.deepEqual([a.status, a.body], [503, 'redis not answering']);
        assert.ok(a.ms < 2500, `answered after ${a.ms} ms`);
      }
      // The check still waiting for its answer is not joined by another.
      const again = await health(url);
      assert.deepEqual([again.status, again.body], [503, 'redis not answering']);
      assert.ok(again.ms < 500, `an overdue check kept the answer waiting ${again.ms} ms`);
      assert.equal(pings, 1);
    } finally {
      redis.kill('SIGCONT');
    }
    // Once Redis answers again, so does the process.
    const deadline = Date.now() + 5000;
    let back;
    do back = await health(url); while (back.status !== 200 && Date.now() < deadline);
    assert.deepEqual([back.status, back.body], [200, 'ok']);
  });

  await t.test('PostgreSQL gone: not ready (503 naming the database), yet alive', async () => {
    assert.deepEqual(await health(url, '/readyz').then(({ status, body }) => [status, body]), [200, 'ok']);
    await stopChild(postgres);
    for (const route of ['/health', '/readyz']) {
      const answer = await health(url, route);
      assert.deepEqual([answer.status, answer.body], [503, 'database not answering'], route);
    }
    const alive = await health(url, '/livez');
    assert.deepEqual([alive.status, alive.body], [200, 'ok']);
  });
});
