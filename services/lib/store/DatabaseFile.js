'use strict';
// Watches the SQLite file the services opened. Deleting or replacing it under a running
// process would send every later write into a file nobody will open again (gone at the next
// start), and a full disk fails writes while reads go on: either is found here, so that
// writes are refused rather than lost silently and /health names the store.
const fs = require('node:fs');

// A write check is cheap but syncs the file: at most one a second.
const CHECK_MS = 1000;
// A store write that failed for want of space or a broken file marks the store down this long.
const WRITE_FAILURE_MS = 10000;
const STORAGE_FAULTS = /^SQLITE_(FULL|IOERR|READONLY|CANTOPEN|CORRUPT|NOTADB)/;
const FILE_GONE = 'KORVELIN_DATABASE_FILE_GONE';

// A failure of the store itself, not of the request: the caller is told to come back later.
function isStorageFault(err) {
  return Boolean(err) && (err.code === FILE_GONE || STORAGE_FAULTS.test(String(err.code)));
}

class DatabaseFile {
  constructor(db, file, { checkMs = CHECK_MS, now = () => Date.now() } = {}) {
    this.db = db;
    this.file = file;
    this.checkMs = checkMs;
    this.now = now;
    this.identity = file === ':memory:' ? null : this.stat();
    this.touch = db.prepare('INSERT INTO health (id, at) VALUES (1, ?) ON CONFLICT (id) DO UPDATE SET at = excluded.at');
    this.last = null; // { at, error } of the last write check
    this.failedWrite = null; // { at, error } of the last store write the file refused
  }

  // Runs a store write (fn answers a value or a promise), noting a failure of the file itself.
  track(fn) {
    const failed = (err) => {
      if (err && STORAGE_FAULTS.test(String(err.code))) this.failedWrite = { at: this.now(), error: err };
      throw err;
    };
    let value;
    try {
      value = fn();
    } catch (err) {
      return failed(err);
    }
    return value && typeof value.then === 'function' ? value.then(null, failed) : value;
  }

  stat() {
    const s = fs.statSync(this.file);
    return `${s.dev}:${s.ino}`;
  }

  // Throws when the file at the path is no longer the one open.
  ensureSameFile() {
    if (!this.identity) return;
    let now;
    try {
      now = this.stat();
    } catch {
      now = null;
    }
    if (now !== this.identity) {
      const err = new Error(`the database file ${this.file} was ${now ? 'replaced' : 'deleted'} while the services ran; restart them`);
      err.code = FILE_GONE;
      throw err;
    }
  }

  // Resolves when the file is the one open and takes a small write; rejects naming what is wrong.
  async check() {
    this.ensureSameFile();
    const t = this.now();
    if (!this.last || t - this.last.at >= this.checkMs) {
      let error = null;
      try {
        this.touch.run(t);
      } catch (err) {
        error = err;
      }
      this.last = { at: t, error };
    }
    if (this.last.error) throw this.last.error;
    if (this.failedWrite && t - this.failedWrite.at < WRITE_FAILURE_MS) throw this.failedWrite.error;
  }
}

module.exports = { DatabaseFile, isStorageFault };
