'use strict';
// Opens the services' SQLite file and brings its schema up to date. Every statement in the
// stores is prepared with bound parameters; no SQL text is ever built from outside input.
const fs = require('node:fs');
const path = require('node:path');
const Database = require('better-sqlite3');
const { tables, counters, oneResultPerMatch, stepsFrom } = require('./schema');

// SQLite keeps every integer in up to 8 bytes whatever the declared type; an INTEGER PRIMARY KEY
// is the row id, given by the database.
const TYPES = { id: 'INTEGER PRIMARY KEY', time: 'INTEGER', flag: 'INTEGER' };

const MIGRATIONS = [
  tables(TYPES),
  oneResultPerMatch('DELETE FROM results WHERE id NOT IN (SELECT MIN(id) FROM results GROUP BY match_id, user_id);'),
  counters(TYPES),
  // One row the health check writes, to find a disk that takes no more writes.
  'CREATE TABLE health (id INTEGER PRIMARY KEY, at INTEGER NOT NULL);',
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
    return migrateFile(db);
  } catch (err) {
    db.close();
    throw err;
  }
}

function migrateFile(db) {
  db.pragma('journal_mode = WAL');
  db.pragma('foreign_keys = ON');
  db.pragma('busy_timeout = 2000');
  for (const step of stepsFrom(db.pragma('user_version', { simple: true }), MIGRATIONS)) {
    db.transaction(() => {
      db.exec(step.sql);
      db.pragma(`user_version = ${step.version}`);
    })();
  }
  return db;
}

module.exports = { openDatabase, DatabaseOpenError };
