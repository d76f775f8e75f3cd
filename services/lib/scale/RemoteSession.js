'use strict';
// A player of a match owned by this process whose connection is held by another process (or
// is gone). The match treats it like a local session; what it sends, and its joining and
// leaving the match, travel to the holding process over that process's channel.

class RemoteSession {
  constructor(cluster, proc, userID, conn, entry) {
    this.cluster = cluster;
    this.proc = proc;
    this.userID = userID;
    this.conn = conn;
    this.entry = entry;
    this.queue = null;
    this.current = null;
  }

  get match() {
    return this.current;
  }

  set match(match) {
    if (match === this.current) return;
    const previous = this.current;
    this.current = match;
    if (match) {
      this.cluster.send(this.proc, { t: 'attach', u: this.userID, c: this.conn, e: this.entry, m: match.id, o: this.cluster.id });
    } else if (previous) {
      this.cluster.send(this.proc, { t: 'detach', u: this.userID, c: this.conn, m: previous.id });
    }
  }
}

// Match operations a holding process may ask of the owner for its player.
const FORWARDED = new Set(['entered', 'leave', 'withdraw', 'gotoLocation', 'shootAt', 'attackDamage', 'pickup']);

// A match owned by another process, as seen by the process holding one of its players: the
// player's events go to the owner, which decides.
class RemoteMatch {
  constructor(cluster, id, owner) {
    this.cluster = cluster;
    this.id = id;
    this.owner = owner;
    this.alive = true;
  }

  forward(session, name, args) {
    this.cluster.send(this.owner, { t: 'ev', m: this.id, u: session.userID, c: session.socket.id, n: name, a: args });
  }

  fighting() {
    return this.alive;
  }

  entered(session) {
    this.forward(session, 'entered', []);
  }

  leave(session) {
    if (session.match !== this) return;
    this.forward(session, 'leave', []);
    this.cluster.detachRemote(session);
  }

  // This process is stopping: its player is out of the match without a result.
  withdraw(session) {
    if (session.match !== this) return;
    this.forward(session, 'withdraw', []);
    this.cluster.detachRemote(session);
  }

  gotoLocation(session, location) {
    this.forward(session, 'gotoLocation', [location]);
  }

  shootAt(session, target) {
    this.forward(session, 'shootAt', [target]);
  }

  attackDamage(session, victim, attacker) {
    this.forward(session, 'attackDamage', [victim, attacker]);
  }

  pickup(session, pickup) {
    this.forward(session, 'pickup', [pickup]);
  }
}

module.exports = { RemoteSession, RemoteMatch, FORWARDED };
