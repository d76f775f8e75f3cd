'use strict';
// Leaderboard benchmark: what board requests, team scores, the periodic refresh of the best
// rows and a match's result write cost the game server's event loop with a million stored
// results of a hundred thousand players (all of today, the worst case for the daily board), on
// the embedded SQLite store and on PostgreSQL. Beside them, as the reference, the ranking query
// the boards were once answered with (a GROUP BY over the period's results).
//
//   node bench/leaderboards.js [--players 100000] [--results 1000000] [--requests 2000]
//
// Event-loop time is this process's CPU time per run (the loop is its one thread of work), so
// PostgreSQL's own work is not in it: that shows in the wall time.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { performance } = require('node:perf_hooks');
const pg = require('pg');
const { openDatabase } = require('../lib/store/database');
const { Checkpointer } = require('../lib/store/Checkpointer');
const { ResultStore, periodStart } = require('../lib/store/ResultStore');
const { PgResultStore } = require('../lib/store/pg/PgResultStore');
const { createPool, migrate } = require('../lib/store/pg/postgres');
const { Leaderboards } = require('../lib/game/Leaderboards');
const { startBackingServices } = require('../test/helpers/backing');

function option(name, fallback) {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? Number(process.argv[i + 1]) : fallback;
}

const PLAYERS = option('players', 100000);
const RESULTS = option('results', 1000000);
const REQUESTS = option('requests', 2000);
const quiet = { info() {}, warn() {}, error() {} };

// The schema objects the counters brought: dropped, so that seeding happens at the version
// before them and opening the store builds the counters from the results, as an upgrade does.
const SQLITE_BEFORE_COUNTERS = `DROP TABLE standings; DROP TABLE team_wins; DROP TABLE matchups; DROP TABLE matches; DROP TABLE health;
  ALTER TABLE results DROP COLUMN counted; PRAGMA user_version = 2;`;
const PG_BEFORE_COUNTERS = `DROP TABLE standings; DROP TABLE team_wins; DROP TABLE matchups; DROP TABLE matches;
  ALTER TABLE results DROP COLUMN counted; UPDATE korvelin_schema SET version = 2;`;

// The ranking the boards were answered with before the counters.
const REFERENCE = {
  board: `SELECT p.*, SUM(r.won) AS wins, SUM(1 - r.won) AS losses FROM results r JOIN players p ON p.user_id = r.user_id
          WHERE r.at >= $since GROUP BY p.user_id ORDER BY wins DESC, losses ASC, p.user_id ASC LIMIT 50`,
  scores: 'SELECT character_type, COUNT(*) AS wins FROM results WHERE won = 1 AND at >= $since GROUP BY character_type',
};

function userID(i) {
  return String(1000000 + i);
}

// Measures `count` runs of `op` (which may answer a promise), one after another: this
// process's CPU time per run (mean), the 99th percentile and the longest of the synchronous
// part of one run (what holds the loop at once), the wall time per run.
async function measure(count, op) {
  const before = process.cpuUsage();
  const times = [];
  const started = performance.now();
  for (let i = 0; i < count; i++) {
    const t = performance.now();
    const value = op(i);
    times.push(performance.now() - t);
    if (value && typeof value.then === 'function') await value;
  }
  const wall = performance.now() - started;
  const used = process.cpuUsage(before);
  times.sort((a, b) => a - b);
  return {
    loopMs: (used.user + used.system) / 1000 / count,
    p99Ms: times[Math.min(times.length - 1, Math.floor(times.length * 0.99))],
    longestMs: times[times.length - 1],
    wallMs: wall / count,
  };
}

function row(name, m) {
  const f = (x) => x.toFixed(x < 1 ? 3 : 1).padStart(9);
  console.log(`  ${name.padEnd(48)} ${f(m.loopMs)} ${f(m.p99Ms)} ${f(m.longestMs)} ${f(m.wallMs)}`);
}

function header(title) {
  console.log(`\n${title}`);
  console.log(`  ${'operation'.padEnd(48)} ${'cpu ms'.padStart(9)} ${'sync p99'.padStart(9)} ${'sync max'.padStart(9)} ${'wall ms'.padStart(9)}`);
}

async function exercise(store, runReference) {
  const boards = new Leaderboards(store, quiet);
  const opened = performance.now();
  await boards.start();
  console.log(`  first read of the boards: ${(performance.now() - opened).toFixed(1)} ms`);
  const periods = ['daily', 'weekly', 'all'];
  row('board request (best 50 + own entry)', await measure(REQUESTS, (i) =>
    boards.leaderboard(periods[i % 3], userID((i * 7919) % PLAYERS))));
  row('team scores', await measure(REQUESTS, () => boards.teamScores()));
  row('refresh of the best rows (3 boards + scores)', await measure(50, () => boards.refresh()));
  let match = 0;
  row('a duel\'s results and counters (one transaction)', await measure(200, () => {
    match += 1;
    const a = userID((match * 104729) % PLAYERS);
    const b = userID((match * 104729 + 1) % PLAYERS);
    return store.addMatch({
      matchID: `bench${match}`,
      mode: '1vs1',
      players: [a, b],
      results: [{ userID: a, type: 'tank', won: true }, { userID: b, type: 'soldier', won: false }],
      plausible: true,
      matchupLimit: 3,
    });
  }));
  boards.stop();
  console.log('  reference:');
  for (const period of ['daily', 'all']) {
    row(`ranking over results, ${period}`, await measure(3, () => runReference(REFERENCE.board, periodStart(period))));
  }
  row('team scores over results', await measure(3, () => runReference(REFERENCE.scores, periodStart('daily'))));
}

// Players and duel results, all at today's times.
function seedRows(insertPlayer, insertResult) {
  const now = Date.now();
  const day = periodStart('daily', now);
  for (let i = 0; i < PLAYERS; i++) insertPlayer(userID(i));
  for (let m = 0; m < RESULTS / 2; m++) {
    const a = (m * 7 + (m >> 3)) % PLAYERS;
    const b = (a + 1 + (m % 97)) % PLAYERS;
    const at = day + (m % (now - day + 1));
    insertResult(userID(a), `m${m}`, 'tank', 1, at);
    insertResult(userID(b), `m${m}`, 'soldier', 0, at);
  }
}

async function sqlite(dir) {
  const file = path.join(dir, 'bench.sqlite');
  let db = openDatabase(file);
  db.exec(SQLITE_BEFORE_COUNTERS);
  const player = db.prepare(`INSERT INTO players (user_id, secret_hash, country_code, created_at, last_seen)
                             VALUES (?, 'x', 'uk', 0, 0)`);
  const result = db.prepare(`INSERT INTO results (user_id, match_id, mode, character_type, won, at)
                             VALUES (?, ?, '1vs1', ?, ?, ?)`);
  db.transaction(() => seedRows((id) => player.run(id), (...args) => result.run(...args)))();
  db.close();
  const upgrading = performance.now();
  db = openDatabase(file);
  const checkpoints = new Checkpointer(db, file, quiet);
  header(`SQLite (${PLAYERS} players, ${RESULTS} results; counters built at start in ${((performance.now() - upgrading) / 1000).toFixed(1)} s)`);
  const reference = (text, since) => db.prepare(text.replace(/\$since/g, '?')).all(since);
  await exercise(new ResultStore(db), reference);
  await checkpoints.stop();
  db.close();
}

async function postgres() {
  const backing = await startBackingServices({ postgres: true });
  const pool = createPool(backing.databaseUrl, quiet);
  // Seeding and the reference take longer than the services' statement timeouts allow.
  const admin = new pg.Pool({ connectionString: backing.databaseUrl });
  admin.on('error', () => {}); // its idle connections end with the server
  try {
    await migrate(pool);
    await admin.query(PG_BEFORE_COUNTERS);
    const now = Date.now();
    const day = periodStart('daily', now);
    // Seeded by the server itself, in the same pattern as SQLite's.
    await admin.query(`INSERT INTO players (user_id, secret_hash, country_code, created_at, last_seen)
      SELECT (1000000 + i)::text, 'x', 'uk', 0, 0 FROM generate_series(0, $1::int - 1) i`, [PLAYERS]);
    await admin.query(`INSERT INTO results (user_id, match_id, mode, character_type, won, at)
      SELECT (1000000 + (CASE WHEN s = 0 THEN a ELSE (a + 1 + m % 97) % $1::int END))::text, 'm' || m, '1vs1',
             CASE WHEN s = 0 THEN 'tank' ELSE 'soldier' END, 1 - s, $3::bigint + m % ($4::bigint - $3::bigint + 1)
      FROM (SELECT m, (m * 7 + (m >> 3)) % $1::int AS a FROM generate_series(0, $2::int / 2 - 1) m) g,
           (VALUES (0), (1)) v(s)`,
    [PLAYERS, RESULTS, day, now]);
    await admin.query('ANALYZE');
    const upgrading = performance.now();
    await migrate(pool);
    await admin.query('ANALYZE');
    header(`PostgreSQL 15 (${PLAYERS} players, ${RESULTS} results; counters built at start in ${((performance.now() - upgrading) / 1000).toFixed(1)} s)`);
    const reference = (text, since) => admin.query(text.replace(/\$since/g, '$1'), [since]);
    await exercise(new PgResultStore(pool), reference);
  } finally {
    await pool.end();
    await admin.end();
    await backing.stop();
  }
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvelin-boards-'));
  try {
    console.log(`Node ${process.version}, ${os.cpus().length} cores (${os.cpus()[0].model}), load ${os.loadavg()[0].toFixed(1)}`);
    await sqlite(dir);
    await postgres();
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((err) => {
  console.error(err);
  process.exit(1);
});
