'use strict';
// The best rows of every leaderboard and the day's team scores, kept in memory and read from
// the store again only when they can have changed: soon after a result is stored (here or, told
// through Redis, by another process) or a player shown on them changed their record, and when a
// UTC day (and so a day's board, a week's on Mondays) begins. No request waits for the store's
// ranking: a request costs one lookup of the asking player's own entry.
const { PERIODS, scoresOf } = require('../store/ResultStore');

// retryMs: how soon a read that failed is tried again.
const DEFAULTS = Object.freeze({ size: 50, retryMs: 3000, soonMs: 250 });
const DAY_MS = 24 * 60 * 60 * 1000;

class Leaderboards {
  // results: the result store (leaderboard, periodEntry, playerEntry, teamScores; values or
  // promises). log: { warn, info }.
  constructor(results, log, options = {}) {
    this.results = results;
    this.log = log;
    this.options = { ...DEFAULTS, ...options };
    this.top = null; // { daily, weekly, all } once read
    this.scores = null;
    this.running = null; // the refresh in progress
    this.again = false; // a result was stored while it ran
    this.started = false;
    this.soon = null;
    this.dayTimer = null;
    this.failing = false;
  }

  start() {
    this.started = true;
    this.nextDay();
    return this.refresh();
  }

  stop() {
    this.started = false;
    clearTimeout(this.soon);
    clearTimeout(this.dayTimer);
    this.soon = null;
    this.dayTimer = null;
  }

  // The day's board (and on Mondays the week's) starts empty at 00:00 UTC.
  nextDay() {
    const now = Date.now();
    this.dayTimer = setTimeout(() => {
      this.nextDay();
      this.refresh();
    }, Math.floor(now / DAY_MS) * DAY_MS + DAY_MS - now + 10);
    this.dayTimer.unref();
  }

  // Reads every board and the scores; one refresh at a time. Resolves when the boards are
  // as fresh as the store was when it was called.
  refresh() {
    if (this.running) {
      this.again = true;
      return this.running;
    }
    const running = this.read().finally(() => {
      if (this.running === running) this.running = null;
    });
    this.running = running;
    return running;
  }

  async read() {
    try {
      do {
        this.again = false;
        const top = {};
        for (const period of PERIODS) top[period] = await this.results.leaderboard(period, this.options.size);
        this.scores = await this.results.teamScores();
        this.top = top;
        if (this.failing) this.log.info('leaderboards are read again');
        this.failing = false;
      } while (this.again);
    } catch (err) {
      // The boards shown stay as they were; one line until the store answers again.
      if (!this.failing) this.log.warn(`reading the leaderboards failed: ${err && err.message}`);
      this.failing = true;
      this.later(this.options.retryMs);
    }
  }

  // A result was stored (here or by another process): refresh shortly, once for a burst.
  changed() {
    this.later(this.options.soonMs);
  }

  later(ms) {
    if (this.soon || !this.started) return;
    this.soon = setTimeout(() => {
      this.soon = null;
      this.refresh();
    }, ms);
    this.soon.unref();
  }

  // Whether `userID` has a row among the best of any board as last read: a change to their
  // record (device, linked account) shows there.
  shows(userID) {
    return Boolean(this.top) && PERIODS.some((period) => this.top[period].some((e) => e.userID === userID));
  }

  async loaded() {
    if (!this.top) await this.refresh();
    return Boolean(this.top);
  }

  // The best rows of the period, with `userID`'s own entry read fresh: replacing their row
  // among the best, or appended when they are not among them.
  async leaderboard(period, userID) {
    const best = (await this.loaded()) ? this.top[period] : [];
    if (!userID) return best;
    const own = await this.results.periodEntry(period, userID);
    const others = best.filter((e) => e.userID !== userID);
    if (!own) return others;
    if (others.length === best.length) return [...best, own];
    return best.map((e) => (e.userID === userID ? own : e));
  }

  async teamScores() {
    await this.loaded();
    return this.scores || scoresOf([]);
  }

  playerEntry(userID) {
    return this.results.playerEntry(userID);
  }
}

module.exports = { Leaderboards };
