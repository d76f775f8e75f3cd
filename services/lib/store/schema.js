'use strict';
// The tables both databases hold, written once: each dialect names its own column types and
// keeps the statements only it needs in its own list of steps (database.js, pg/postgres.js).
// A list of steps moves the schema from version i to i + 1 at entry i; a step, once released,
// is never changed, so that every database of one version has the same schema.

// types: { id: an integer key given by the database, time: milliseconds since 1970, flag: 0 or 1 }
function tables({ id, time, flag }) {
  return `CREATE TABLE players (
     user_id TEXT PRIMARY KEY,
     secret_hash TEXT NOT NULL,
     device_type TEXT NOT NULL DEFAULT '',
     client_id TEXT NOT NULL DEFAULT '',
     country_code TEXT NOT NULL DEFAULT '',
     facebook_id TEXT,
     facebook_name TEXT,
     created_at ${time} NOT NULL,
     last_seen ${time} NOT NULL
   );
   CREATE TABLE results (
     id ${id},
     user_id TEXT NOT NULL REFERENCES players(user_id),
     match_id TEXT NOT NULL,
     mode TEXT NOT NULL,
     character_type TEXT NOT NULL,
     won ${flag} NOT NULL,
     at ${time} NOT NULL
   );
   CREATE INDEX results_at ON results(at);
   CREATE INDEX results_user ON results(user_id);
   CREATE TABLE feed (
     id ${id},
     name TEXT NOT NULL,
     text TEXT NOT NULL,
     at ${time} NOT NULL
   );
   CREATE TABLE accounts (
     facebook_id TEXT PRIMARY KEY,
     email TEXT NOT NULL UNIQUE,
     name TEXT NOT NULL,
     password_hash TEXT NOT NULL,
     created_at ${time} NOT NULL
   );
   CREATE TABLE tokens (
     token_hash TEXT PRIMARY KEY,
     facebook_id TEXT NOT NULL REFERENCES accounts(facebook_id),
     expires_at ${time} NOT NULL
   );`;
}

// Leaderboards and team scores as counters kept with each result, so that reading them never
// walks the results. A result that is not counted (a match too short to be real, or one group
// of players meeting too often in a day) is kept without touching them. The counters of the
// results stored before are built from them.
function counters({ time, flag }) {
  return `ALTER TABLE results ADD COLUMN counted ${flag} NOT NULL DEFAULT 1;
   CREATE TABLE standings (
     period TEXT NOT NULL,
     starts ${time} NOT NULL,
     user_id TEXT NOT NULL REFERENCES players(user_id),
     wins INTEGER NOT NULL DEFAULT 0,
     losses INTEGER NOT NULL DEFAULT 0,
     PRIMARY KEY (period, starts, user_id)
   );
   CREATE INDEX standings_rank ON standings (period, starts, wins DESC, losses ASC, user_id ASC);
   CREATE TABLE team_wins (
     day ${time} NOT NULL,
     character_type TEXT NOT NULL,
     wins INTEGER NOT NULL,
     PRIMARY KEY (day, character_type)
   );
   CREATE TABLE matchups (
     day ${time} NOT NULL,
     players TEXT NOT NULL,
     matches INTEGER NOT NULL,
     PRIMARY KEY (day, players)
   );
   CREATE TABLE matches (
     match_id TEXT PRIMARY KEY,
     matchup_counts ${flag} NOT NULL,
     at ${time} NOT NULL
   );
   INSERT INTO standings (period, starts, user_id, wins, losses)
     SELECT 'all', 0, user_id, SUM(won), SUM(1 - won) FROM results GROUP BY user_id;
   INSERT INTO standings (period, starts, user_id, wins, losses)
     SELECT 'daily', at - at % 86400000 AS d, user_id, SUM(won), SUM(1 - won) FROM results GROUP BY d, user_id;
   INSERT INTO standings (period, starts, user_id, wins, losses)
     SELECT 'weekly', (at - at % 86400000) - ((at / 86400000 + 3) % 7) * 86400000 AS w, user_id, SUM(won), SUM(1 - won)
     FROM results GROUP BY w, user_id;
   INSERT INTO team_wins (day, character_type, wins)
     SELECT at - at % 86400000 AS d, character_type, COUNT(*) FROM results WHERE won = 1 GROUP BY d, character_type;`;
}

// One result per player and match, so that a write tried again after its answer was lost does
// not count twice. Should a result have been stored twice before, the first is kept: `dedupe`
// is the dialect's statement that deletes the later copies.
function oneResultPerMatch(dedupe) {
  return `${dedupe}
   CREATE UNIQUE INDEX results_match_user ON results (match_id, user_id);`;
}

// The steps a database at `version` still needs, of `steps`; throws when it is newer than this
// server knows (a later version ran on it), which it must not touch.
function stepsFrom(version, steps) {
  if (version > steps.length) {
    throw new Error(`it has schema version ${version}, newer than this server knows`);
  }
  return steps.slice(version).map((sql, i) => ({ sql, version: version + i + 1 }));
}

module.exports = { tables, counters, oneResultPerMatch, stepsFrom };
