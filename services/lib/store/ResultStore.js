'use strict';
// Match results and what is computed from them: the daily, weekly and all-time leaderboards,
// player records and the day's team scores.
const { countryName } = require('../countries');
const { characterInfo, TEAM_KEYS } = require('../game/rules');

const DAY_MS = 24 * 60 * 60 * 1000;

// Leaderboard periods run on UTC calendar days and weeks starting on Monday.
function periodStart(period, now = Date.now()) {
  const dayStart = Math.floor(now / DAY_MS) * DAY_MS;
  if (period === 'daily') return dayStart;
  if (period === 'weekly') {
    const weekday = (new Date(dayStart).getUTCDay() + 6) % 7; // Monday 0
    return dayStart - weekday * DAY_MS;
  }
  return 0;
}

function entryOf(row) {
  const entry = {
    userID: row.user_id,
    wins: row.wins || 0,
    losses: row.losses || 0,
    deviceType: row.device_type,
    countryCode: row.country_code,
  };
  const country = countryName(row.country_code);
  if (country) entry.country = country;
  if (row.facebook_id) entry.facebook = { facebookID: row.facebook_id, name: row.facebook_name || '' };
  return entry;
}

class ResultStore {
  constructor(db) {
    this.db = db;
    // Writing a result again (a retry) leaves the one stored.
    this.insert = db.prepare(
      `INSERT INTO results (user_id, match_id, mode, character_type, won, at) VALUES (?, ?, ?, ?, ?, ?)
       ON CONFLICT (match_id, user_id) DO NOTHING`);
    this.board = db.prepare(
      `SELECT p.*, SUM(r.won) AS wins, SUM(1 - r.won) AS losses
       FROM results r JOIN players p ON p.user_id = r.user_id
       WHERE r.at >= ?
       GROUP BY r.user_id
       ORDER BY wins DESC, losses ASC, p.user_id ASC
       LIMIT ?`);
    this.record = db.prepare(
      `SELECT p.*,
              (SELECT COALESCE(SUM(won), 0) FROM results WHERE user_id = p.user_id AND at >= ?) AS wins,
              (SELECT COALESCE(SUM(1 - won), 0) FROM results WHERE user_id = p.user_id AND at >= ?) AS losses
       FROM players p WHERE p.user_id = ?`);
    this.teamWins = db.prepare(
      `SELECT character_type, COUNT(*) AS wins FROM results WHERE won = 1 AND at >= ? GROUP BY character_type`);
  }

  add(userID, matchID, mode, characterType, won) {
    this.insert.run(userID, matchID, mode, characterType, won ? 1 : 0, Date.now());
  }

  // The best `limit` players of the period; `userID`'s own entry is appended when it is not
  // among them, so every player sees where they stand.
  leaderboard(period, limit, userID) {
    const entries = this.board.all(periodStart(period), limit).map(entryOf);
    if (userID && !entries.some((e) => e.userID === userID)) {
      const own = this.periodEntry(period, userID);
      if (own) entries.push(own);
    }
    return entries;
  }

  // One player's entry for the period, or null when they have no result in it.
  periodEntry(period, userID) {
    const since = periodStart(period);
    const own = this.record.get(since, since, userID);
    return own && own.wins + own.losses > 0 ? entryOf(own) : null;
  }

  // The all-time record of one player, as a leaderboard entry (also for players with no result).
  playerEntry(userID) {
    const row = this.record.get(0, 0, userID);
    return row ? entryOf(row) : null;
  }

  teamScores() {
    const scores = {};
    for (const key of TEAM_KEYS) scores[key] = 0;
    for (const row of this.teamWins.all(periodStart('daily'))) {
      const info = characterInfo(row.character_type);
      if (info) scores[info.team] += row.wins;
    }
    return scores;
  }
}

module.exports = { ResultStore, periodStart, entryOf };
