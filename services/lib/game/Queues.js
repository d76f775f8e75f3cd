'use strict';
// The waiting lines, one per content theme and mode: a "1vs1" line pairs players in order of
// arrival; a "BattleRoyale" line starts a match once it has its minimum and a short wait has
// passed, or at once when it is full.
const { SafeTimers } = require('./SafeTimers');

class Queues {
  // host: { rules, log, startMatch(mode, theme, entries), queueChanged(sessions) }
  constructor(host) {
    this.host = host;
    this.rules = host.rules;
    this.lines = new Map(); // "mode theme" → { mode, theme, entries: [{ session, type }], timer }
    this.timers = new SafeTimers(host.log, 'queues');
  }

  line(mode, theme) {
    const key = `${mode} ${theme}`;
    let line = this.lines.get(key);
    if (!line) {
      line = { mode, theme, entries: [], timer: null, startsAt: 0 };
      this.lines.set(key, line);
    }
    return line;
  }

  join(session, type, mode, theme) {
    this.leave(session);
    const line = this.line(mode, theme);
    line.entries.push({ session, type });
    session.queue = line;
    this.update(line);
  }

  leave(session) {
    const line = session.queue;
    if (!line) return;
    session.queue = null;
    line.entries = line.entries.filter((e) => e.session !== session);
    this.update(line);
    this.host.queueChanged(line, [session]);
  }

  update(line) {
    if (line.mode === '1vs1') {
      while (line.entries.length >= 2) this.start(line, line.entries.splice(0, 2));
    } else {
      const { royaleMinPlayers: min, royaleMaxPlayers: max, royaleWaitSeconds: wait } = this.rules;
      while (line.entries.length >= max) this.start(line, line.entries.splice(0, max));
      if (line.entries.length >= min && !line.timer) {
        line.startsAt = Date.now() + wait * 1000;
        line.timer = this.timers.after(wait, () => {
          line.timer = null;
          if (line.entries.length >= min) this.start(line, line.entries.splice(0, max));
          this.update(line);
        });
      } else if (line.entries.length < min && line.timer) {
        this.timers.cancel(line.timer);
        line.timer = null;
      }
    }
    this.host.queueChanged(line, line.entries.map((e) => e.session));
  }

  start(line, entries) {
    for (const e of entries) e.session.queue = null;
    this.host.queueChanged(line, entries.map((e) => e.session));
    this.host.startMatch(line.mode, line.theme, entries);
  }

  position(session) {
    const line = session.queue;
    return line ? line.entries.findIndex((e) => e.session === session) : -1;
  }

  waitingCount() {
    let count = 0;
    for (const line of this.lines.values()) count += line.entries.length;
    return count;
  }

  clear() {
    this.timers.clear();
  }
}

module.exports = { Queues };
