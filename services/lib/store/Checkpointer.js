'use strict';
// Write-ahead log checkpoints of the SQLite file on a thread of their own. A checkpoint run by
// a commit (SQLite's default) copies pages and syncs the file on the event loop: tens of ms on
// a busy disk, during which no match update leaves. The game server's connection therefore
// never checkpoints, and this thread does it every second instead.
const path = require('node:path');
const { Worker } = require('node:worker_threads');

const WORKER_FILE = path.join(__dirname, 'checkpointWorker.js');
const INTERVAL_MS = 1000;

class Checkpointer {
  // db: the game server's connection (its own checkpoints are switched off); log: { warn }.
  constructor(db, file, log, { intervalMs = INTERVAL_MS } = {}) {
    this.worker = null;
    if (file === ':memory:') return;
    db.pragma('wal_autocheckpoint = 0');
    let failing = false;
    this.worker = new Worker(WORKER_FILE, { workerData: { file, intervalMs } });
    this.worker.unref();
    this.worker.on('message', ({ error }) => {
      if (!failing) log.warn(`database checkpoint failed: ${error}`);
      failing = true;
    });
    this.worker.on('error', (err) => log.warn(`database checkpoints stopped: ${err.message}`));
  }

  // Resolves once the thread has closed its connection, so that closing the game server's
  // (the last one) folds the log into the file.
  stop() {
    const worker = this.worker;
    this.worker = null;
    if (!worker) return Promise.resolve();
    return new Promise((resolve) => {
      worker.once('exit', resolve);
      worker.postMessage('stop');
      setTimeout(() => worker.terminate(), 1000).unref();
    });
  }
}

module.exports = { Checkpointer };
