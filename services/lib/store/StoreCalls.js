'use strict';
// How every store operation runs: timed and reported to the observer with its outcome, and on
// the SQLite file, a write refused once the file was deleted or replaced and a failure of the
// file itself noted (DatabaseFile). One per set of stores; each store takes its part, named
// after it, at construction.
const { observerOf } = require('../observer');

const secondsSince = (started) => Number(process.hrtime.bigint() - started) / 1e9;

class StoreCalls {
  // observer: see lib/observer.js; file: the DatabaseFile whose writes are guarded, or null.
  constructor({ observer, file = null } = {}) {
    this.observer = observerOf(observer);
    this.file = file;
  }

  // The calls of the store named `store` (the metrics' label): { run(operation, fn),
  // write(operation, fn) }, each answering what fn answers (a value or a promise).
  of(store) {
    return {
      run: (operation, fn) => this.run(store, operation, fn),
      write: (operation, fn) => this.run(store, operation, () => this.guarded(fn)),
    };
  }

  run(store, operation, fn) {
    const started = process.hrtime.bigint();
    const report = (outcome) => this.observer.storeCall(store, operation, outcome, secondsSince(started));
    let answer;
    try {
      answer = fn();
    } catch (err) {
      report('error');
      throw err;
    }
    if (answer && typeof answer.then === 'function') {
      answer.then(() => report('ok'), () => report('error'));
    } else {
      report('ok');
    }
    return answer;
  }

  // A write into a file that was deleted or replaced would be lost at the next start: refused.
  guarded(fn) {
    if (!this.file) return fn();
    this.file.ensureSameFile();
    return this.file.track(fn);
  }
}

// For a store made on its own (a test, a benchmark): timed for nobody, writes unguarded.
const UNOBSERVED = new StoreCalls();

module.exports = { StoreCalls, UNOBSERVED };
