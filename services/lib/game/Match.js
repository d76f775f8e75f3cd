'use strict';
// One match, decided here: who plays, health after reported hits, pickups, obstacles, the
// timer and the result. Clients only report what happened to their own player.
const crypto = require('node:crypto');
const { backOff } = require('exponential-backoff');
const { SafeTimers } = require('./SafeTimers');
const { formatLocation, parseLocation } = require('./location');
const { spawnPoints, initialObstacleSpots, freeSpot } = require('./layout');
const { royaleArenaSize } = require('./rules');

const MAX_PICKUPS_DUEL = 2;
const MAX_PICKUPS_ROYALE = 4;
// Seconds after the timer runs out before the server decides, so the clients show 0 first.
const TIMER_GRACE = 0.5;
// A result write that fails is tried twice more, 0.1 s and 0.4 s later: long enough to ride
// out a dropped database connection, short enough not to hold up the match's next updates.
const RESULT_WRITES = { numOfAttempts: 3, startingDelay: 100, timeMultiple: 4 };

function newMatchID() {
  return `g${Date.now().toString(36)}${crypto.randomBytes(3).toString('hex')}`;
}

class Match {
  // host: { rules, results, log, obstacles(), deliver(sessions, data), displayName(userID),
  //         addFeed(name, text), matchFinished(match), track(promise), unwritten(text) }; the
  //         store calls may answer promises.
  // entries: [{ session, type }] in queue order; a session may be this process's connection or
  // a player connected to another process (lib/scale).
  constructor(host, mode, theme, entries) {
    this.host = host;
    this.rules = host.rules;
    this.id = newMatchID();
    this.mode = mode;
    this.theme = theme;
    this.state = 'loading';
    this.size = mode === '1vs1' ? this.rules.duelArenaSize : royaleArenaSize(entries.length);
    this.timers = new SafeTimers(host.log, `match ${this.id}`);
    this.obstacles = [];
    this.pickups = new Map();
    this.nextObjectNumber = 1;
    // Decisions are taken at once; what they send and write leaves in the same order, and a
    // result is written before anything after it is sent, so a player told the result finds
    // it on the leaderboard.
    this.outbox = Promise.resolve();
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

  later(step) {
    this.outbox = this.outbox.then(step).then(null, (err) => {
      this.host.log.error(`match ${this.id}: ${err && err.stack ? err.stack : err}`);
    });
    // A stopping process waits for what was decided to be sent and written.
    this.host.track(this.outbox);
  }

  attached() {
    return [...this.players.values()].filter((p) => p.session.match === this).map((p) => p.session);
  }

  emit(data) {
    const to = this.attached();
    this.later(() => this.host.deliver(to, data));
  }

  // To everyone in the match but `session`'s own page.
  relay(session, data) {
    const to = this.attached().filter((s) => s !== session);
    this.later(() => this.host.deliver(to, data));
  }

  tell(session, data) {
    this.later(() => this.host.deliver([session], data));
  }

  // The match happened whatever the store does: its players are told how it ended even when
  // the result could not be written, which is then logged.
  record(p, won) {
    this.later(() => backOff(() => this.host.results.add(p.userID, this.id, this.mode, p.type, won), RESULT_WRITES)
      .catch((err) => this.host.unwritten(
        `match ${this.id}: writing the ${won ? 'win' : 'loss'} of ${p.userID} failed: ${err && err.message}`)));
  }

  // feedText: (name of userID) => text of the news line.
  announce(winner, loserID, feedText) {
    this.later(async () => {
      const loser = loserID ? await this.host.displayName(loserID) : '';
      await this.host.addFeed(await this.host.displayName(winner.userID), feedText(loser));
    });
  }

  // Still in the fight: a new queue waits until the match is over for this player.
  fighting(session) {
    const p = this.players.get(session.userID);
    return Boolean(p && p.alive);
  }

  alivePlayers() {
    return [...this.players.values()].filter((p) => p.alive && p.session.match === this);
  }

  begin() {
    for (const p of this.players.values()) p.session.match = this;
    const to = this.attached();
    const seats = [...this.players.values()];
    this.later(async () => {
      const players = await Promise.all(seats.map(async (p) => ({
        ...(await this.host.results.playerEntry(p.userID)),
        playerType: p.type,
      })));
      this.host.deliver(to, { status: '' });
      this.host.deliver(to, { loadGame: this.id, type: this.mode, size: this.size, players });
    });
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
      this.tell(p.session, { GameWon: 'abandoned' });
      this.detach(p.session);
    }
    if (this.alivePlayers().length < 2) this.abandon();
    else this.start();
  }

  // Nobody wins: the remaining players are told and go back to their queue.
  abandon() {
    for (const p of this.alivePlayers()) this.tell(p.session, { GameWon: 'abandoned' });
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
    this.record(victim, false);
    this.tell(victim.session, { GameWon: 'false' });
    const alive = this.alivePlayers();
    if (alive.length >= 2) {
      this.relay(victim.session, { removePlayer: victim.userID });
      return;
    }
    if (alive.length === 1) {
      if (this.mode === '1vs1') this.win(alive[0], {}, victim.userID, (name) => `won a duel against ${name}`);
      else this.win(alive[0], {}, null, () => `won a BattleRoyale of ${this.players.size} players`);
    } else {
      this.finish();
    }
  }

  win(winner, extra, loserID, feedText) {
    this.record(winner, true);
    this.tell(winner.session, { GameWon: 'true', ...extra });
    this.announce(winner, loserID, feedText);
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
    this.record(p, false);
    const alive = this.alivePlayers();
    if (alive.length >= 2) {
      this.emit({ removePlayer: p.userID });
    } else if (alive.length === 1) {
      // In a duel the page keeps playing against the computer in place of the leaver.
      if (this.mode === '1vs1') this.win(alive[0], { disconnected: p.userID }, p.userID, (name) => `won a duel: ${name} left`);
      else this.win(alive[0], {}, null, () => `won a BattleRoyale of ${this.players.size} players`);
    } else {
      this.finish();
    }
  }

  // The player's connection ends because a game server process is stopping on purpose, not
  // because they left: they are out of the match with no result. When too few remain to go on,
  // nobody wins.
  withdraw(session) {
    const p = this.players.get(session.userID);
    if (!p || p.session !== session) return;
    const wasAlive = p.alive;
    p.alive = false;
    this.detach(session);
    if (this.state === 'over' || !wasAlive) return;
    const alive = this.alivePlayers();
    if (alive.length < 2) this.abandon();
    else if (this.state === 'running') this.emit({ removePlayer: p.userID });
    else if (alive.every((q) => q.entered)) this.start();
  }

  // This process is stopping on purpose: the match ends here with no result. `elsewhere` are
  // its players whose connection outlives this process; they are told it was abandoned. The
  // others learn it from their connection closing.
  halt(elsewhere) {
    if (this.state === 'over') return;
    for (const session of elsewhere) this.tell(session, { GameWon: 'abandoned' });
    this.state = 'over';
    this.timers.clear();
    for (const p of this.players.values()) this.detach(p.session);
  }

  // The timer ran out: the healthiest player wins; a shared best health wins nobody.
  timeUp() {
    if (this.state !== 'running') return;
    const alive = this.alivePlayers().sort((a, b) => b.health - a.health);
    const best = alive[0];
    const shared = alive.length > 1 && alive[1].health === best.health;
    for (const p of alive) {
      if (p === best && !shared) continue;
      if (p.health < best.health) this.record(p, false);
      p.alive = false;
      this.tell(p.session, { GameWon: 'false' });
    }
    if (best && !shared) {
      if (this.mode === '1vs1') {
        this.win(best, {}, alive[1] ? alive[1].userID : null, (name) => `won a duel on time against ${name}`);
      } else {
        this.win(best, {}, null, () => 'won a BattleRoyale on time');
      }
    } else {
      this.finish();
    }
  }

  detach(session) {
    if (session.match !== this) return;
    session.match = null;
  }

  finish() {
    if (this.state === 'over') return;
    this.state = 'over';
    this.timers.clear();
    for (const p of this.players.values()) this.detach(p.session);
    this.later(() => this.host.matchFinished(this));
  }
}

module.exports = { Match };
