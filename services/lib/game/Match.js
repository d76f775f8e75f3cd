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
// What a character can do. It walks 50 units a second (the arena is `size` units across) and
// turns before it walks, so a page sends a walk order per tap: a few a second at most.
const WALK_SPEED = 50;
const WALK_ORDERS = { perSecond: 4, burst: 4 };
// A weapon's charge is at most 1, refilled at the rule's rate, and every shot spends the tax.
const MAX_CHARGE = 1;
const CUT_OFF_MS = 1000;
// The player records sent with "loadGame" are left out when the store takes longer than this.
const RECORDS_MS = 1000;

function newMatchID() {
  return `g${Date.now().toString(36)}${crypto.randomBytes(3).toString('hex')}`;
}

class Match {
  // host: { rules, results, log, obstacles(), deliver(sessions, data, matchID),
  //         resultsDecided(match, results) → promise of whether they counted,
  //         matchFinished(match), track(promise) }; results.playerEntry may answer a promise.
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
    // Decisions are taken and sent at once. Only until "loadGame" is out (it carries records
    // read from the store) are updates held back, to keep their order.
    this.held = [];
    // Results decided together (a knock-out, a leaver, the end) are written together, in one
    // transaction, beside the match; `lastWrite` is the latest such write. The winner's news
    // line goes out once the end is written.
    this.decided = [];
    this.lastWrite = null;
    this.news = null;
    this.startedAt = 0;
    this.cutOffs = new Map(); // "<userID> <kind>" → when the last such order was dropped
    const health = mode === '1vs1' ? this.rules.duelHealth : this.rules.royaleHealth;
    const spots = spawnPoints(mode, entries.length);
    this.players = new Map();
    entries.forEach((entry, i) => {
      this.players.set(entry.session.userID, {
        session: entry.session,
        userID: entry.session.userID,
        quotedID: JSON.stringify(entry.session.userID),
        type: entry.type,
        health,
        maxHealth: health,
        alive: true,
        entered: false,
        location: { x: spots[i].x, y: 0, z: spots[i].z },
        // Where the player walks to, and since when (the server's idea of where they are).
        target: { x: spots[i].x, y: 0, z: spots[i].z },
        movedAt: 0,
        walkTokens: WALK_ORDERS.burst,
        charge: MAX_CHARGE,
        chargedAt: 0,
      });
    });
  }

  // text: `data` as JSON, when the caller has it already.
  send(to, data, text) {
    if (this.held) this.held.push([to, data, text]);
    else this.host.deliver(to, data, this.id, text);
  }

  attached() {
    return [...this.players.values()].filter((p) => p.session.match === this).map((p) => p.session);
  }

  emit(data) {
    this.send(this.attached(), data);
  }

  // To everyone in the match but `session`'s own page (every move and shot: one pass, one list).
  relay(session, data, text) {
    const to = [];
    for (const p of this.players.values()) if (p.session !== session && p.session.match === this) to.push(p.session);
    this.send(to, data, text);
  }

  tell(session, data) {
    this.send([session], data);
  }

  // The match happened whatever the store does: its players are told how it ended at once;
  // what one step of the match decided is written once the step is over.
  record(p, won) {
    this.decided.push({ userID: p.userID, type: p.type, won });
    if (this.decided.length === 1) queueMicrotask(() => this.writeDecided());
  }

  writeDecided() {
    if (this.decided.length === 0) return;
    this.lastWrite = this.host.resultsDecided(this, this.decided.splice(0));
  }

  // feedText: (name of userID) => text of the news line, added once the result counted.
  announce(winner, loserID, feedText) {
    this.news = { winnerID: winner.userID, loserID, feedText };
  }

  // Ran long enough for its result to count.
  plausible() {
    return this.startedAt > 0 && (Date.now() - this.startedAt) / 1000 >= this.rules.minCountedSeconds;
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
    const sent = Promise.all(seats.map(async (p) => {
      // Without its record when the store is slow: the match does not wait for it.
      let record = null;
      let timer;
      const late = new Promise((resolve) => { timer = setTimeout(resolve, RECORDS_MS); });
      try {
        record = await Promise.race([Promise.resolve().then(() => this.host.results.playerEntry(p.userID)), late]);
      } catch (err) {
        this.host.log.warn(`match ${this.id}: no record of ${p.userID}: ${err && err.message}`);
      } finally {
        clearTimeout(timer);
      }
      return { ...(record || { userID: p.userID }), playerType: p.type };
    })).then((players) => {
      const held = this.held;
      this.held = null;
      this.host.deliver(to, { status: '' }, this.id);
      this.host.deliver(to, { loadGame: this.id, type: this.mode, size: this.size, players }, this.id);
      for (const [heldTo, data, text] of held) this.host.deliver(heldTo, data, this.id, text);
    });
    this.host.track(sent);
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
    this.startedAt = Date.now();
    for (const p of this.players.values()) {
      p.movedAt = this.startedAt;
      p.chargedAt = this.startedAt;
    }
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

  // An order beyond what the player's character can do is dropped; one line for each run of
  // dropped orders (a second without a drop ends a run).
  allow(p, kind, allowed) {
    if (allowed) return true;
    const key = `${p.userID} ${kind}`;
    const now = Date.now();
    const last = this.cutOffs.get(key);
    if (last === undefined || now - last > CUT_OFF_MS) {
      this.host.log.warn(`match ${this.id}: dropping ${kind} of ${p.userID} beyond what a character can do`);
    }
    this.cutOffs.set(key, now);
    return false;
  }

  // The server's idea of where the player is: walked from the last place toward the order's
  // target at the character's speed (in the arena's normalised units).
  walk(p, now) {
    const step = ((now - p.movedAt) / 1000) * WALK_SPEED / (this.size / 2);
    p.movedAt = now;
    const dx = p.target.x - p.location.x;
    const dz = p.target.z - p.location.z;
    const distance = Math.sqrt(dx * dx + dz * dz);
    // In place: nothing keeps a player's location beyond the call that reads it.
    const location = p.location;
    if (distance <= step) {
      location.x = p.target.x;
      location.z = p.target.z;
    } else {
      location.x += (dx / distance) * step;
      location.z += (dz / distance) * step;
    }
    location.y = p.target.y;
  }

  gotoLocation(session, text) {
    const p = this.livingParticipant(session);
    const location = parseLocation(text);
    if (!p || !location) return;
    const now = Date.now();
    this.walk(p, now);
    p.walkTokens = Math.min(WALK_ORDERS.burst, p.walkTokens + ((now - (p.orderedAt || this.startedAt)) / 1000) * WALK_ORDERS.perSecond);
    p.orderedAt = now;
    if (!this.allow(p, 'walk orders', p.walkTokens >= 1)) return;
    p.walkTokens -= 1;
    p.target = location;
    const cleaned = formatLocation(location.x, location.y, location.z);
    // The update's JSON written out: a location's text needs no escaping.
    this.relay(session, { gotoLocation: p.userID, location: cleaned }, `{"gotoLocation":${p.quotedID},"location":"${cleaned}"}`);
  }

  shootAt(session, targetID) {
    const p = this.livingParticipant(session);
    const target = this.players.get(targetID);
    if (!p || !target || !target.alive || target === p) return;
    const now = Date.now();
    p.charge = Math.min(MAX_CHARGE, p.charge + ((now - p.chargedAt) / 1000) * this.rules.fireChargeRate);
    p.chargedAt = now;
    if (!this.allow(p, 'shots', p.charge >= this.rules.bulletTax)) return;
    p.charge -= this.rules.bulletTax;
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
      // Someone else was first: undo the heal this page applied on its own. Only that page
      // needs to hear it; the others never saw the heal.
      this.tell(session, { setHealth: p.userID, health: p.health });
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
      if (this.mode === '1vs1') {
        this.win(alive[0], { disconnected: p.userID }, p.userID, (name) => `won a duel: ${name} left`);
      } else {
        // Players already knocked out still watch: they see the leaver go and the winner stand
        // alone. The winner's own page hears only that it won, as after a last knock-out.
        this.relay(alive[0].session, { removePlayer: p.userID });
        this.win(alive[0], {}, null, () => `won a BattleRoyale of ${this.players.size} players`);
      }
    } else {
      this.finish();
    }
  }

  // The process holding the player's connection seems gone: they leave as on a disconnect,
  // and are told how the match ended for them in case they are still there after all.
  dropped(session) {
    const p = this.players.get(session.userID);
    if (!p || p.session !== session) return;
    if (p.alive) this.tell(session, { GameWon: this.state === 'running' ? 'false' : 'abandoned' });
    this.leave(session);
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
    this.writeDecided();
    this.host.matchFinished(this);
  }
}

module.exports = { Match };
