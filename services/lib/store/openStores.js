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

// The stores of each kind of database, by the name they are known by.
const SQLITE_STORES = { players: PlayerStore, results: ResultStore, feed: FeedStore, accounts: AccountStore };
const POSTGRES_STORES = { players: PgPlayerStore, results: PgResultStore, feed: PgFeedStore, accounts: PgAccountStore };

// One store of each kind on `handle` (the SQLite database or the PostgreSQL pool), every call
// of them run through `calls`.
function storesOn(kinds, handle, calls) {
  const stores = {};
  for (const [name, Store] of Object.entries(kinds)) stores[name] = new Store(handle, calls);
  return stores;
}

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
    const ready = () => migrate(pool).catch((err) => {
      throw new DatabaseOpenError(`cannot open the database ${databaseName(config.databaseUrl)}: ${err.message}`);
    });
    return {
      stores: storesOn(POSTGRES_STORES, pool, new StoreCalls({ observer })),
      ready,
      close: () => pool.end(),
      ping: () => run(pool, 'ping', 'SELECT 1', []),
    };
  }
  const db = openDatabase(config.dbPath);
  const file = new DatabaseFile(db, config.dbPath);
  const checkpoints = new Checkpointer(db, config.dbPath, log);
  const stores = storesOn(SQLITE_STORES, db, new StoreCalls({ observer, file }));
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
