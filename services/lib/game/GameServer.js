'use strict';
// The game server behind the page: identities, the login sequence, queues, matches,
// leaderboards, broadcasts and the news feed, over socket.io.
const { Session } = require('./Session');
const { Queues } = require('./Queues');
const { Match } = require('./Match');
const { RateLimiter } = require('./RateLimiter');
const { isValidEvent, LOGIN_EVENTS } = require('./events');
const { CHARACTER_TEAMS, CLIENT_IDS, MODES } = require('./rules');
const { countryOf } = require('../geo');

const SERVICE_ID = 'dedaduz.js';
const PERIODS = ['daily', 'weekly', 'all'];
const LEADERBOARD_SIZE = 50;
const FEED_ON_LOGIN = 10;
const DEVICE = /^[A-Za-z0-9 ._-]{0,32}$/;
const RATE = { perSecond: 60, burst: 120, floodLimit: 300 };

function authText(value) {
  return typeof value === 'string' && value.length <= 64 ? value : '';
}

class GameServer {
  // stores: { players, results, feed, accounts }; obstacles: () => available obstacle kinds.
  constructor({ io, stores, rules, defaultCountry, obstacles, log }) {
    this.io = io;
    this.stores = stores;
    this.results = stores.results;
    this.rules = rules;
    this.defaultCountry = defaultCountry;
    this.obstacles = obstacles;
    this.log = log;
    this.sessions = new Map(); // userID → Session
    this.matches = new Map();
    this.queues = new Queues(this);
    this.summaryPending = null;
    this.lastSummary = '';
  }

  attach() {
    this.io.use((socket, next) => {
      try {
        this.identify(socket);
        next();
      } catch (err) {
        this.log.error(`handshake failed: ${err.stack || err}`);
        next(new Error('server error'));
      }
    });
    this.io.on('connection', (socket) => this.guard('connection', () => this.connected(socket))());
  }

  // Wraps a handler so that nothing it throws reaches socket.io or the process.
  guard(name, fn) {
    return (...args) => {
      try {
        fn(...args);
      } catch (err) {
        this.log.error(`${name} failed: ${err && err.stack ? err.stack : err}`);
      }
    };
  }

  // Picks the identity for a new connection: the stored one the page presents when its secret
  // matches and no other page is using it, else a fresh one.
  identify(socket) {
    const auth = socket.handshake.auth || {};
    const userID = authText(auth.userID);
    const secret = authText(auth.secret);
    const instance = authText(auth.instance);
    const country = countryOf(socket.handshake.address, this.defaultCountry);
    const known = userID && secret ? this.stores.players.authenticate(userID, secret) : null;
    if (known) {
      const current = this.sessions.get(userID);
      if (!current) {
        socket.data.identity = { userID, persist: true, instance, country };
        return;
      }
      if (current.instance === instance) {
        // The same page reconnecting before its old connection timed out.
        current.socket.disconnect(true);
        socket.data.identity = { userID, persist: true, instance, country };
        return;
      }
    }
    // A second game on the same machine shares the stored identity; it plays under a new one
    // that its page keeps only in memory.
    const created = this.stores.players.create(country);
    socket.data.identity = { ...created, persist: !known, instance, country };
  }

  connected(socket) {
    const identity = socket.data.identity;
    const session = new Session(socket, identity, new RateLimiter(RATE));
    this.sessions.set(session.userID, session);
    this.stores.players.touch(session.userID, identity.country);

    socket.use((packet, next) => {
      const verdict = session.limiter.take();
      if (verdict === 'flood') {
        this.log.warn(`disconnecting ${session.userID}: event flood`);
        socket.disconnect(true);
        return;
      }
      if (verdict !== 'ok' || !isValidEvent(packet)) return;
      if (!LOGIN_EVENTS.has(packet[0]) && session.state !== 'ready') return;
      next();
    });

    const on = (name, handler) => socket.on(name, this.guard(name, handler));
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
    on('disconnect', () => this.disconnected(session));

    socket.emit('welcome', {
      userID: session.userID,
      secret: identity.secret,
      persist: identity.persist,
    });
  }

  disconnected(session) {
    this.queues.leave(session);
    if (session.match) session.match.leave(session);
    if (this.sessions.get(session.userID) === session) this.sessions.delete(session.userID);
    this.scheduleSummary();
  }

  login(session, loginID) {
    if (loginID !== session.userID) return;
    if (session.state === 'connected') session.state = 'loggedIn';
    session.socket.emit('services', [{ id: SERVICE_ID, running: true, loggedIn: session.state === 'ready' }]);
  }

  serviceLogin(session, serviceID) {
    if (serviceID !== SERVICE_ID || session.state !== 'loggedIn') return;
    session.state = 'ready';
    session.socket.join('lobby');
    session.socket.emit('services', [{ id: SERVICE_ID, running: true, loggedIn: true }]);
    session.socket.emit('serviceLoggedIn', SERVICE_ID);
    session.send({ broadcast: { message: this.summaryText(), scores: this.results.teamScores() } });
    const feed = this.stores.feed.recent(FEED_ON_LOGIN);
    if (feed.length > 0) session.send({ feed });
    this.scheduleSummary();
  }

  registerDevice(session, device, clientID) {
    if (!DEVICE.test(device) || !CLIENT_IDS.includes(clientID)) return;
    this.stores.players.setDevice(session.userID, device, clientID);
  }

  // The page names the Facebook account its player signed in with. Only accounts of this
  // sign-in service are accepted, under the name the service knows them by.
  registerFacebook(session, facebookID) {
    const account = this.stores.accounts.find(facebookID);
    if (!account) return;
    this.stores.players.setFacebook(session.userID, account.facebook_id, account.name);
  }

  registerPlayer(session, type, mode) {
    const character = CHARACTER_TEAMS[type];
    if (!character || !MODES.includes(mode)) return;
    if (session.match) {
      const p = session.match.players.get(session.userID);
      if (p && p.alive) return; // still fighting: queue again after the match
      session.match.leave(session);
    }
    this.queues.join(session, type, mode, character.theme);
  }

  sendLeaderboards(session, period) {
    if (!PERIODS.includes(period)) return;
    const entries = this.results.leaderboard(period, LEADERBOARD_SIZE, session.userID);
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
    this.scheduleSummary();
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
  }

  matchFinished(match) {
    this.matches.delete(match.id);
    this.io.to('lobby').emit('update', { broadcast: { scores: this.results.teamScores() } });
    this.scheduleSummary();
  }

  displayName(userID) {
    const record = this.stores.players.find(userID);
    return record && record.facebook_name ? record.facebook_name : `Guest ${userID}`;
  }

  addFeed(name, text) {
    this.stores.feed.add(name, text);
    this.io.to('lobby').emit('update', { feed: [[name, text]] });
  }

  summaryText() {
    let online = 0;
    for (const s of this.sessions.values()) if (s.state === 'ready') online += 1;
    let playing = 0;
    for (const m of this.matches.values()) playing += m.alivePlayers().length;
    return `${online} online, ${playing} playing, ${this.queues.waitingCount()} waiting`;
  }

  // The online summary goes to every logged-in page when it changes, at most twice a second.
  scheduleSummary() {
    if (this.summaryPending) return;
    this.summaryPending = setTimeout(this.guard('summary', () => {
      this.summaryPending = null;
      const text = this.summaryText();
      if (text === this.lastSummary) return;
      this.lastSummary = text;
      this.io.to('lobby').emit('update', { broadcast: { message: text } });
    }), 500);
  }

  close() {
    clearTimeout(this.summaryPending);
    this.summaryPending = null;
    this.queues.clear();
    for (const match of [...this.matches.values()]) {
      match.timers.clear();
      this.matches.delete(match.id);
    }
  }
}

module.exports = { GameServer };
