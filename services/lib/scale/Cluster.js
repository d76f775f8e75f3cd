'use strict';
// This process's link to the other game server processes through Redis: its heartbeat (the
// lobby's list of live processes and their load), a channel per process for match traffic,
// the shared waiting lines, and the watch that ends what a dead process leaves behind.
//
// Messages on a process's channel (JSON):
//   attach { u, c, e, m, o } owner o put the player (user u on connection c, popped as entry e)
//                          into match m; the holder answers "ev leave" when that connection is gone
//   detach { u, c, m }     the player is out of match m
//   send   { to, d, m, w } game update d (its JSON text) of match m for the players [[u, c], ...]
//                          held here; w when it tells them how the match ended
//   ev     { m, u, c, n, a } the holder forwards its player's event n(a...) to the owner of m
//   kick   { u, c }       the player's page reconnected through another process: close this one
// What one turn of the event loop sends a process goes as one message, the list of them in order.
const crypto = require('node:crypto');
const Redis = require('ioredis');
const { RedisQueues, LINES_CHANNEL } = require('./RedisQueues');
const { RemoteSession, RemoteMatch, FORWARDED } = require('./RemoteSession');
const { TAKE, PEEK } = require('./lineScripts');
const { SafeTimers } = require('../game/SafeTimers');
const { within } = require('../within');
const { commit } = require('./transaction');
const { EncodedUpdate } = require('../game/Outbox');

const PROCESSES = 'korvelin:procs';
const HEARTBEAT_PREFIX = 'korvelin:proc:';
const CHANNEL_PREFIX = 'korvelin:to:';
// korvelin:user:<id> names the process and connection holding a player, so that an identity
// has one live session in all processes. Kept a day at most: a dead process leaves its own.
const USER_PREFIX = 'korvelin:user:';
const HOLD_SECONDS = 24 * 60 * 60;
const RELEASE = `
local held = redis.call('GET', KEYS[1])
if held and cjson.decode(held).c == ARGV[1] then return redis.call('DEL', KEYS[1]) end
return 0`;
// Carries the id of a process that stored results: the others drop their cached boards.
const RESULTS_CHANNEL = 'korvelin:results';
// Carries the news lines [name, text] of every process, for each process's merged broadcast.
const FEED_CHANNEL = 'korvelin:feed';

const DEFAULT_TIMING = { heartbeatMs: 1000, ttlMs: 5000 };

function redisClient(url, log, name) {
  const client = new Redis(url, { lazyConnect: true, maxRetriesPerRequest: 3, enableAutoPipelining: true });
  // ioredis reconnects on its own; an error here must not end the process.
  client.on('error', (err) => log.warn(`redis (${name}): ${err.message}`));
  return client;
}

class Cluster {
  // timing: { heartbeatMs, ttlMs }: how often the heartbeat is renewed and how long it lives.
  constructor({ redisUrl, log, timing = {} }) {
    this.id = `${Date.now().toString(36)}${crypto.randomBytes(4).toString('hex')}`;
    this.log = log;
    this.timing = { ...DEFAULT_TIMING, ...timing };
    this.redis = redisClient(redisUrl, log, 'commands');
    this.sub = redisClient(redisUrl, log, 'channels');
    this.redis.defineCommand('korvelinTake', { numberOfKeys: 2, lua: TAKE });
    this.redis.defineCommand('korvelinPeek', { numberOfKeys: 2, lua: PEEK });
    this.redis.defineCommand('korvelinRelease', { numberOfKeys: 1, lua: RELEASE });
    this.heartbeatPrefix = HEARTBEAT_PREFIX;
    this.host = null;
    this.queues = null;
    this.address = '';
    this.peers = new Map(); // process id → { address, online, playing, load } of live processes
    this.waiting = 0;
    this.remoteMatches = new Set(); // sessions of this process playing a match owned elsewhere
    this.timers = new SafeTimers(log, 'cluster');
    this.stopped = false;
    // After Redis was away or came back empty, live processes have not announced themselves
    // again yet: nobody is judged dead before this time (ms).
    this.graceUntil = 0;
    this.away = false; // the last heartbeat failed
    this.beats = 0;
    this.sending = new Set(); // commands (messages to other processes, releases) not yet answered
    this.outgoing = new Map(); // process id → messages of this turn, sent together after it
    this.flushOutgoing = this.flushOutgoing.bind(this);
  }

  // The result store, telling every process when it stored a result.
  shareResults(store) {
    const cluster = this;
    return Object.assign(Object.create(store), {
      async addMatch(match) {
        const counted = await store.addMatch(match);
        cluster.shareBoardsChange();
        return counted;
      },
    });
  }

  // Every other process reads its leaderboards again.
  shareBoardsChange() {
    this.redis.publish(RESULTS_CHANNEL, this.id).catch((err) => this.log.warn(`results notice: ${err.message}`));
  }

  createQueues(host) {
    this.host = host;
    this.queues = new RedisQueues(host, this);
    return this.queues;
  }

  async connect() {
    await Promise.all([this.redis, this.sub].filter((c) => c.status === 'wait').map((c) => c.connect()));
    await this.redis.ping();
  }

  // Starts announcing this process at `address` (host:port the lobby hands out).
  async start(address) {
    this.address = address;
    this.sub.on('message', (channel, text) => this.received(channel, text));
    // Notices of stored results published while the subscription was away are lost: the
    // boards are read again once it is back.
    let subscribed = false;
    this.sub.on('ready', () => {
      if (subscribed && this.host) this.host.results.changed();
    });
    await this.sub.subscribe(CHANNEL_PREFIX + this.id, LINES_CHANNEL, RESULTS_CHANNEL, FEED_CHANNEL);
    subscribed = true;
    await this.beat();
    // While Redis is away, one line when the heartbeat starts failing and one when it is back.
    let failing = false;
    this.timers.every(this.timing.heartbeatMs / 1000, () => this.beat().then(() => {
      if (failing) this.log.info('heartbeat renewed again');
      failing = false;
    }, (err) => {
      if (!failing) this.log.warn(`heartbeat failed: ${err.message}`);
      failing = true;
    }));
  }

  load() {
    const local = this.host.localCounts();
    return { address: this.address, online: local.online, playing: local.playing, load: this.host.io.engine.clientsCount };
  }

  // Renews this process's key, reads every live process's, and ends what dead ones left.
  async beat() {
    if (this.stopped) return;
    const mine = this.load();
    let before;
    try {
      [before] = await commit(this.redis.multi()
        .get(HEARTBEAT_PREFIX + this.id)
        .set(HEARTBEAT_PREFIX + this.id, JSON.stringify(mine), 'PX', this.timing.ttlMs)
        .sadd(PROCESSES, this.id));
    } catch (err) {
      this.away = true;
      throw err;
    }
    // Its own entry gone although renewed in time: Redis lost its data (a restart). Like a
    // Redis that was away, that says nothing of the other processes until they renew theirs.
    if (this.away || (this.beats > 0 && before === null)) this.redisReturned();
    this.away = false;
    this.beats += 1;
    const ids = await this.redis.smembers(PROCESSES);
    const values = ids.length > 0 ? await this.redis.mget(ids.map((id) => HEARTBEAT_PREFIX + id)) : [];
    const peers = new Map();
    const dead = [];
    ids.forEach((id, i) => {
      if (values[i] === null) dead.push(id);
      else {
        try {
          peers.set(id, JSON.parse(values[i]));
        } catch {
          dead.push(id);
        }
      }
    });
    const judging = Date.now() >= this.graceUntil;
    if (judging && dead.length > 0) await this.redis.srem(PROCESSES, ...dead);
    const lengths = await Promise.all(this.queues.listKeys().map((key) => this.redis.llen(key)));
    this.waiting = lengths.reduce((a, b) => a + b, 0);
    if (!judging) {
      // Processes known before keep their place until the grace period is over.
      for (const [id, peer] of this.peers) if (!peers.has(id)) peers.set(id, peer);
    }
    this.peers = peers;
    if (judging) this.endOrphans();
    this.host.scheduleSummary();
  }

  // Redis is back, maybe empty: the others get a process timeout and a heartbeat to renew their
  // entries before any is taken for dead, and this process announces its players again.
  redisReturned() {
    this.graceUntil = Date.now() + this.timing.ttlMs + this.timing.heartbeatMs;
    this.log.warn('redis was away or lost its data: other processes get a grace period to announce themselves');
    for (const session of this.host.sessions.values()) this.hold(session);
  }

  isLive(proc) {
    return proc === this.id || this.peers.has(proc);
  }

  // Players of a dead owner's match are told it is over, as when an opponent never came, and
  // keep their records; players of a dead holder leave this process's matches as on a
  // disconnect.
  endOrphans() {
    for (const session of [...this.remoteMatches]) {
      const match = session.match;
      if (!(match instanceof RemoteMatch)) {
        this.remoteMatches.delete(session);
        continue;
      }
      if (this.isLive(match.owner)) continue;
      this.log.warn(`match ${match.id}: its process ${match.owner} is gone`);
      // Should the owner be alive after all, it ends the match for everyone without a result,
      // which is what this player is told.
      match.withdraw(session);
      session.send({ GameWon: 'abandoned' });
    }
    for (const match of [...this.host.matches.values()]) {
      for (const p of match.players.values()) {
        if (p.session instanceof RemoteSession && p.session.match === match && !this.isLive(p.session.proc)) {
          match.dropped(p.session);
        }
      }
    }
  }

  // The address of the live process with the fewest connections.
  pickAddress() {
    const candidates = [...this.peers.entries()].filter(([id]) => id !== this.id).map(([, peer]) => peer);
    candidates.push(this.load());
    let best = [];
    for (const peer of candidates) {
      if (typeof peer.address !== 'string' || peer.address === '') continue;
      if (best.length === 0 || peer.load < best[0].load) best = [peer];
      else if (peer.load === best[0].load) best.push(peer);
    }
    return best.length > 0 ? best[crypto.randomInt(best.length)].address : this.address;
  }

  totals(local) {
    let { online, playing } = local;
    for (const [id, peer] of this.peers) {
      if (id === this.id) continue;
      online += Number(peer.online) || 0;
      playing += Number(peer.playing) || 0;
    }
    return { online, playing };
  }

  send(proc, message) {
    const list = this.outgoing.get(proc);
    if (list) {
      list.push(message);
      return;
    }
    if (this.outgoing.size === 0) setImmediate(this.flushOutgoing);
    this.outgoing.set(proc, [message]);
  }

  // One explicit pipeline, written at once: the client's own automatic pipelining would hold
  // the messages for one more turn of the event loop.
  flushOutgoing() {
    const outgoing = this.outgoing;
    this.outgoing = new Map();
    if (outgoing.size === 0) return;
    const pipeline = this.redis.pipeline();
    for (const [proc, list] of outgoing) {
      pipeline.publish(CHANNEL_PREFIX + proc, JSON.stringify(list), (err) => {
        if (err) this.log.warn(`message to ${proc} failed: ${err.message}`);
      });
    }
    this.unsent(pipeline.exec().catch((err) => this.log.warn(`messages to other processes failed: ${err.message}`)));
  }

  shareFeedLine(name, text) {
    this.redis.publish(FEED_CHANNEL, JSON.stringify([this.id, name, text]))
      .catch((err) => this.log.warn(`news line to other processes: ${err.message}`));
  }

  // Keeps a command that must reach Redis before this process leaves (stop).
  unsent(command) {
    this.sending.add(command);
    command.then(() => this.sending.delete(command));
  }

  // `claimed` ({ userID, stored, secretHash }) when no other live process holds that player or
  // the same page held it there (that connection is closed), else null: the connection plays
  // under a fresh identity, as a second page in one process does.
  async claim(claimed, instance) {
    let holder = null;
    try {
      holder = JSON.parse(await this.redis.get(USER_PREFIX + claimed.userID));
    } catch {
      holder = null;
    }
    if (!holder || typeof holder !== 'object' || holder.p === this.id || !this.isLive(holder.p)) return claimed;
    const samePage = holder.i === instance && (claimed.stored || holder.h === claimed.secretHash);
    if (!samePage) return null;
    this.send(holder.p, { t: 'kick', u: claimed.userID, c: holder.c });
    return claimed;
  }

  hold(session) {
    const held = { p: this.id, c: session.socket.id, i: session.instance, h: session.secretHash || '' };
    this.redis.set(USER_PREFIX + session.userID, JSON.stringify(held), 'EX', HOLD_SECONDS)
      .catch((err) => this.log.warn(`holding ${session.userID}: ${err.message}`));
  }

  release(session) {
    this.unsent(this.redis.korvelinRelease(USER_PREFIX + session.userID, session.socket.id)
      .catch((err) => this.log.warn(`releasing ${session.userID}: ${err.message}`)));
  }

  remoteSession(proc, userID, conn, entry) {
    return new RemoteSession(this, proc, userID, conn, entry);
  }

  // One update of match `matchID` to several players: this process's own connections directly,
  // the others in one message per holding process.
  // `update` is the EncodedUpdate; `ends` when it tells how the match ended.
  deliver(sessions, update, matchID, ends) {
    const byProcess = new Map();
    for (const s of sessions) {
      if (!(s instanceof RemoteSession)) {
        s.sendEncoded(update);
        continue;
      }
      if (!byProcess.has(s.proc)) byProcess.set(s.proc, []);
      byProcess.get(s.proc).push([s.userID, s.conn]);
    }
    for (const [proc, to] of byProcess) this.send(proc, { t: 'send', to, d: update.text, m: matchID, w: ends });
  }

  // This process's session `userID` when it is still connection `conn`.
  local(userID, conn) {
    const session = typeof userID === 'string' ? this.host.sessions.get(userID) : null;
    return session && session.socket.id === conn ? session : null;
  }

  detachRemote(session) {
    this.remoteMatches.delete(session);
    session.match = null;
  }

  received(channel, text) {
    try {
      if (channel === RESULTS_CHANNEL) {
        if (text !== this.id) this.host.results.changed();
        return;
      }
      if (channel === LINES_CHANNEL) {
        this.queues.refresh(text).catch((err) => this.log.error(`line ${text}: ${err.stack || err}`));
        return;
      }
      if (channel === FEED_CHANNEL) {
        const [from, name, line] = JSON.parse(text);
        if (from !== this.id && typeof name === 'string' && typeof line === 'string') this.host.broadcasts.line(name, line);
        return;
      }
      const messages = JSON.parse(text);
      if (!Array.isArray(messages)) return;
      for (const message of messages) {
        if (message && typeof message === 'object') this.dispatch(message);
      }
    } catch (err) {
      this.log.error(`cluster message failed: ${err && err.stack ? err.stack : err}`);
    }
  }

  dispatch(message) {
    switch (message.t) {
      case 'attach': {
        if (typeof message.o !== 'string') return;
        const session = this.local(message.u, message.c);
        if (!session || !this.queues.matched(session, message.e)) {
          // The player left the line (or the server) while the match was being made.
          this.send(message.o, { t: 'ev', m: message.m, u: message.u, c: message.c, n: 'leave', a: [] });
          return;
        }
        if (session.match) session.match.leave(session);
        session.match = new RemoteMatch(this, message.m, message.o);
        this.remoteMatches.add(session);
        return;
      }
      case 'detach': {
        const session = this.local(message.u, message.c);
        if (session && session.match instanceof RemoteMatch && session.match.id === message.m) this.detachRemote(session);
        return;
      }
      case 'send': {
        if (!Array.isArray(message.to) || typeof message.d !== 'string') return;
        const update = new EncodedUpdate(message.d);
        for (const [userID, conn] of message.to) {
          const session = this.local(userID, conn);
          // Only while the player is in that match here: once this process has ended it for
          // them (its owner seemed gone), nothing more of it reaches them.
          if (!session || !(session.match instanceof RemoteMatch) || session.match.id !== message.m) continue;
          if (message.w === true) session.match.alive = false;
          session.sendEncoded(update);
        }
        return;
      }
      case 'ev': {
        const match = this.host.matches.get(message.m);
        const p = match && typeof message.u === 'string' ? match.players.get(message.u) : null;
        if (!p || !(p.session instanceof RemoteSession) || p.session.conn !== message.c) return;
        if (!FORWARDED.has(message.n) || !Array.isArray(message.a)) return;
        match[message.n](p.session, ...message.a);
        return;
      }
      case 'kick': {
        const session = this.local(message.u, message.c);
        if (session) session.socket.disconnect(true);
        return;
      }
      default:
    }
  }

  // Leaves the list of live processes and closes the connections, within `ms` even when Redis
  // does not answer. Messages sent before are delivered first: each connection keeps order.
  async stop(ms = 1000) {
    this.stopped = true;
    this.timers.clear();
    const clients = [this.redis, this.sub];
    const leaving = (async () => {
      // The last messages to other processes go out before this process leaves the list, so
      // they learn what ended here before they take it for dead.
      this.flushOutgoing();
      await Promise.all([...this.sending]);
      try {
        await commit(this.redis.multi().del(HEARTBEAT_PREFIX + this.id).srem(PROCESSES, this.id));
      } catch (err) {
        this.log.warn(`leaving the cluster: ${err.message}`);
      }
      await Promise.all(clients.map((c) => c.quit().catch(() => c.disconnect())));
    })();
    if (!(await within(leaving, ms))) {
      this.log.warn('redis did not answer while leaving the cluster');
      for (const c of clients) c.disconnect();
    }
  }
}

module.exports = { Cluster };
