'use strict';
// The stores behind the services: the embedded SQLite file by default, or the shared
// PostgreSQL database when one is configured (several game server processes).
const { openDatabase, DatabaseOpenError } = require('./database');
const { DatabaseFile } = require('./DatabaseFile');
const { Checkpointer } = require('./Checkpointer');
const { PlayerStore } = require('./PlayerStore');
const { ResultStore } = require('./ResultStore');
const { FeedStore } = require('./FeedStore');
const { AccountStore } = require('./AccountStore');
const { createPool, migrate, run } = require('./pg/postgres');
const { PgPlayerStore } = require('./pg/PgPlayerStore');
const { PgResultStore } = require('./pg/PgResultStore');
const { PgFeedStore } = require('./pg/PgFeedStore');
const { PgAccountStore } = require('./pg/PgAccountStore');
const { StoreCalls } = require('./StoreCalls');

// How often the SQLite file is looked at between requests, so that a deleted or replaced file
// or a full disk is logged when it happens.
const FILE_WATCH_MS = 2000;

// The PostgreSQL address without its password, for messages.
function databaseName(url) {
  try {
    const u = new URL(url);
    return `${u.hostname}:${u.port || 5432}${u.pathname}`;
  } catch {
    return 'the database';
  }
}

// { stores, ready() (schema up to date), close(), ping() }: ping resolves when the store can
// serve (PostgreSQL answers a query; the SQLite file is still the one opened and takes a small
// write). Throws, or ready() rejects, with a DatabaseOpenError when the database cannot be
// opened. Every store call is reported to `observer` (lib/observer.js).
function openStores(config, log, observer) {
  if (config.databaseUrl) {
    const pool = createPool(config.databaseUrl, log);
    const calls = new StoreCalls({ observer });
    const ready = () => migrate(pool).catch((err) => {
      throw new DatabaseOpenError(`cannot open the database ${databaseName(config.databaseUrl)}: ${err.message}`);
    });
    return {
      stores: {
        players: new PgPlayerStore(pool, calls),
        results: new PgResultStore(pool, calls),
        feed: new PgFeedStore(pool, calls),
        accounts: new PgAccountStore(pool, calls),
      },
      ready,
      close: () => pool.end(),
      ping: () => run(pool, 'ping', 'SELECT 1', []),
    };
  }
  const db = openDatabase(config.dbPath);
  const file = new DatabaseFile(db, config.dbPath);
  const checkpoints = new Checkpointer(db, config.dbPath, log);
  const calls = new StoreCalls({ observer, file });
  const stores = {
    players: new PlayerStore(db, calls),
    results: new ResultStore(db, calls),
    feed: new FeedStore(db, calls),
    accounts: new AccountStore(db, calls),
  };
  let failing = false;
  const watch = setInterval(() => file.check().then(() => {
    if (failing) log.info('the database takes writes again');
    failing = false;
  }, (err) => {
    if (!failing) log.error(`database: ${err.message}`);
    failing = true;
  }), FILE_WATCH_MS);
  watch.unref();
  return {
    stores,
    ready: async () => {},
    close: async () => {
      clearInterval(watch);
      await checkpoints.stop();
      db.close();
    },
    ping: () => file.check(),
  };
}

module.exports = { openStores };
