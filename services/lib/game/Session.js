'use strict';
// One page connected to the game server: who it plays as, how far its login got, and where it
// is (a queue line or a match).
const { outbox, EncodedUpdate } = require('./Outbox');

class Session {
  constructor(socket, identity, limiter) {
    this.socket = socket;
    this.userID = identity.userID;
    this.instance = identity.instance;
    this.address = identity.address;
    this.country = identity.country;
    // A new identity lives in memory until its player needs a record (GameServer.ensureStored).
    this.stored = identity.stored;
    this.secretHash = identity.secretHash || null;
    this.storing = null;
    this.limiter = limiter;
    // Set once a flood got the connection cut off.
    this.cutOff = false;
    // 'connected' → 'loggedIn' (login) → 'ready' (service login); game events need 'ready'.
    this.state = 'connected';
    this.queue = null;
    this.match = null;
  }

  // A game update; the page queues it as "DedaduzGameUpdate".
  send(data) {
    this.sendEncoded(new EncodedUpdate(JSON.stringify(data)));
  }

  // The same, already encoded (an EncodedUpdate: one encoding for every page that gets it).
  sendEncoded(update) {
    outbox.add(this.socket, update);
  }
}

module.exports = { Session };
