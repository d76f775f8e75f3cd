'use strict';
// Leaderboards and team scores are asked for far more often than results change: they are kept
// for a moment, so a burst of requests costs one query, and dropped whenever a result is
// stored, so a finished match shows at once. The store may answer values or promises.
const DEFAULT_TTL_MS = 2000;

function isPromise(value) {
  return value !== null && typeof value === 'object' && typeof value.then === 'function';
}

// fn(value) now for a value, or once a promise has it.
function after(value, fn) {
  return isPromise(value) ? value.then(fn) : fn(value);
}

class ResultCache {
  // results: the result store (add, leaderboard, periodEntry, playerEntry, teamScores).
  constructor(results, { ttlMs = DEFAULT_TTL_MS, now = () => Date.now() } = {}) {
    this.results = results;
    this.ttlMs = ttlMs;
    this.now = now;
    this.entries = new Map(); // key → { value, until }
  }

  cached(key, compute) {
    const t = this.now();
    const entry = this.entries.get(key);
    if (entry && entry.until > t) return entry.value;
    const value = compute();
    const fresh = { value, until: t + this.ttlMs };
    this.entries.set(key, fresh);
    // A failed query is not kept: the next request asks again.
    if (isPromise(value)) value.catch(() => this.entries.get(key) === fresh && this.entries.delete(key));
    return value;
  }

  // Results were stored elsewhere (another game server process).
  forget() {
    this.entries.clear();
  }

  add(...args) {
    let stored;
    try {
      stored = this.results.add(...args);
    } finally {
      // A write that failed may have been applied all the same (its answer was lost).
      this.entries.clear();
    }
    // Boards read while a later store was still writing are stale as well.
    if (isPromise(stored)) stored.then(() => this.entries.clear(), () => this.entries.clear());
    return stored;
  }

  // The best `limit` of the period, plus `userID`'s own entry when not among them.
  leaderboard(period, limit, userID) {
    return after(this.cached(`board ${period} ${limit}`, () => this.results.leaderboard(period, limit, null)), (best) => {
      if (!userID || best.some((e) => e.userID === userID)) return best;
      return after(this.results.periodEntry(period, userID), (own) => (own ? [...best, own] : best));
    });
  }

  teamScores() {
    return this.cached('scores', () => this.results.teamScores());
  }

  playerEntry(userID) {
    return this.results.playerEntry(userID);
  }
}

module.exports = { ResultCache };
