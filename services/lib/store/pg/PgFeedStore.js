'use strict';
// News feed lines in the shared database; only the newest are retained.
const { run } = require('./postgres');
const { UNOBSERVED } = require('../StoreCalls');

const KEEP = 200;

class PgFeedStore {
  constructor(pool, calls = UNOBSERVED) {
    this.pool = pool;
    this.calls = calls.of('feed');
  }

  add(name, text) {
    return this.calls.write('add', async () => {
      await run(this.pool, 'feed_insert', 'INSERT INTO feed (name, text, at) VALUES ($1, $2, $3)', [name, text, Date.now()]);
      await run(this.pool, 'feed_prune', 'DELETE FROM feed WHERE id <= (SELECT MAX(id) FROM feed) - $1', [KEEP]);
    });
  }

  // Oldest first, so a client that appends them in order shows the newest last.
  recent(count) {
    return this.calls.run('recent', async () => {
      const { rows } = await run(this.pool, 'feed_latest', 'SELECT name, text FROM feed ORDER BY id DESC LIMIT $1', [count]);
      return rows.reverse().map((row) => [row.name, row.text]);
    });
  }
}

module.exports = { PgFeedStore };
