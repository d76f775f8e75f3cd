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
  // Leaderboards and team scores as counters kept with each result, so that reading them never
  // walks the results. A result that is not counted (a match too short to be real, or one
  // group of players meeting too often in a day) is kept without touching them.
  `ALTER TABLE results ADD COLUMN counted INTEGER NOT NULL DEFAULT 1;
   CREATE TABLE standings (
     period TEXT NOT NULL,
     starts INTEGER NOT NULL,
     user_id TEXT NOT NULL REFERENCES players(user_id),
     wins INTEGER NOT NULL DEFAULT 0,
     losses INTEGER NOT NULL DEFAULT 0,
     PRIMARY KEY (period, starts, user_id)
   );
   CREATE INDEX standings_rank ON standings (period, starts, wins DESC, losses ASC, user_id ASC);
   CREATE TABLE team_wins (
     day INTEGER NOT NULL,
     character_type TEXT NOT NULL,
     wins INTEGER NOT NULL,
     PRIMARY KEY (day, character_type)
   );
   CREATE TABLE matchups (
     day INTEGER NOT NULL,
     players TEXT NOT NULL,
     matches INTEGER NOT NULL,
     PRIMARY KEY (day, players)
   );
   CREATE TABLE matches (
     match_id TEXT PRIMARY KEY,
     matchup_counts INTEGER NOT NULL,
     at INTEGER NOT NULL
   );
   INSERT INTO standings (period, starts, user_id, wins, losses)
     SELECT 'all', 0, user_id, SUM(won), SUM(1 - won) FROM results GROUP BY user_id;
   INSERT INTO standings (period, starts, user_id, wins, losses)
     SELECT 'daily', at - at % 86400000 AS d, user_id, SUM(won), SUM(1 - won) FROM results GROUP BY d, user_id;
   INSERT INTO standings (period, starts, user_id, wins, losses)
     SELECT 'weekly', (at - at % 86400000) - ((at / 86400000 + 3) % 7) * 86400000 AS w, user_id, SUM(won), SUM(1 - won)
     FROM results GROUP BY w, user_id;
   INSERT INTO team_wins (day, character_type, wins)
     SELECT at - at % 86400000 AS d, character_type, COUNT(*) FROM results WHERE won = 1 GROUP BY d, character_type;`,
  // One row the health check writes, to find a disk that takes no more writes.
  `CREATE TABLE health (id INTEGER PRIMARY KEY, at INTEGER NOT NULL);`,
];

// A database that cannot be opened or brought up to date: the services cannot start.
class DatabaseOpenError extends Error {}

function openDatabase(dbPath) {
  try {
    return openOrThrow(dbPath);
  } catch (err) {
    if (err instanceof DatabaseOpenError) throw err;
    throw new DatabaseOpenError(`cannot open the database ${dbPath}: ${err.message}`);
  }
}

function openOrThrow(dbPath) {
  if (dbPath !== ':memory:') fs.mkdirSync(path.dirname(dbPath), { recursive: true });
  const db = new Database(dbPath);
  try {
    return migrateFile(db, dbPath);
  } catch (err) {
    db.close();
    throw err;
  }
}

function migrateFile(db, dbPath) {
  db.pragma('journal_mode = WAL');
  db.pragma('foreign_keys = ON');
  db.pragma('busy_timeout = 2000');
  const version = db.pragma('user_version', { simple: true });
  if (version > MIGRATIONS.length) {
    throw new DatabaseOpenError(`cannot open the database ${dbPath}: it has schema version ${version}, newer than this server knows`);
  }
  for (let v = version; v < MIGRATIONS.length; v++) {
    db.transaction(() => {
      db.exec(MIGRATIONS[v]);
      db.pragma(`user_version = ${v + 1}`);
    })();
  }
  return db;
}

module.exports = { openDatabase, DatabaseOpenError };
