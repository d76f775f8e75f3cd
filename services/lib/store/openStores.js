'use strict';
// The stores behind the services: the embedded SQLite file by default, or the shared
// PostgreSQL database when one is configured (several game server processes).
const { openDatabase } = require('./database');
const { PlayerStore } = require('./PlayerStore');
const { ResultStore } = require('./ResultStore');
const { FeedStore } = require('./FeedStore');
const { AccountStore } = require('./AccountStore');
const { createPool, migrate, run } = require('./pg/postgres');
const { PgPlayerStore } = require('./pg/PgPlayerStore');
const { PgResultStore } = require('./pg/PgResultStore');
const { PgFeedStore } = require('./pg/PgFeedStore');
const { PgAccountStore } = require('./pg/PgAccountStore');

// Resolves nothing yet: { stores, ready() (schema up to date), close(), ping() }. ping, a cheap
// query that resolves once PostgreSQL answers, is absent for the SQLite file, which is there
// whenever the process runs.
function openStores(config, log) {
  if (config.databaseUrl) {
    const pool = createPool(config.databaseUrl, log);
    return {
      stores: {
        players: new PgPlayerStore(pool),
        results: new PgResultStore(pool),
        feed: new PgFeedStore(pool),
        accounts: new PgAccountStore(pool),
      },
      ready: () => migrate(pool),
      close: () => pool.end(),
      ping: () => run(pool, 'ping', 'SELECT 1', []),
    };
  }
  const db = openDatabase(config.dbPath);
  return {
    stores: {
      players: new PlayerStore(db),
      results: new ResultStore(db),
      feed: new FeedStore(db),
      accounts: new AccountStore(db),
    },
    ready: async () => {},
    close: async () => db.close(),
  };
}

module.exports = { openStores };
