'use strict';
// The lobby's news: new feed lines and the day's team scores reach this process's logged-in
// pages merged, at most once a second (lines of every process in one update, the scores when
// they changed), however many matches end meanwhile.
const { SafeTimers } = require('./SafeTimers');
const { EncodedUpdate } = require('./Outbox');

const EVERY_SECONDS = 1;

class Broadcasts {
  // host: { sessions, results (teamScores()), log }; each session has state and sendEncoded.
  constructor(host) {
    this.host = host;
    this.lines = [];
    this.lastScores = '';
    this.timers = new SafeTimers(host.log, 'broadcasts');
    this.sending = false;
  }

  // Once the boards are read: pages get the scores at their login, then each change.
  async start() {
    this.lastScores = JSON.stringify(await this.host.results.teamScores());
    this.timers.every(EVERY_SECONDS, () => this.send());
  }

  stop() {
    this.timers.clear();
  }

  // A news line [name, text], from this process or another.
  line(name, text) {
    this.lines.push([name, text]);
  }

  // To every logged-in page of this process, as one encoded update.
  toLobby(data) {
    const update = new EncodedUpdate(JSON.stringify(data));
    for (const s of this.host.sessions.values()) if (s.state === 'ready') s.sendEncoded(update);
  }

  async send() {
    if (this.sending) return;
    this.sending = true;
    try {
      if (this.lines.length > 0) this.toLobby({ feed: this.lines.splice(0) });
      const scores = await this.host.results.teamScores();
      const text = JSON.stringify(scores);
      if (text !== this.lastScores) {
        this.toLobby({ broadcast: { scores } });
        this.lastScores = text;
      }
    } finally {
      this.sending = false;
    }
  }
}

module.exports = { Broadcasts };
