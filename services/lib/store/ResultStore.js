'use strict';
// Match results and the counters kept beside them: the daily, weekly and all-time standings
// of every player and the day's wins of every character type. A match's results are written
// with their counters in one transaction, so reading a leaderboard or a record is an index
// lookup however many results there are.
const { countryName } = require('../countries');
const { characterInfo, TEAM_KEYS } = require('../game/rules');
const { UNOBSERVED } = require('./StoreCalls');

const DAY_MS = 24 * 60 * 60 * 1000;
const PERIODS = Object.freeze(['daily', 'weekly', 'all']);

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

// The players of a match as one key: the same group meeting again has the same key.
function matchupKey(players) {
  return [...players].sort().join(',');
}

function scoresOf(rows) {
  const scores = {};
  for (const key of TEAM_KEYS) scores[key] = 0;
  for (const row of rows) {
    const info = characterInfo(row.character_type);
    if (info) scores[info.team] += row.wins;
  }
  return scores;
}

class ResultStore {
  constructor(db, calls = UNOBSERVED) {
    this.db = db;
    this.calls = calls.of('results');
    this.matchRow = db.prepare('SELECT matchup_counts FROM matches WHERE match_id = ?');
    this.addMatchRow = db.prepare('INSERT INTO matches (match_id, matchup_counts, at) VALUES (?, ?, ?)');
    this.insert = db.prepare(
      `INSERT INTO results (user_id, match_id, mode, character_type, won, at, counted) VALUES (?, ?, ?, ?, ?, ?, ?)
       ON CONFLICT (match_id, user_id) DO NOTHING`);
    this.meet = db.prepare(
      `INSERT INTO matchups (day, players, matches) VALUES (?, ?, 1)
       ON CONFLICT (day, players) DO UPDATE SET matches = matches + 1 RETURNING matches`);
    this.count = db.prepare(
      `INSERT INTO standings (period, starts, user_id, wins, losses) VALUES (?, ?, ?, ?, ?)
       ON CONFLICT (period, starts, user_id) DO UPDATE SET wins = wins + excluded.wins, losses = losses + excluded.losses`);
    this.teamWin = db.prepare(
      `INSERT INTO team_wins (day, character_type, wins) VALUES (?, ?, 1)
       ON CONFLICT (day, character_type) DO UPDATE SET wins = wins + 1`);
    this.board = db.prepare(
      `SELECT p.*, s.wins, s.losses FROM standings s JOIN players p ON p.user_id = s.user_id
       WHERE s.period = ? AND s.starts = ?
       ORDER BY s.wins DESC, s.losses ASC, s.user_id ASC LIMIT ?`);
    this.standing = db.prepare(
      `SELECT p.*, s.wins, s.losses FROM standings s JOIN players p ON p.user_id = s.user_id
       WHERE s.period = ? AND s.starts = ? AND s.user_id = ?`);
    this.record = db.prepare(
      `SELECT p.*, COALESCE(s.wins, 0) AS wins, COALESCE(s.losses, 0) AS losses FROM players p
       LEFT JOIN standings s ON s.user_id = p.user_id AND s.period = 'all' AND s.starts = 0
       WHERE p.user_id = ?`);
    this.teamWins = db.prepare('SELECT character_type, wins FROM team_wins WHERE day = ?');
    this.write = db.transaction((match, now) => {
      const day = periodStart('daily', now);
      // The first results of a match that has run long enough count it among the day's
      // meetings of its players; whether it was one too many is kept for its later results.
      let row = this.matchRow.get(match.matchID);
      if (!row && match.plausible) {
        row = { matchup_counts: this.meet.get(day, matchupKey(match.players)).matches <= match.matchupLimit ? 1 : 0 };
        this.addMatchRow.run(match.matchID, row.matchup_counts, now);
      }
      const counted = Boolean(match.plausible) && row.matchup_counts === 1;
      for (const r of match.results) {
        // Written already (a retry after a lost answer): nothing counts twice.
        const inserted = this.insert.run(r.userID, match.matchID, match.mode, r.type, r.won ? 1 : 0, now, counted ? 1 : 0).changes === 1;
        if (!inserted || !counted) continue;
        for (const period of PERIODS) this.count.run(period, periodStart(period, now), r.userID, r.won ? 1 : 0, r.won ? 0 : 1);
        if (r.won) this.teamWin.run(day, r.type);
      }
      return counted;
    });
  }

  // Results of one match decided together (a knock-out, or the end), with their counters, in
  // one transaction. match: { matchID, mode, players: [userID] of the whole match, results:
  // [{ userID, type, won }], plausible (it has run long enough), matchupLimit }. Only so many
  // matches a day of one group of players count. Resolves to whether these results counted.
  addMatch(match) {
    return this.calls.write('addMatch', () => this.write.immediate(match, Date.now()));
  }

  // The best `limit` players of the period.
  leaderboard(period, limit) {
    return this.calls.run('leaderboard', () => this.board.all(period, periodStart(period), limit).map(entryOf));
  }

  // One player's entry for the period, or null when they have no result in it.
  periodEntry(period, userID) {
    return this.calls.run('periodEntry', () => {
      const own = this.standing.get(period, periodStart(period), userID);
      return own && own.wins + own.losses > 0 ? entryOf(own) : null;
    });
  }

  // The all-time record of one player, as a leaderboard entry (also for players with no result).
  playerEntry(userID) {
    return this.calls.run('playerEntry', () => {
      const row = this.record.get(userID);
      return row ? entryOf(row) : null;
    });
  }

  teamScores() {
    return this.calls.run('teamScores', () => scoresOf(this.teamWins.all(periodStart('daily'))));
  }
}

module.exports = { ResultStore, periodStart, entryOf, matchupKey, scoresOf, PERIODS };
