'use strict';
// Match results and their counters in the shared database (see ResultStore): a match's results
// and counters in one transaction, leaderboards and records read by index.
const { run, one, transaction } = require('./postgres');
const { periodStart, entryOf, matchupKey, scoresOf, PERIODS } = require('../ResultStore');
const { UNOBSERVED } = require('../StoreCalls');

const STANDING = `SELECT p.*, s.wins, s.losses FROM standings s JOIN players p ON p.user_id = s.user_id`;

class PgResultStore {
  constructor(pool, calls = UNOBSERVED) {
    this.pool = pool;
    this.calls = calls.of('results');
  }

  // Results of one match decided together, with their counters, in one transaction (see
  // ResultStore.addMatch). Resolves to whether these results counted.
  addMatch(match) {
    return this.calls.write('addMatch', () => this.writeMatch(match));
  }

  writeMatch(match) {
    const now = Date.now();
    const day = periodStart('daily', now);
    return transaction(this.pool, async (client) => {
      const q = (name, text, values) => client.query({ name, text, values });
      // A second writer of the same match waits for the first.
      await q('results_match_lock', 'SELECT pg_advisory_xact_lock(hashtext($1))', [match.matchID]);
      const known = await q('matches_row', 'SELECT matchup_counts FROM matches WHERE match_id = $1', [match.matchID]);
      // The first results of a match that has run long enough count it among the day's
      // meetings of its players; whether it was one too many is kept for its later results.
      let matchupCounts = false;
      if (known.rows.length > 0) {
        matchupCounts = known.rows[0].matchup_counts === 1;
      } else if (match.plausible) {
        const met = await q('matchups_meet',
          `INSERT INTO matchups (day, players, matches) VALUES ($1, $2, 1)
           ON CONFLICT (day, players) DO UPDATE SET matches = matchups.matches + 1 RETURNING matches`,
          [day, matchupKey(match.players)]);
        matchupCounts = met.rows[0].matches <= match.matchupLimit;
        await q('matches_add', 'INSERT INTO matches (match_id, matchup_counts, at) VALUES ($1, $2, $3)',
          [match.matchID, matchupCounts ? 1 : 0, now]);
      }
      const counted = Boolean(match.plausible) && matchupCounts;
      for (const r of match.results) {
        const inserted = await q('results_insert',
          `INSERT INTO results (user_id, match_id, mode, character_type, won, at, counted) VALUES ($1, $2, $3, $4, $5, $6, $7)
           ON CONFLICT (match_id, user_id) DO NOTHING RETURNING user_id`,
          [r.userID, match.matchID, match.mode, r.type, r.won ? 1 : 0, now, counted ? 1 : 0]);
        // Written already (a retry after a lost answer): nothing counts twice.
        if (inserted.rows.length === 0 || !counted) continue;
        for (const period of PERIODS) {
          await q('standings_count',
            `INSERT INTO standings (period, starts, user_id, wins, losses) VALUES ($1, $2, $3, $4, $5)
             ON CONFLICT (period, starts, user_id)
             DO UPDATE SET wins = standings.wins + excluded.wins, losses = standings.losses + excluded.losses`,
            [period, periodStart(period, now), r.userID, r.won ? 1 : 0, r.won ? 0 : 1]);
        }
        if (r.won) {
          await q('team_wins_count',
            `INSERT INTO team_wins (day, character_type, wins) VALUES ($1, $2, 1)
             ON CONFLICT (day, character_type) DO UPDATE SET wins = team_wins.wins + 1`, [day, r.type]);
        }
      }
      return counted;
    });
  }

  leaderboard(period, limit) {
    return this.calls.run('leaderboard', async () => {
      const { rows } = await run(this.pool, 'standings_board',
        `${STANDING} WHERE s.period = $1 AND s.starts = $2 ORDER BY s.wins DESC, s.losses ASC, s.user_id ASC LIMIT $3`,
        [period, periodStart(period), limit]);
      return rows.map(entryOf);
    });
  }

  // One player's entry for the period, or null when they have no result in it.
  periodEntry(period, userID) {
    return this.calls.run('periodEntry', async () => {
      const own = await one(this.pool, 'standings_own', `${STANDING} WHERE s.period = $1 AND s.starts = $2 AND s.user_id = $3`,
        [period, periodStart(period), userID]);
      return own && own.wins + own.losses > 0 ? entryOf(own) : null;
    });
  }

  playerEntry(userID) {
    return this.calls.run('playerEntry', async () => {
      const row = await one(this.pool, 'standings_record',
        `SELECT p.*, COALESCE(s.wins, 0) AS wins, COALESCE(s.losses, 0) AS losses FROM players p
         LEFT JOIN standings s ON s.user_id = p.user_id AND s.period = 'all' AND s.starts = 0
         WHERE p.user_id = $1`, [userID]);
      return row ? entryOf(row) : null;
    });
  }

  teamScores() {
    return this.calls.run('teamScores', async () => {
      const { rows } = await run(this.pool, 'team_wins_today', 'SELECT character_type, wins FROM team_wins WHERE day = $1',
        [periodStart('daily')]);
      return scoresOf(rows);
    });
  }
}

module.exports = { PgResultStore };
