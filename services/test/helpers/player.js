'use strict';
// A scripted player: speaks to the game server as the game's page does, and records every
// update it receives so tests can wait for them.
const { io } = require('socket.io-client');
const { startServices, removeDir } = require('./services');

const WAIT_MS = 5000;

class ScriptedPlayer {
  // localAddress: the loopback address to connect from (127.0.0.2 is another caller);
  // transports: socket.io's (a page starts on long-polling; by default this one does not).
  constructor(url, identity = null, { localAddress, transports = ['websocket'] } = {}) {
    this.url = url;
    this.identity = identity;
    this.localAddress = localAddress;
    this.transports = transports;
    this.instance = String(Math.random());
    this.updates = [];
    this.waiters = [];
    this.disconnected = false;
    this.listeners = [];
    this.keeping = true;
  }

  // Connects and runs the login sequence; resolves once the game server accepts game events.
  // registerDevice: false leaves out the game's first call, after which the player is stored.
  async join({ registerDevice = true } = {}) {
    this.socket = io(this.url, {
      transports: this.transports,
      // One that starts on long-polling stays there: its updates come as the page's do before
      // it upgrades.
      upgrade: false,
      forceNew: true,
      reconnection: false,
      localAddress: this.localAddress,
      auth: (answer) => answer({
        userID: this.identity ? this.identity.userID : '',
        secret: this.identity ? this.identity.secret : '',
        instance: this.instance,
      }),
    });
    const record = (kind) => (...args) => this.record({ kind, args });
    this.socket.on('welcome', record('welcome'));
    this.socket.on('services', record('services'));
    this.socket.on('serviceLoggedIn', record('serviceLoggedIn'));
    // Updates decided together arrive in one frame ("updates"), each as the page queues it.
    this.socket.on('update', (data) => this.received(data));
    this.socket.on('updates', (list) => {
      if (Array.isArray(list)) for (const data of list) this.received(data);
    });
    this.socket.on('disconnect', (reason) => {
      this.disconnected = true;
      this.record({ kind: 'disconnect', reason });
    });
    const welcome = await this.waitFor((e) => e.kind === 'welcome');
    const info = welcome.args[0];
    this.userID = info.userID;
    if (info.secret) this.identity = { userID: info.userID, secret: info.secret };
    this.socket.emit('login', this.userID);
    await this.waitFor((e) => e.kind === 'services');
    this.socket.emit('serviceLogin', 'dedaduz.js');
    await this.waitFor((e) => e.kind === 'serviceLoggedIn');
    if (!registerDevice) return this;
    // As the game does once logged in; the answer to the next request shows it was handled.
    this.socket.emit('registerDevice', 'Windows', 'tanks', 7);
    const from = this.mark();
    this.socket.emit('getLeaderboards', 'daily');
    await this.waitUpdate('leaderboards', () => true, { from });
    return this;
  }

  received(data) {
    for (const listener of this.listeners) listener(data);
    this.record({ kind: 'update', data });
  }

  // Calls `listener(data)` for every game update from now on.
  onUpdate(listener) {
    this.listeners.push(listener);
  }

  // Keeps no more history (a long benchmark); waiting for an event no longer works.
  forget() {
    this.keeping = false;
    this.updates = [];
  }

  record(event) {
    if (!this.keeping) return;
    this.updates.push(event);
    this.waiters = this.waiters.filter((w) => {
      if (!w.test(event)) return true;
      clearTimeout(w.timer);
      w.resolve(event);
      return false;
    });
  }

  // The first recorded event (from `from` on) that passes `test`, or the next one to arrive.
  waitFor(test, { from = 0, timeout = WAIT_MS } = {}) {
    const found = this.updates.slice(from).find(test);
    if (found) return Promise.resolve(found);
    return new Promise((resolve, reject) => {
      const waiter = { test, resolve };
      waiter.timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== waiter);
        reject(new Error(`player ${this.userID}: timed out waiting for ${test}`));
      }, timeout);
      this.waiters.push(waiter);
    });
  }

  // Waits for a game update that has `key` (and passes `test`); resolves to its data.
  async waitUpdate(key, test = () => true, options = {}) {
    const event = await this.waitFor((e) => e.kind === 'update' && key in e.data && test(e.data), options);
    return event.data;
  }

  gameUpdates(key) {
    return this.updates.filter((e) => e.kind === 'update' && key in e.data).map((e) => e.data);
  }

  mark() {
    return this.updates.length;
  }

  emit(...args) {
    this.socket.emit(...args);
  }

  // Waits `ms` and returns the updates with `key` received meanwhile.
  async quietFor(ms, key) {
    const from = this.mark();
    await new Promise((r) => setTimeout(r, ms));
    return this.updates.slice(from).filter((e) => e.kind === 'update' && key in e.data).map((e) => e.data);
  }

  close() {
    if (this.socket) this.socket.disconnect();
  }
}

// Queues the players in `mode`, waits for "loadGame", opens the arena and waits for every
// player's "addPlayer". Resolves to the match id.
async function playMatch(players, types, mode) {
  players.forEach((p, i) => p.emit('registerPlayer', types[i], mode));
  const loads = await Promise.all(players.map((p) => p.waitUpdate('loadGame')));
  const gameID = loads[0].loadGame;
  players.forEach((p) => p.emit('enteredGame', gameID));
  await Promise.all(players.map((p) => Promise.all(players.map((q) =>
    p.waitUpdate('addPlayer', (d) => d.addPlayer === q.userID)))));
  return gameID;
}

// A server (started with startServices' options) and two joined players, all closed and the
// server's files removed when test t ends.
async function serverWithTwoPlayers(t, options) {
  const server = await startServices(options);
  const a = await new ScriptedPlayer(server.url).join();
  const b = await new ScriptedPlayer(server.url).join();
  t.after(async () => {
    a.close();
    b.close();
    await server.stop();
    removeDir(server.dataDir);
  });
  return { server, a, b };
}

module.exports = { ScriptedPlayer, playMatch, serverWithTwoPlayers };
