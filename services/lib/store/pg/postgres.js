'use strict';
// Connects to the shared PostgreSQL database and brings its schema up to date. Several game
// server processes may start at once: the migration runs under a transaction-wide advisory
// lock, so exactly one of them applies each step. Statements are named (prepared once per
// connection) and take bound parameters only.
const pg = require('pg');
const { tables, counters, oneResultPerMatch, stepsFrom } = require('../schema');

// Times are milliseconds, beyond 32 bits; flags need no more than a SMALLINT.
const TYPES = { id: 'BIGSERIAL PRIMARY KEY', time: 'BIGINT', flag: 'SMALLINT' };

const MIGRATIONS = [
  tables(TYPES),
  oneResultPerMatch('DELETE FROM results a USING results b WHERE a.match_id = b.match_id AND a.user_id = b.user_id AND a.id > b.id;'),
  counters(TYPES),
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
    for (const step of stepsFrom(rows.length === 0 ? 0 : rows[0].version, MIGRATIONS)) {
      await client.query(step.sql);
      await client.query('UPDATE korvelin_schema SET version = $1', [step.version]);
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
