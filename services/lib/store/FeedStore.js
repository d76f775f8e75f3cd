'use strict';
// News feed lines ("name", "text"), kept across restarts; only the newest are retained.
const { UNOBSERVED } = require('./StoreCalls');

const KEEP = 200;

class FeedStore {
  constructor(db, calls = UNOBSERVED) {
    this.calls = calls.of('feed');
    this.insert = db.prepare('INSERT INTO feed (name, text, at) VALUES (?, ?, ?)');
    this.prune = db.prepare('DELETE FROM feed WHERE id <= (SELECT MAX(id) FROM feed) - ?');
    this.latest = db.prepare('SELECT name, text FROM feed ORDER BY id DESC LIMIT ?');
  }

  add(name, text) {
    this.calls.write('add', () => {
      this.insert.run(name, text, Date.now());
      this.prune.run(KEEP);
    });
  }

  // Oldest first, so a client that appends them in order shows the newest last.
  recent(count) {
    return this.calls.run('recent', () => this.latest.all(count).reverse().map((row) => [row.name, row.text]));
  }
}

module.exports = { FeedStore };
