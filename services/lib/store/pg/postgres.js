'use strict';
// Connects to the shared PostgreSQL database and brings its schema up to date. Several game
// server processes may start at once: the migration runs under a transaction-wide advisory
// lock, so exactly one of them applies each step. Statements are named (prepared once per
// connection) and take bound parameters only.
const pg = require('pg');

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
     created_at BIGINT NOT NULL,
     last_seen BIGINT NOT NULL
   );
   CREATE TABLE results (
     id BIGSERIAL PRIMARY KEY,
     user_id TEXT NOT NULL REFERENCES players(user_id),
     match_id TEXT NOT NULL,
     mode TEXT NOT NULL,
     character_type TEXT NOT NULL,
     won SMALLINT NOT NULL,
     at BIGINT NOT NULL
   );
   CREATE INDEX results_at ON results(at);
   CREATE INDEX results_user ON results(user_id);
   CREATE TABLE feed (
     id BIGSERIAL PRIMARY KEY,
     name TEXT NOT NULL,
     text TEXT NOT NULL,
     at BIGINT NOT NULL
   );
   CREATE TABLE accounts (
     facebook_id TEXT PRIMARY KEY,
     email TEXT NOT NULL UNIQUE,
     name TEXT NOT NULL,
     password_hash TEXT NOT NULL,
     created_at BIGINT NOT NULL
   );
   CREATE TABLE tokens (
     token_hash TEXT PRIMARY KEY,
     facebook_id TEXT NOT NULL REFERENCES accounts(facebook_id),
     expires_at BIGINT NOT NULL
   );`,
  // One result per player and match, so that a write tried again after its answer was lost
  // does not count twice. Should a result have been stored twice before, the first is kept.
  `DELETE FROM results a USING results b WHERE a.match_id = b.match_id AND a.user_id = b.user_id AND a.id > b.id;
   CREATE UNIQUE INDEX results_match_user ON results (match_id, user_id);`,
  // Leaderboards and team scores as counters kept with each result (see the SQLite schema).
  `ALTER TABLE results ADD COLUMN counted SMALLINT NOT NULL DEFAULT 1;
   CREATE TABLE standings (
     period TEXT NOT NULL,
     starts BIGINT NOT NULL,
     user_id TEXT NOT NULL REFERENCES players(user_id),
     wins INTEGER NOT NULL DEFAULT 0,
     losses INTEGER NOT NULL DEFAULT 0,
     PRIMARY KEY (period, starts, user_id)
   );
   CREATE INDEX standings_rank ON standings (period, starts, wins DESC, losses ASC, user_id ASC);
   CREATE TABLE team_wins (
     day BIGINT NOT NULL,
     character_type TEXT NOT NULL,
     wins INTEGER NOT NULL,
     PRIMARY KEY (day, character_type)
   );
   CREATE TABLE matchups (
     day BIGINT NOT NULL,
     players TEXT NOT NULL,
     matches INTEGER NOT NULL,
     PRIMARY KEY (day, players)
   );
   CREATE TABLE matches (
     match_id TEXT PRIMARY KEY,
     matchup_counts SMALLINT NOT NULL,
     at BIGINT NOT NULL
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
];

// Any 64-bit number of our own: it names the lock that serialises migrations.
const MIGRATION_LOCK = 4821937001;

// Millisecond times are BIGINT columns; they fit a double exactly, so hand them out as numbers.
const INT8_OID = 20;
const types = {
  getTypeParser: (oid, format) => (oid === INT8_OID ? Number : pg.types.getTypeParser(oid, format)),
};

// An upgrade may rewrite every result: it is not held to the timeouts of ordinary statements.
const MIGRATION_MS = 60 * 60 * 1000;

async function migrate(pool) {
  const client = await pool.connect();
  const query = client.query.bind(client);
  client.query = (text, values) => query({ text, values, query_timeout: MIGRATION_MS });
  try {
    await client.query('BEGIN');
    await client.query(`SET LOCAL statement_timeout = ${MIGRATION_MS}`);
    await client.query('SELECT pg_advisory_xact_lock($1)', [MIGRATION_LOCK]);
    await client.query('CREATE TABLE IF NOT EXISTS korvelin_schema (version INTEGER NOT NULL)');
    const rows = (await client.query('SELECT version FROM korvelin_schema')).rows;
    if (rows.length === 0) await client.query('INSERT INTO korvelin_schema (version) VALUES (0)');
    const version = rows.length === 0 ? 0 : rows[0].version;
    if (version > MIGRATIONS.length) {
      throw new Error(`the database has schema version ${version}, newer than this server knows`);
    }
    for (let v = version; v < MIGRATIONS.length; v++) {
      await client.query(MIGRATIONS[v]);
      await client.query('UPDATE korvelin_schema SET version = $1', [v + 1]);
    }
    await client.query('COMMIT');
  } catch (err) {
    await client.query('ROLLBACK').catch(() => {});
    throw err;
  } finally {
    client.query = query;
    client.release();
  }
}

// A pool on `url` (postgres://user:password@host:port/database); nothing connects until the
// first query (migrate below).
function createPool(url, log) {
  // A stalled server must not hold a caller for long: a connection is given up on after 3 s and
  // a statement after 5 s (by the server, or by the client when the server says nothing).
  const pool = new pg.Pool({
    connectionString: url,
    types,
    max: 10,
    connectionTimeoutMillis: 3000,
    statement_timeout: 5000,
    query_timeout: 6000,
    idle_in_transaction_session_timeout: 10000,
  });
  // An idle connection that breaks (the server restarted) must not take the process down.
  pool.on('error', (err) => log.error(`database connection: ${err.message}`));
  return pool;
}

// A named statement: PostgreSQL parses and plans it once per connection.
function run(pool, name, text, values) {
  return pool.query({ name, text, values });
}

// Runs fn(client) inside one transaction on a connection of its own.
async function transaction(pool, fn) {
  const client = await pool.connect();
  let broken = false;
  try {
    await client.query('BEGIN');
    const value = await fn(client);
    await client.query('COMMIT');
    return value;
  } catch (err) {
    await client.query('ROLLBACK').catch(() => { broken = true; });
    throw err;
  } finally {
    // A connection whose rollback failed (it timed out or broke) is not handed out again.
    client.release(broken);
  }
}

async function one(pool, name, text, values) {
  const result = await run(pool, name, text, values);
  return result.rows.length > 0 ? result.rows[0] : null;
}

module.exports = { createPool, migrate, run, one, transaction };
