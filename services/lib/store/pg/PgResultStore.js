'use strict';
// Match results in the shared database, with the leaderboards and the day's team scores
// computed by the database from every process's results.
const { run, one } = require('./postgres');
const { periodStart, entryOf } = require('../ResultStore');
const { characterInfo, TEAM_KEYS } = require('../../game/rules');

class PgResultStore {
  constructor(pool) {
    this.pool = pool;
  }

  // Writing a result again (a retry) leaves the one stored.
  async add(userID, matchID, mode, characterType, won) {
    await run(this.pool, 'results_insert',
      `INSERT INTO results (user_id, match_id, mode, character_type, won, at) VALUES ($1, $2, $3, $4, $5, $6)
       ON CONFLICT (match_id, user_id) DO NOTHING`,
      [userID, matchID, mode, characterType, won ? 1 : 0, Date.now()]);
  }

  record(since, userID) {
    return one(this.pool, 'results_record',
      `SELECT p.*,
              (SELECT COALESCE(SUM(won), 0)::int FROM results WHERE user_id = p.user_id AND at >= $1) AS wins,
              (SELECT COALESCE(SUM(1 - won), 0)::int FROM results WHERE user_id = p.user_id AND at >= $1) AS losses
       FROM players p WHERE p.user_id = $2`, [since, userID]);
  }

  async leaderboard(period, limit, userID) {
    const since = periodStart(period);
    const { rows } = await run(this.pool, 'results_board',
      `SELECT p.*, SUM(r.won)::int AS wins, SUM(1 - r.won)::int AS losses
       FROM results r JOIN players p ON p.user_id = r.user_id
       WHERE r.at >= $1
       GROUP BY p.user_id
       ORDER BY wins DESC, losses ASC, p.user_id ASC
       LIMIT $2`, [since, limit]);
    const entries = rows.map(entryOf);
    if (userID && !entries.some((e) => e.userID === userID)) {
      const own = await this.periodEntry(period, userID);
      if (own) entries.push(own);
    }
    return entries;
  }

  // One player's entry for the period, or null when they have no result in it.
  async periodEntry(period, userID) {
    const own = await this.record(periodStart(period), userID);
    return own && own.wins + own.losses > 0 ? entryOf(own) : null;
  }

  async playerEntry(userID) {
    const row = await this.record(0, userID);
    return row ? entryOf(row) : null;
  }

  async teamScores() {
    const { rows } = await run(this.pool, 'results_team_wins',
      'SELECT character_type, COUNT(*)::int AS wins FROM results WHERE won = 1 AND at >= $1 GROUP BY character_type',
      [periodStart('daily')]);
    const scores = {};
    for (const key of TEAM_KEYS) scores[key] = 0;
    for (const row of rows) {
      const info = characterInfo(row.character_type);
      if (info) scores[info.team] += row.wins;
    }
    return scores;
  }
}

module.exports = { PgResultStore };
