'use strict';
// The game server behind the page: identities, the login sequence, queues, matches,
// leaderboards, broadcasts and the news feed, over socket.io.
const { Session } = require('./Session');
const { Queues } = require('./Queues');
const { Match } = require('./Match');
const { RateLimiter } = require('./RateLimiter');
const { isValidEvent, LOGIN_EVENTS } = require('./events');
const { characterInfo, CLIENT_IDS, MODES } = require('./rules');
const { countryOf } = require('../geo');
const { AddressLimits, addressKey, WindowCounter } = require('./addressLimits');
const { Leaderboards } = require('./Leaderboards');
const { ResultWriter } = require('./ResultWriter');
const { clientAddress } = require('../http/clientAddress');
const { Broadcasts } = require('./Broadcasts');
const { hashSecret } = require('../store/PlayerStore');
const { within } = require('../within');
const { observerOf } = require('../observer');
const { EncodedUpdate } = require('./Outbox');
const { receiveDirectly } = require('./directEvents');

const SERVICE_ID = 'dedaduz.js';
const PERIODS = ['daily', 'weekly', 'all'];
const FEED_ON_LOGIN = 10;
const DEVICE = /^[A-Za-z0-9 ._-]{0,32}$/;
const RATE = { perSecond: 60, burst: 120, floodLimit: 300 };
// The menus ask for a board when one is opened or its tab chosen: a few in a row, then rarely.
const BOARD_REQUESTS = { perSecond: 1, burst: 10, floodLimit: Infinity };
// News lines a player's wins may add to everybody's feed in an hour.
const FEED_LINES_PER_HOUR = 3;
const HOUR_MS = 60 * 60 * 1000;
const CANNOT_STORE = 'The game server cannot store players right now: try again later';
const TOO_MANY_NEW_PLAYERS = 'Too many new players from your address: try again in a minute';
// The shapes of the ids and secrets this server hands out.
const PLAYER_ID = /^[1-9]\d{6}$/;
const SECRET = /^[A-Za-z0-9_-]{32}$/;

function authText(value) {
  return typeof value === 'string' && value.length <= 64 ? value : '';
}

class GameServer {
  // stores: { players, results, feed, accounts }, whose operations may answer values or
  // promises; obstacles: () => available obstacle kinds; cluster: the link to the other game
  // server processes when several share the players (lib/scale), else absent.
  // limits: the per-address AddressLimits shared with the HTTP server. observer: told of the
  // events received and accepted and the updates sent (lib/observer.js).
  constructor({ io, stores, rules, defaultCountry, obstacles, log, cluster = null, limits = new AddressLimits(), observer }) {
    this.io = io;
    this.observer = observerOf(observer);
    this.stores = stores;
    this.results = new Leaderboards(stores.results, log);
    this.writer = new ResultWriter(stores.results, log, (match, err) => this.unwritten(
      `match ${match.matchID}: its results (${match.results.map((r) => `${r.won ? 'win' : 'loss'} of ${r.userID}`).join(', ')}) were not written: ${err && err.message}`));
    this.feedLines = new WindowCounter(FEED_LINES_PER_HOUR, HOUR_MS);
    this.limits = limits;
    this.connectionIDs = new Set(); // engine connections that carry a session
    this.rules = rules;
    this.defaultCountry = defaultCountry;
    this.obstacles = obstacles;
    this.log = log;
    this.sessions = new Map(); // userID → Session
    this.matches = new Map();
    this.cluster = cluster;
    this.queues = cluster ? cluster.createQueues(this) : new Queues(this);
    this.summaryPending = null;
    this.lastSummary = '';
    this.countdownPending = null;
    this.broadcasts = new Broadcasts(this);
    // Work already decided that a stopping process waits for: store writes, match updates.
    this.pending = new Set();
    this.closing = false;
    this.lostWhileClosing = false; // a write given up on during a stop: the stop says so
  }

  attach() {
    this.io.use((socket, next) => {
      Promise.resolve()
        .then(() => this.identify(socket))
        .then(() => next(), (err) => {
          this.log.error(`handshake failed: ${err.stack || err}`);
          next(new Error('server error'));
        });
    });
    this.io.on('connection', (socket) => this.guard('connection', () => this.connected(socket))());
  }

  // Wraps a handler so that nothing it throws or rejects reaches socket.io or the process.
  guard(name, fn) {
    return (...args) => {
      try {
        this.settle(name, fn(...args));
      } catch (err) {
        this.log.error(`${name} failed: ${err && err.stack ? err.stack : err}`);
      }
    };
  }

  // Logs the failure of work nobody waits for (a store write, a handler's promise).
  settle(name, result) {
    if (result && typeof result.then === 'function') {
      this.track(result.then(null, (err) => this.log.error(`${name} failed: ${err && err.stack ? err.stack : err}`)));
    }
  }

  // Keeps `work` (a promise) among what stop() waits for until it settles.
  track(work) {
    if (!work || typeof work.then !== 'function') return;
    const settled = work.then(() => {}, () => {});
    this.pending.add(settled);
    settled.then(() => this.pending.delete(settled));
  }

  // What a new connection brings: the identity it presents, when its secret matches the stored
  // one or it was never stored (a page keeps an id it got before it needed a record, across
  // reconnections and restarts), and a fresh identity in case it cannot have that one.
  async identify(socket) {
    const auth = socket.handshake.auth || {};
    const userID = authText(auth.userID);
    const secret = authText(auth.secret);
    let claimed = null;
    if (userID && secret && await this.stores.players.authenticate(userID, secret)) {
      claimed = { userID, stored: true, secretHash: null };
    } else if (PLAYER_ID.test(userID) && SECRET.test(secret) && !(await this.stores.players.find(userID))) {
      claimed = { userID, stored: false, secretHash: hashSecret(secret) };
    }
    // Another game server process may hold the identity already.
    if (claimed && this.cluster) claimed = await this.cluster.claim(claimed, authText(auth.instance));
    socket.data.claim = {
      claimed,
      fresh: await this.stores.players.newIdentity((id) => this.sessions.has(id)),
      instance: authText(auth.instance),
      country: countryOf(clientAddress(socket.request), this.defaultCountry),
      address: addressKey(clientAddress(socket.request)),
    };
  }

  // Decided as each connection arrives, one at a time, so an identity has one live session:
  // the same page reconnecting replaces its old connection, another page using the identity
  // plays under the fresh one. Null refuses the connection.
  assignIdentity(socket) {
    const { claimed, fresh, instance, country, address } = socket.data.claim;
    if (this.connectionIDs.has(socket.conn.id)) {
      // A page opens one session per connection; a second connect packet is not a page.
      this.log.warn(`refusing a second session on one connection from ${address}`);
      return null;
    }
    const base = { instance, country, address };
    if (claimed) {
      const current = this.sessions.get(claimed.userID);
      const samePage = current && current.instance === instance &&
        (claimed.stored || current.secretHash === claimed.secretHash);
      if (samePage) current.socket.disconnect(true);
      if (!current || samePage) {
        const stored = claimed.stored || Boolean(current && current.stored);
        return { ...base, userID: claimed.userID, secretHash: claimed.secretHash, persist: true, stored };
      }
    }
    // A second game on the same machine shares the stored identity; it plays under a new one
    // that its page keeps only in memory.
    if (!fresh || this.sessions.has(fresh.userID)) {
      this.log.warn(`no free player id for a connection from ${address}`);
      return null;
    }
    return { ...base, ...fresh, persist: !claimed, stored: false };
  }

  // A new identity is stored once its player does something that needs a record, so that
  // connections alone never fill the table; an address may store only so many a minute.
  async ensureStored(session) {
    if (session.stored) return true;
    if (!session.storing) {
      if (!this.limits.takeNewPlayer(session.address)) return false;
      session.storing = Promise.resolve(this.stores.players.add(session.userID, session.secretHash, session.country))
        .then((added) => {
          session.storing = null;
          session.stored = added;
          if (!added) this.log.warn(`player id ${session.userID} was taken before it was stored`);
          return added;
        });
    }
    return session.storing;
  }

  connected(socket) {
    if (this.closing) {
      // Closed as a lost connection, not refused, so that the page comes back later.
      socket.conn.close();
      return;
    }
    const identity = this.assignIdentity(socket);
    if (!identity) {
      socket.disconnect(true);
      return;
    }
    const session = new Session(socket, identity, new RateLimiter(RATE));
    session.boardLimiter = new RateLimiter(BOARD_REQUESTS);
    this.sessions.set(session.userID, session);
    this.connectionIDs.add(socket.conn.id);
    if (this.cluster) this.cluster.hold(session);
    if (identity.stored) this.settle('touch', this.stores.players.touch(session.userID, identity.country));

    // Each event that passes the checks below is handled right here, in the order events
    // arrive: socket.io's own dispatch to listeners would defer each by one more tick. On a
    // WebSocket connection events reach the check straight from the transport (directEvents).
    // An event has at most three arguments (lib/game/events.js), passed on without a copy.
    const handlers = new Map();
    const on = (name, handler) => handlers.set(name, (packet) => {
      try {
        this.observer.eventAccepted(name);
        this.settle(name, handler(packet[1], packet[2], packet[3]));
      } catch (err) {
        this.log.error(`${name} failed: ${err && err.stack ? err.stack : err}`);
      }
    });
    const check = (packet) => {
      this.observer.eventReceived(packet[0]);
      // Events still arriving after the cut-off, or after the connection closed, are dropped
      // without another word.
      if (session.cutOff || !socket.connected) return;
      const verdict = session.limiter.take();
      if (verdict === 'flood') {
        session.cutOff = true;
        this.log.warn(`disconnecting ${session.userID}: event flood`);
        socket.disconnect(true);
        return;
      }
      if (verdict !== 'ok') return;
      // Many connections from one address share its budget too.
      const shared = this.limits.takeEvent(session.address);
      if (shared === 'cutOff') this.log.warn(`dropping events from ${session.address}: too many from one address`);
      if (shared !== 'ok' || !isValidEvent(packet)) return;
      if (!LOGIN_EVENTS.has(packet[0]) && session.state !== 'ready') return;
      handlers.get(packet[0])(packet);
    };
    socket.use(check);
    receiveDirectly(socket, check);

    on('login', (loginID) => this.login(session, loginID));
    on('serviceLogin', (serviceID) => this.serviceLogin(session, serviceID));
    on('registerDevice', (device, clientID) => this.registerDevice(session, device, clientID));
    on('BSRegisterFacebook', (facebookID) => this.registerFacebook(session, facebookID));
    on('registerPlayer', (type, mode) => this.registerPlayer(session, type, mode));
    on('unregisterPlayer', () => this.queues.leave(session));
    on('enteredGame', (gameID) => {
      if (session.match && session.match.id === gameID) session.match.entered(session);
    });
    on('exitedGame', () => {
      if (session.match) session.match.leave(session);
    });
    on('gotoLocation', (location) => session.match && session.match.gotoLocation(session, location));
    on('shootAt', (target) => session.match && session.match.shootAt(session, target));
    on('BSRegisterAttackDamage', (victim, attacker) => session.match && session.match.attackDamage(session, victim, attacker));
    on('BSRegisterPickup', (pickup) => session.match && session.match.pickup(session, pickup));
    on('getLeaderboards', (period) => this.sendLeaderboards(session, period));
    socket.on('disconnect', this.guard('disconnect', () => this.disconnected(session)));

    socket.emit('welcome', {
      userID: session.userID,
      secret: identity.secret,
      persist: identity.persist,
    });
  }

  disconnected(session) {
    this.track(this.queues.leave(session));
    // A process stopping on purpose closes every connection: that is not its players leaving.
    if (session.match) {
      if (this.closing) session.match.withdraw(session);
      else session.match.leave(session);
    }
    if (this.sessions.get(session.userID) === session) this.sessions.delete(session.userID);
    this.connectionIDs.delete(session.socket.conn.id);
    if (this.cluster) this.cluster.release(session);
    this.scheduleSummary();
  }

  login(session, loginID) {
    if (loginID !== session.userID) return;
    if (session.state === 'connected') session.state = 'loggedIn';
    session.socket.emit('services', [{ id: SERVICE_ID, running: true, loggedIn: session.state === 'ready' }]);
  }

  async serviceLogin(session, serviceID) {
    if (serviceID !== SERVICE_ID || session.state !== 'loggedIn') return;
    session.state = 'ready';
    session.socket.emit('services', [{ id: SERVICE_ID, running: true, loggedIn: true }]);
    session.socket.emit('serviceLoggedIn', SERVICE_ID);
    this.scheduleSummary();
    const scores = await this.results.teamScores();
    session.send({ broadcast: { message: this.summaryText(), scores } });
    const feed = await this.stores.feed.recent(FEED_ON_LOGIN);
    if (feed.length > 0) session.send({ feed });
  }

  async registerDevice(session, device, clientID) {
    if (!DEVICE.test(device) || !CLIENT_IDS.includes(clientID)) return;
    if (!(await this.ensureStored(session))) return;
    await this.stores.players.setDevice(session.userID, device, clientID);
    this.recordChanged(session.userID);
  }

  // The page names the Facebook account its player signed in with. Only accounts of this
  // sign-in service are accepted, under the name the service knows them by.
  async registerFacebook(session, facebookID) {
    const account = await this.stores.accounts.find(facebookID);
    if (!account || !(await this.ensureStored(session))) return;
    await this.stores.players.setFacebook(session.userID, account.facebook_id, account.name);
    this.recordChanged(session.userID);
  }

  // A player's record changed: the boards are read again when it shows on them, here and in
  // every other process.
  recordChanged(userID) {
    if (!this.results.shows(userID)) return;
    this.results.changed();
    if (this.cluster) this.cluster.shareBoardsChange();
  }

  registerPlayer(session, type, mode) {
    const character = characterInfo(type);
    if (!character || !MODES.includes(mode)) return undefined;
    if (session.stored) return this.joinQueue(session, type, mode, character);
    // Results need the player's record: the first queueing stores it.
    return this.ensureStored(session).then((stored) => {
      if (!stored) session.send({ status: TOO_MANY_NEW_PLAYERS });
      else if (session.socket.connected) this.joinQueue(session, type, mode, character);
    }, (err) => {
      // The store cannot take the record: the page hears it instead of waiting for ever.
      this.log.error(`storing player ${session.userID} failed: ${err && err.message}`);
      session.send({ status: CANNOT_STORE });
    });
  }

  joinQueue(session, type, mode, character) {
    if (session.match) {
      if (session.match.fighting(session)) return; // queue again after the match
      session.match.leave(session);
    }
    this.queues.join(session, type, mode, character.theme);
  }

  async sendLeaderboards(session, period) {
    if (!PERIODS.includes(period)) return;
    if (session.boardLimiter.take() !== 'ok') {
      if (!session.boardsCutOff) this.log.warn(`dropping board requests of ${session.userID}: more than the menus ask for`);
      session.boardsCutOff = true;
      return;
    }
    session.boardsCutOff = false;
    const entries = await this.results.leaderboard(period, session.userID);
    session.send({ leaderboards: entries, type: period });
  }

  // Queue news for the players of a line: their place, or that they left it.
  queueChanged(line, sessions) {
    for (const s of sessions) {
      const index = s.queue === line ? this.queues.position(s) : -1;
      if (index < 0) {
        s.send({ broadcast: { queuePosition: 0 } });
        if (line.mode === 'BattleRoyale') s.send({ status: '' });
      } else if (line.mode === '1vs1') {
        // Players ahead in the line; 0 shows "waiting for opponent".
        s.send({ broadcast: { queuePosition: index } });
      } else {
        s.send({ broadcast: { queuePosition: index + 1 } });
        s.send({ status: this.royaleStatus(line) });
      }
    }
    if (line.mode === 'BattleRoyale') this.scheduleCountdown();
    this.scheduleSummary();
  }

  countingDown(line) {
    return line.entries.length >= this.rules.royaleMinPlayers && line.startsAt > Date.now();
  }

  // While a BattleRoyale line counts down to its start, its players here hear the seconds left
  // once a second; the countdown stops with the start or when too few are left.
  scheduleCountdown() {
    if (this.countdownPending || this.closing) return;
    this.countdownPending = setTimeout(this.guard('countdown', () => {
      this.countdownPending = null;
      let counting = false;
      for (const s of this.sessions.values()) {
        const line = s.queue;
        if (!line || line.mode !== 'BattleRoyale' || !this.countingDown(line)) continue;
        s.send({ status: this.royaleStatus(line) });
        counting = true;
      }
      if (counting) this.scheduleCountdown();
    }), 1000);
  }

  royaleStatus(line) {
    const count = line.entries.length;
    if (count < this.rules.royaleMinPlayers) return `BattleRoyale: waiting for players (${count} of ${this.rules.royaleMinPlayers})`;
    const seconds = Math.max(0, Math.ceil((line.startsAt - Date.now()) / 1000));
    return `BattleRoyale: ${count} players, starting in ${seconds} s`;
  }

  startMatch(mode, theme, entries) {
    const match = new Match(this, mode, theme, entries);
    this.matches.set(match.id, match);
    this.log.info(`match ${match.id} (${mode}, ${theme}) with ${entries.length} players`);
    match.begin();
    // Players taken off a shared line just as this process stops.
    if (this.closing) this.halt(match);
  }

  // Results a step of a match decided, written beside the running matches in one transaction.
  // Resolves to whether they counted on the leaderboards, or null when given up on.
  resultsDecided(match, results) {
    const written = this.writer.write({
      matchID: match.id,
      mode: match.mode,
      players: [...match.players.keys()],
      results,
      plausible: match.plausible(),
      matchupLimit: this.rules.matchupsPerDay,
    });
    written.then((counted) => {
      if (counted !== null) this.results.changed();
    });
    return written;
  }

  // The match is over: once its last results are written, the boards are read again, and the
  // winner's news line (when the result counted) goes to every process's lobby; the day's
  // scores follow with the next merged broadcast.
  matchFinished(match) {
    this.matches.delete(match.id);
    this.scheduleSummary();
    if (!match.lastWrite) return;
    this.settle('results', match.lastWrite.then(async (counted) => {
      if (counted === null) return;
      await this.results.refresh();
      if (counted && match.news) await this.announce(match.news);
    }));
  }

  async announce({ winnerID, loserID, feedText }) {
    // However many matches a player wins, only so many lines of theirs reach everybody's feed.
    if (!this.feedLines.take(winnerID)) return;
    const loser = loserID ? await this.displayName(loserID) : '';
    await this.addFeed(await this.displayName(winnerID), feedText(loser));
  }

  async displayName(userID) {
    const record = await this.stores.players.find(userID);
    return record && record.facebook_name ? record.facebook_name : `Guest ${userID}`;
  }

  async addFeed(name, text) {
    await this.stores.feed.add(name, text);
    if (this.cluster) this.cluster.shareFeedLine(name, text);
    this.broadcasts.line(name, text);
  }

  // One update of match `matchID` to several players, wherever their connection is. `text`:
  // the update as JSON, when the match wrote it out already.
  deliver(sessions, data, matchID, text = JSON.stringify(data)) {
    this.observer.updatesSent(sessions.length, 'gotoLocation' in data || 'shootAt' in data);
    const update = new EncodedUpdate(text);
    if (this.cluster) this.cluster.deliver(sessions, update, matchID, 'GameWon' in data);
    else for (const s of sessions) s.sendEncoded(update);
  }

  // Players in each waiting line, as this process last saw it (with Redis: its reading of the
  // shared line).
  waitingLines() {
    return [...this.queues.lines.values()].map((line) => ({ mode: line.mode, theme: line.theme, count: line.entries.length }));
  }

  localCounts() {
    let online = 0;
    for (const s of this.sessions.values()) if (s.state === 'ready') online += 1;
    let playing = 0;
    for (const m of this.matches.values()) playing += m.alivePlayers().length;
    return { online, playing };
  }

  summaryText() {
    const local = this.localCounts();
    const { online, playing } = this.cluster ? this.cluster.totals(local) : local;
    return `${online} online, ${playing} playing, ${this.queues.waitingCount()} waiting`;
  }

  // The online summary goes to every logged-in page when it changes, at most twice a second.
  scheduleSummary() {
    if (this.summaryPending || this.closing) return;
    this.summaryPending = setTimeout(this.guard('summary', () => {
      this.summaryPending = null;
      const text = this.summaryText();
      if (text === this.lastSummary) return;
      this.lastSummary = text;
      // Every process tells its own pages: the numbers already cover all processes.
      this.broadcasts.toLobby({ broadcast: { message: text } });
    }), 500);
  }

  halt(match) {
    const elsewhere = match.alivePlayers().map((p) => p.session).filter((s) => !(s instanceof Session));
    match.halt(elsewhere);
    this.matches.delete(match.id);
  }

  // The process is stopping on purpose: from now on nothing is decided here. Matches end
  // without a result, players whose connection closes withdraw instead of losing, no new
  // session or match starts. Call before closing the connections.
  // Reads the boards once the stores are ready, and keeps them fresh.
  async start() {
    await this.results.start();
    await this.broadcasts.start();
  }

  stop() {
    if (this.closing) return;
    this.closing = true;
    this.results.stop();
    this.broadcasts.stop();
    clearTimeout(this.summaryPending);
    this.summaryPending = null;
    clearTimeout(this.countdownPending);
    this.countdownPending = null;
    this.queues.clear();
    for (const match of [...this.matches.values()]) this.halt(match);
  }

  // Something decided could not be written and is given up on (a result, after its retries).
  unwritten(text) {
    this.log.error(text);
    if (this.closing) this.lostWhileClosing = true;
  }

  // Resolves to true once the work already decided (results, feed lines, player records,
  // updates to other processes) is done, or to false when `ms` pass first or a result of it
  // could not be written.
  async flush(ms) {
    const deadline = Date.now() + ms;
    // Results first: what is still waiting for the store when the time is up is logged lost.
    if (!(await this.writer.flush(ms))) this.lostWhileClosing = true;
    // Settled work may have queued more (a match's next step): wait until none is left.
    while (this.pending.size > 0) {
      const left = deadline - Date.now();
      if (left <= 0 || !(await within(Promise.all([...this.pending]), left))) return false;
    }
    return !this.lostWhileClosing;
  }
}

module.exports = { GameServer };
