'use strict';
// The waiting lines shared by every game server process: one Redis list per content theme and
// mode, decided by the scripts in lineScripts.js. The process whose call pops a full set of
// players owns their match. Each process keeps a local view of the lines its own players wait
// in, refreshed whenever any process announces a change, to tell them their place.
const crypto = require('node:crypto');
const { SafeTimers } = require('../game/SafeTimers');
const { CHARACTER_TEAMS, MODES } = require('../game/rules');

const THEMES = [...new Set(Object.values(CHARACTER_TEAMS).map((c) => c.theme))];

const LINES_CHANNEL = 'korvelin:lines';

class RedisQueues {
  // host: the GameServer ({ rules, log, sessions, startMatch, queueChanged });
  // cluster: the Cluster (redis, id, keys, remoteSession(...)).
  constructor(host, cluster) {
    this.host = host;
    this.cluster = cluster;
    this.rules = host.rules;
    this.redis = cluster.redis;
    this.lines = new Map(); // "mode theme" → local view { mode, theme, key, entries, startsAt, timer }
    this.entryOf = new Map(); // Session → its entry text
    this.timers = new SafeTimers(host.log, 'queues');
    // A stopping process takes no more players off the lines.
    this.stopped = false;
  }

  line(mode, theme) {
    const key = `${mode} ${theme}`;
    let line = this.lines.get(key);
    if (!line) {
      line = { mode, theme, key, list: `korvelin:line:${mode}:${theme}`, deadline: `korvelin:start:${mode}:${theme}`,
        entries: [], places: new Map(), startsAt: 0, timer: null,
        // One update and one re-read at a time; changes meanwhile are covered by one more.
        updating: null, updateAgain: false, reading: null, readAgain: false };
      this.lines.set(key, line);
    }
    return line;
  }

  members(line) {
    return [...this.entryOf.keys()].filter((s) => s.queue === line);
  }

  failed(what, err) {
    this.host.log.error(`queues: ${what} failed: ${err && err.stack ? err.stack : err}`);
  }

  join(session, type, mode, theme) {
    this.leave(session);
    const line = this.line(mode, theme);
    const entry = JSON.stringify({
      u: session.userID, c: session.socket.id, p: this.cluster.id, t: type, a: Date.now(), n: crypto.randomBytes(4).toString('hex'),
    });
    session.queue = line;
    this.entryOf.set(session, entry);
    // Commands on one connection run in order: a leave issued after this push removes it.
    this.redis.rpush(line.list, entry)
      .then(() => this.update(line))
      .catch((err) => this.failed('join', err));
  }

  // Resolves once the line is updated in Redis.
  leave(session) {
    const line = session.queue;
    const entry = this.entryOf.get(session);
    if (!line || !entry) return undefined;
    session.queue = null;
    this.entryOf.delete(session);
    this.host.queueChanged(line, [session]);
    return this.redis.lrem(line.list, 1, entry)
      .then(() => this.update(line))
      .catch((err) => this.failed('leave', err));
  }

  // Takes matches off the line while it has enough players, then tells every process. Calls
  // while one runs (a burst of joins) are answered by one more run after it.
  update(line) {
    line.updateAgain = true;
    if (!line.updating) {
      line.updating = (async () => {
        while (line.updateAgain && !this.stopped) {
          line.updateAgain = false;
          await this.takeMatches(line);
        }
      })().finally(() => {
        line.updating = null;
      });
    }
    return line.updating;
  }

  async takeMatches(line) {
    const duel = line.mode === '1vs1';
    const most = duel ? 2 : this.rules.royaleMaxPlayers;
    const fewest = duel ? 2 : this.rules.royaleMinPlayers;
    const wait = duel ? 0 : Math.round(this.rules.royaleWaitSeconds * 1000);
    while (!this.stopped) {
      const [remaining, ...taken] = await this.redis.korvelinTake(line.list, line.deadline, most, fewest, wait,
        this.cluster.heartbeatPrefix, this.cluster.id, this.rules.pairAcrossMs);
      if (taken.length === 0) {
        // Players of several processes wait to be paired: look again when their wait is over.
        if (duel && remaining >= 0) this.retryAfter(line, remaining);
        break;
      }
      // A whole number of full matches, or one smaller one.
      for (let i = 0; i < taken.length; i += most) this.start(line, taken.slice(i, i + most));
    }
    await this.redis.publish(LINES_CHANNEL, line.key);
  }

  retryAfter(line, ms) {
    this.timers.cancel(line.timer);
    line.timer = this.timers.after(ms / 1000 + 0.02, () => {
      line.timer = null;
      this.update(line).catch((err) => this.failed('start', err));
    });
  }

  // Players popped for a match: this process's own connections play here directly, everyone
  // else (and a connection that has left the line meanwhile) through the process holding them.
  start(line, taken) {
    const entries = [];
    for (const text of taken) {
      let e;
      try {
        e = JSON.parse(text);
      } catch {
        continue;
      }
      const local = e.p === this.cluster.id ? this.host.sessions.get(e.u) : null;
      if (local && this.entryOf.get(local) === text) {
        this.matched(local);
        entries.push({ session: local, type: e.t });
      } else {
        entries.push({ session: this.cluster.remoteSession(e.p, e.u, e.c, text), type: e.t });
      }
    }
    if (entries.length > 0) this.host.startMatch(line.mode, line.theme, entries);
  }

  // A waiting player of this process was popped for a match: it leaves its line.
  matched(session, entry) {
    if (entry !== undefined && this.entryOf.get(session) !== entry) return false;
    const line = session.queue;
    session.queue = null;
    this.entryOf.delete(session);
    if (line) this.host.queueChanged(line, [session]);
    return true;
  }

  // Another process changed a line: re-read it when players of this process wait in it. A
  // burst of changes (thousands joining at once) costs one read at a time, not one each.
  refresh(key) {
    const line = this.lines.get(key);
    if (!line) return Promise.resolve();
    line.readAgain = true;
    if (!line.reading) {
      line.reading = (async () => {
        while (line.readAgain && !this.stopped) {
          line.readAgain = false;
          await this.reread(line);
        }
      })().finally(() => {
        line.reading = null;
      });
    }
    return line.reading;
  }

  async reread(line) {
    if (this.members(line).length === 0) return undefined;
    const duel = line.mode === '1vs1';
    const [remaining, ...entries] = await this.redis.korvelinPeek(line.list, line.deadline,
      duel ? String(this.rules.pairAcrossMs) : '');
    line.entries = entries;
    line.places = new Map(entries.map((entry, i) => [entry, i]));
    line.startsAt = remaining >= 0 && !duel ? Date.now() + remaining : 0;
    // Whichever process gets there first starts the match; the others find the line changed.
    // A duel's wait set by this process's own look at the line stands: another process's
    // change does not shorten it (the match may be that process's to take).
    if (duel && line.timer) return this.tellPlaces(line);
    this.timers.cancel(line.timer);
    line.timer = null;
    if (remaining >= 0) this.retryAfter(line, remaining);
    return this.tellPlaces(line);
  }

  tellPlaces(line) {
    const members = this.members(line);
    if (members.length > 0) this.host.queueChanged(line, members);
  }

  position(session) {
    const line = session.queue;
    const place = line ? line.places.get(this.entryOf.get(session)) : undefined;
    return place === undefined ? -1 : place;
  }

  waitingCount() {
    return this.cluster.waiting;
  }

  listKeys() {
    return MODES.flatMap((mode) => THEMES.map((theme) => `korvelin:line:${mode}:${theme}`));
  }

  clear() {
    this.stopped = true;
    this.timers.clear();
  }
}

module.exports = { RedisQueues, LINES_CHANNEL };
