'use strict';
// Pending sign-in forms in Redis, so that a form opened through one process can be submitted
// through another. Each form is a hash that expires with the form; each caller address has a
// sorted set of its forms by expiry, to keep to its share of places.
const crypto = require('node:crypto');
const { FORM_LIFETIME_MS } = require('../http/PendingForms');
const { commit } = require('./transaction');

const FORM_PREFIX = 'korvelin:form:';
const OWNER_PREFIX = 'korvelin:forms:';
const COUNT_ATTEMPT = `
if redis.call('EXISTS', KEYS[1]) == 0 then return 1000000 end
return redis.call('HINCRBY', KEYS[1], 'attempts', 1)`;

class RedisForms {
  constructor(redis, perOwner) {
    this.redis = redis;
    this.perOwner = perOwner;
  }

  async open(owner, state, redirectUri) {
    const id = crypto.randomBytes(18).toString('base64url');
    const now = Date.now();
    const ownKey = OWNER_PREFIX + owner;
    await this.redis.zremrangebyscore(ownKey, '-inf', now);
    const excess = (await this.redis.zcard(ownKey)) - this.perOwner + 1;
    if (excess > 0) {
      const oldest = await this.redis.zpopmin(ownKey, excess);
      const ids = oldest.filter((_, i) => i % 2 === 0);
      if (ids.length > 0) await this.redis.del(...ids.map((old) => FORM_PREFIX + old));
    }
    await commit(this.redis.multi()
      .hset(FORM_PREFIX + id, 'state', state, 'redirectUri', redirectUri, 'owner', owner, 'attempts', 0)
      .pexpire(FORM_PREFIX + id, FORM_LIFETIME_MS)
      .zadd(ownKey, now + FORM_LIFETIME_MS, id)
      .pexpire(ownKey, FORM_LIFETIME_MS));
    return id;
  }

  async get(id) {
    if (typeof id !== 'string' || id.length === 0 || id.length > 64) return null;
    const form = await this.redis.hgetall(FORM_PREFIX + id);
    return form && form.state ? { state: form.state, redirectUri: form.redirectUri, owner: form.owner } : null;
  }

  // A form that has just expired is not brought back by counting on it.
  async failedAttempt(id) {
    return this.redis.eval(COUNT_ATTEMPT, 1, FORM_PREFIX + id);
  }

  async close(id) {
    const form = await this.get(id);
    const removed = await this.redis.del(FORM_PREFIX + id);
    if (form) await this.redis.zrem(OWNER_PREFIX + form.owner, id);
    return removed === 1;
  }
}

module.exports = { RedisForms };
