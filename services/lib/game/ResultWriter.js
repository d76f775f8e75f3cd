'use strict';
// Writes the results of finished matches beside the matches, so that a slow or stalled store
// never holds up what a match sends. Matches are written in the order they finished, each in
// one transaction; a write that fails is tried again, at growing intervals, until the store
// takes it. A stall is logged once when it starts and once when the store takes writes again.

const RETRY = Object.freeze({ firstMs: 100, maxMs: 5000 });
// How long a match waits to be written before it is given up on (logged), so that one the store
// refuses for good does not keep the others waiting for ever.
const GIVE_UP_MS = 10 * 60 * 1000;

class ResultWriter {
  // store: { addMatch(match) → counted (value or promise) }; log: { warn, info };
  // lost(match, err): a match given up on.
  constructor(store, log, lost, { retry = RETRY, giveUpMs = GIVE_UP_MS } = {}) {
    this.store = store;
    this.log = log;
    this.lost = lost;
    this.retry = retry;
    this.giveUpMs = giveUpMs;
    this.queue = []; // { match, resolve, queuedAt }
    this.draining = null;
    this.stalled = false;
    this.stopping = false;
    this.wake = null; // cuts the wait before the next attempt short (a stop)
  }

  get waiting() {
    return this.queue.length;
  }

  // Resolves to whether the match counted, once written; to null when it was given up on.
  write(match) {
    return new Promise((resolve) => {
      this.queue.push({ match, resolve, queuedAt: Date.now() });
      if (!this.draining) this.draining = this.drain().finally(() => { this.draining = null; });
    });
  }

  async drain() {
    while (this.queue.length > 0 && !this.stopping) {
      const job = this.queue[0];
      let delay = this.retry.firstMs;
      while (!job.done) {
        try {
          const counted = await this.store.addMatch(job.match);
          if (job.done) break; // given up on by a stop meanwhile, and logged as such
          if (this.stalled) this.log.info(`result writes go through again (${this.queue.length - 1} more waiting)`);
          this.stalled = false;
          this.settle(job, Boolean(counted));
        } catch (err) {
          if (job.done) break;
          if (!this.stalled) {
            this.log.warn(`result writes stalled: ${err && err.message}; ${this.queue.length} waiting, tried again until the store answers`);
          }
          this.stalled = true;
          if (Date.now() - job.queuedAt > this.giveUpMs) {
            this.giveUp(job, err);
            break;
          }
          await new Promise((resolve) => {
            const timer = setTimeout(resolve, delay);
            this.wake = () => { clearTimeout(timer); resolve(); };
          });
          this.wake = null;
          delay = Math.min(this.retry.maxMs, delay * 2);
        }
      }
      if (this.queue[0] === job) this.queue.shift();
    }
  }

  settle(job, counted) {
    job.done = true;
    job.resolve(counted);
  }

  giveUp(job, err) {
    this.settle(job, null);
    this.lost(job.match, err);
  }

  // Resolves to true once everything queued is written, or to false when `ms` pass first; what
  // is still waiting then is given up on (each match logged).
  async flush(ms) {
    if (!this.draining) return true;
    let timer;
    const late = new Promise((resolve) => { timer = setTimeout(() => resolve(false), ms); });
    const done = await Promise.race([this.draining.then(() => true), late]);
    clearTimeout(timer);
    if (done) return true;
    this.stopping = true;
    const left = this.queue.splice(0);
    for (const job of left) if (!job.done) this.giveUp(job, new Error('the store did not take it before the stop'));
    if (this.wake) this.wake();
    return false;
  }
}

module.exports = { ResultWriter };
