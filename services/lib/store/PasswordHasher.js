'use strict';
// Password hashing on one thread of its own. scrypt through node:crypto's callback runs on
// libuv's small shared thread pool, which file reads (the model server) also need: a burst of
// sign-ins would make them wait. Here hashes are computed one at a time, and a caller finds
// out at once when too many are waiting.
const path = require('node:path');
const { Worker } = require('node:worker_threads');

const WORKER_FILE = path.join(__dirname, 'passwordWorker.js');
const MAX_WAITING = 32;

class HasherBusyError extends Error {
  constructor() {
    super('too many passwords waiting to be hashed');
    this.code = 'HASHER_BUSY';
  }
}

class PasswordHasher {
  constructor({ maxWaiting = MAX_WAITING } = {}) {
    this.maxWaiting = maxWaiting;
    this.worker = null;
    this.pending = new Map(); // id → { resolve, reject }
    this.nextID = 1;
  }

  // Started on first use.
  start() {
    if (this.worker) return this.worker;
    const worker = new Worker(WORKER_FILE);
    worker.unref();
    worker.on('message', ({ id, key, error }) => {
      const waiter = this.pending.get(id);
      if (!waiter) return;
      this.pending.delete(id);
      if (this.pending.size === 0) worker.unref();
      if (error) waiter.reject(new Error(error));
      else waiter.resolve(Buffer.from(key));
    });
    const fail = (err) => {
      if (this.worker !== worker) return;
      this.worker = null;
      const waiting = [...this.pending.values()];
      this.pending.clear();
      for (const w of waiting) w.reject(err instanceof Error ? err : new Error(`password hasher stopped (${err})`));
    };
    worker.on('error', fail);
    worker.on('exit', fail);
    this.worker = worker;
    return worker;
  }

  // Resolves to the scrypt key of `password` with `salt`.
  scrypt(password, salt, keyLength) {
    if (this.pending.size >= this.maxWaiting) return Promise.reject(new HasherBusyError());
    const worker = this.start();
    const id = this.nextID++;
    // Held while it has work, so a caller waiting for a hash keeps the process running.
    worker.ref();
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      worker.postMessage({ id, password, salt: Uint8Array.from(salt), keyLength });
    });
  }
}

module.exports = { PasswordHasher, HasherBusyError };
