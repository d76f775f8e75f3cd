'use strict';
// Opens the services' SQLite file and brings its schema up to date. Every statement in the
// stores is prepared with bound parameters; no SQL text is ever built from outside input.
const fs = require('node:fs');
const path = require('node:path');
const Database = require('better-sqlite3');

// Each entry moves the schema from version i to i + 1.
const MIGRATIONS = [
  `CREATE TABLE players (
     user_id TEXT PRIMARY KEY,
     secret_hash TEXT NOT NULL,
     device_type TEXT NOT NULL DEFAULT '',
     client_id TEXT NOT NULL DEFAULT '',
     country_code TEXT NOT NULL DEFAULT '',
     facebook_id TEXT,
     facebook_name TEXT,
     created_at INTEGER NOT NULL,
     last_seen INTEGER NOT NULL
   );
   CREATE TABLE results (
     id INTEGER PRIMARY KEY,
     user_id TEXT NOT NULL REFERENCES players(user_id),
     match_id TEXT NOT NULL,
     mode TEXT NOT NULL,
     character_type TEXT NOT NULL,
     won INTEGER NOT NULL,
     at INTEGER NOT NULL
   );
   CREATE INDEX results_at ON results(at);
   CREATE INDEX results_user ON results(user_id);
   CREATE TABLE feed (
     id INTEGER PRIMARY KEY,
     name TEXT NOT NULL,
     text TEXT NOT NULL,
     at INTEGER NOT NULL
   );
   CREATE TABLE accounts (
     facebook_id TEXT PRIMARY KEY,
     email TEXT NOT NULL UNIQUE,
     name TEXT NOT NULL,
     password_hash TEXT NOT NULL,
     created_at INTEGER NOT NULL
   );
   CREATE TABLE tokens (
     token_hash TEXT PRIMARY KEY,
     facebook_id TEXT NOT NULL REFERENCES accounts(facebook_id),
     expires_at INTEGER NOT NULL
   );`,
  // One result per player and match, so that a write tried again after its answer was lost
  // does not count twice. Should a result have been stored twice before, the first is kept.
  `DELETE FROM results WHERE id NOT IN (SELECT MIN(id) FROM results GROUP BY match_id, user_id);
   CREATE UNIQUE INDEX results_match_user ON results(match_id, user_id);`,
];

function openDatabase(dbPath) {
  if (dbPath !== ':memory:') fs.mkdirSync(path.dirname(dbPath), { recursive: true });
  const db = new Database(dbPath);
  db.pragma('journal_mode = WAL');
  db.pragma('foreign_keys = ON');
  db.pragma('busy_timeout = 2000');
  const version = db.pragma('user_version', { simple: true });
  if (version > MIGRATIONS.length) {
    db.close();
    throw new Error(`${dbPath} has schema version ${version}, newer than this server knows`);
  }
  for (let v = version; v < MIGRATIONS.length; v++) {
    db.transaction(() => {
      db.exec(MIGRATIONS[v]);
      db.pragma(`user_version = ${v + 1}`);
    })();
  }
  return db;
}

module.exports = { openDatabase };
