'use strict';
// One match, decided here: who plays, health after reported hits, pickups, obstacles, the
// timer and the result. Clients only report what happened to their own player.
const crypto = require('node:crypto');
const { SafeTimers } = require('./SafeTimers');
const { formatLocation, parseLocation } = require('./location');
const { spawnPoints, initialObstacleSpots, freeSpot } = require('./layout');
const { royaleArenaSize } = require('./rules');

const MAX_PICKUPS_DUEL = 2;
const MAX_PICKUPS_ROYALE = 4;
// Seconds after the timer runs out before the server decides, so the clients show 0 first.
const TIMER_GRACE = 0.5;

function newMatchID() {
  return `g${Date.now().toString(36)}${crypto.randomBytes(3).toString('hex')}`;
}

class Match {
  // host: { io, rules, results, log, obstacles(), displayName(userID), addFeed(name, text),
  //         matchFinished(match) }
  // entries: [{ session, type }] in queue order.
  constructor(host, mode, theme, entries) {
    this.host = host;
    this.rules = host.rules;
    this.id = newMatchID();
    this.mode = mode;
    this.theme = theme;
    this.room = `match:${this.id}`;
    this.state = 'loading';
    this.size = mode === '1vs1' ? this.rules.duelArenaSize : royaleArenaSize(entries.length);
    this.timers = new SafeTimers(host.log, `match ${this.id}`);
    this.obstacles = [];
    this.pickups = new Map();
    this.nextObjectNumber = 1;
    const health = mode === '1vs1' ? this.rules.duelHealth : this.rules.royaleHealth;
    const spots = spawnPoints(mode, entries.length);
    this.players = new Map();
    entries.forEach((entry, i) => {
      this.players.set(entry.session.userID, {
        session: entry.session,
        userID: entry.session.userID,
        type: entry.type,
        health,
        maxHealth: health,
        alive: true,
        entered: false,
        location: { x: spots[i].x, y: 0, z: spots[i].z },
      });
    });
  }

  emit(data) {
    this.host.io.to(this.room).emit('update', data);
  }

  // To everyone in the match but `session`'s own page.
  relay(session, data) {
    session.socket.to(this.room).emit('update', data);
  }

  alivePlayers() {
    return [...this.players.values()].filter((p) => p.alive && p.session.match === this);
  }

  begin() {
    const players = [...this.players.values()].map((p) => ({
      ...this.host.results.playerEntry(p.userID),
      playerType: p.type,
    }));
    for (const p of this.players.values()) {
      p.session.match = this;
      p.session.socket.join(this.room);
    }
    this.emit({ status: '' });
    this.emit({ loadGame: this.id, type: this.mode, size: this.size, players });
    this.timers.after(this.rules.loadTimeoutSeconds, () => this.loadTimedOut());
  }

  entered(session) {
    const p = this.players.get(session.userID);
    if (this.state !== 'loading' || !p || p.session !== session) return;
    p.entered = true;
    if (this.alivePlayers().every((q) => q.entered)) this.start();
  }

  loadTimedOut() {
    if (this.state !== 'loading') return;
    for (const p of this.alivePlayers()) {
      if (p.entered) continue;
      p.alive = false;
      p.session.send({ GameWon: 'abandoned' });
      this.detach(p.session);
    }
    if (this.alivePlayers().length < 2) this.abandon();
    else this.start();
  }

  // Nobody wins: the remaining players are told and go back to their queue.
  abandon() {
    for (const p of this.alivePlayers()) p.session.send({ GameWon: 'abandoned' });
    this.finish();
  }

  start() {
    this.state = 'running';
    const seconds = this.mode === '1vs1' ? this.rules.duelSeconds : this.rules.royaleSeconds;
    for (const p of this.alivePlayers()) {
      this.emit({
        addPlayer: p.userID,
        playerType: p.type,
        health: p.health,
        location: formatLocation(p.location.x, 0, p.location.z),
        fireChargeRate: this.rules.fireChargeRate,
        bulletTax: this.rules.bulletTax,
        timer: seconds,
      });
    }
    for (const spot of initialObstacleSpots(this.mode)) this.spawnObstacle(spot);
    this.spawnPickup();
    this.timers.after(seconds + TIMER_GRACE, () => this.timeUp());
    this.timers.every(this.rules.pickupIntervalSeconds, () => this.spawnPickup());
    this.timers.every(this.rules.obstacleIntervalSeconds, () => this.spawnObstacle(null));
  }

  takenSpots() {
    return [...this.obstacles.map((o) => o.spot), ...[...this.pickups.values()].map((p) => p.spot)];
  }

  spawnObstacle(spot) {
    const available = this.host.obstacles();
    if (this.obstacles.length >= this.rules.maxObstacles || available.length === 0) return;
    const place = spot || freeSpot([...this.takenSpots(), ...this.alivePlayers().map((p) => p.location)], 0.7, 0.25);
    if (!place) return;
    const kind = available[Math.floor(Math.random() * available.length)];
    const id = `o${this.nextObjectNumber++}`;
    this.obstacles.push({ id, spot: place });
    this.emit({
      spawnStaticObject: id,
      obj: kind.obj,
      tex: kind.tex,
      width: kind.width,
      location: formatLocation(place.x, 0, place.z),
    });
  }

  spawnPickup() {
    const limit = this.mode === '1vs1' ? MAX_PICKUPS_DUEL : MAX_PICKUPS_ROYALE;
    if (this.state !== 'running' || this.pickups.size >= limit) return;
    const spot = freeSpot(this.takenSpots(), 0.85, 0.15);
    if (!spot) return;
    const id = `h${this.nextObjectNumber++}`;
    this.pickups.set(id, { id, type: 'health', spot });
    this.emit({ spawnPickup: id, type: 'health', location: formatLocation(spot.x, 0, spot.z) });
  }

  livingParticipant(session) {
    const p = this.players.get(session.userID);
    return this.state === 'running' && p && p.alive && p.session === session ? p : null;
  }

  gotoLocation(session, text) {
    const p = this.livingParticipant(session);
    const location = parseLocation(text);
    if (!p || !location) return;
    p.location = location;
    this.relay(session, { gotoLocation: p.userID, location: formatLocation(location.x, location.y, location.z) });
  }

  shootAt(session, targetID) {
    const p = this.livingParticipant(session);
    const target = this.players.get(targetID);
    if (!p || !target || !target.alive || target === p) return;
    this.relay(session, { shootAt: p.userID, target: targetID });
  }

  // A page reports a bullet hit. Only hits on the reporter's own player count, each for the
  // server's damage: the amount the page sends is not used. Hits on computer players ("ai")
  // happen only in the page's own simulation.
  attackDamage(session, victimID, attackerID) {
    const victim = this.livingParticipant(session);
    if (!victim || victimID !== session.userID) return;
    const attacker = this.players.get(attackerID);
    if (!attacker || attacker === victim || !attacker.alive) return;
    victim.health = Math.max(0, victim.health - this.rules.hitDamage);
    this.emit({ setHealth: victim.userID, health: victim.health });
    if (victim.health <= 0) this.knockedOut(victim);
  }

  pickup(session, { playerID, pickupID }) {
    const p = this.livingParticipant(session);
    if (!p || playerID !== session.userID) return;
    const item = this.pickups.get(pickupID);
    if (!item) {
      // Someone else was first: undo the heal this page applied on its own.
      this.emit({ setHealth: p.userID, health: p.health });
      return;
    }
    this.pickups.delete(pickupID);
    p.health = p.maxHealth;
    this.emit({ removePickup: pickupID });
    this.emit({ setHealth: p.userID, health: p.health });
  }

  knockedOut(victim) {
    victim.alive = false;
    this.host.results.add(victim.userID, this.id, this.mode, victim.type, false);
    victim.session.send({ GameWon: 'false' });
    const alive = this.alivePlayers();
    if (alive.length >= 2) {
      this.relay(victim.session, { removePlayer: victim.userID });
      return;
    }
    if (alive.length === 1) {
      const text = this.mode === '1vs1'
        ? `won a duel against ${this.host.displayName(victim.userID)}`
        : `won a BattleRoyale of ${this.players.size} players`;
      this.win(alive[0], {}, text);
    } else {
      this.finish();
    }
  }

  win(winner, extra, feedText) {
    this.host.results.add(winner.userID, this.id, this.mode, winner.type, true);
    winner.session.send({ GameWon: 'true', ...extra });
    this.host.addFeed(this.host.displayName(winner.userID), feedText);
    this.finish();
  }

  // A player leaves: closed the page, pressed back, or queued again after being knocked out.
  leave(session) {
    const p = this.players.get(session.userID);
    if (!p || p.session !== session) return;
    const wasAlive = p.alive;
    p.alive = false;
    this.detach(session);
    if (this.state === 'loading') {
      if (this.mode === '1vs1' || this.alivePlayers().length < 2) this.abandon();
      else if (this.alivePlayers().every((q) => q.entered)) this.start();
      return;
    }
    if (this.state !== 'running' || !wasAlive) return;
    this.host.results.add(p.userID, this.id, this.mode, p.type, false);
    const alive = this.alivePlayers();
    if (alive.length >= 2) {
      this.emit({ removePlayer: p.userID });
    } else if (alive.length === 1) {
      const name = this.host.displayName(p.userID);
      // In a duel the page keeps playing against the computer in place of the leaver.
      const extra = this.mode === '1vs1' ? { disconnected: p.userID } : {};
      this.win(alive[0], extra, this.mode === '1vs1' ? `won a duel: ${name} left` : `won a BattleRoyale of ${this.players.size} players`);
    } else {
      this.finish();
    }
  }

  // The timer ran out: the healthiest player wins; a shared best health wins nobody.
  timeUp() {
    if (this.state !== 'running') return;
    const alive = this.alivePlayers().sort((a, b) => b.health - a.health);
    const best = alive[0];
    const shared = alive.length > 1 && alive[1].health === best.health;
    for (const p of alive) {
      if (p === best && !shared) continue;
      if (p.health < best.health) this.host.results.add(p.userID, this.id, this.mode, p.type, false);
      p.alive = false;
      p.session.send({ GameWon: 'false' });
    }
    if (best && !shared) {
      const loser = alive[1] ? this.host.displayName(alive[1].userID) : '';
      const text = this.mode === '1vs1' ? `won a duel on time against ${loser}` : `won a BattleRoyale on time`;
      this.win(best, {}, text);
    } else {
      this.finish();
    }
  }

  detach(session) {
    if (session.match !== this) return;
    session.match = null;
    session.socket.leave(this.room);
  }

  finish() {
    if (this.state === 'over') return;
    this.state = 'over';
    this.timers.clear();
    for (const p of this.players.values()) this.detach(p.session);
    this.host.matchFinished(this);
  }
}

module.exports = { Match };
