'use strict';
// Limits per caller address. A connection's own limits do not stop one machine that opens many
// connections, identities or sign-in forms, so these are counted for the address they come from.
const net = require('node:net');
const { RateLimiter } = require('./RateLimiter');
const { clientAddress } = require('../http/clientAddress');
const { observerOf } = require('../observer');

const DEFAULT_LIMITS = Object.freeze({
  connectionsPerAddress: 32,
  // Events a second from all connections of one address, in bursts of twice as many.
  eventsPerAddress: 240,
  // New player identities stored per address and minute.
  newPlayersPerAddress: 20,
  // Sign-in attempts per address, and failed ones per account, in a quarter of an hour.
  signInAttemptsPerAddress: 30,
  signInFailuresPerAccount: 10,
  // Open sign-in forms per address; a new one replaces that address's oldest.
  signInFormsPerAddress: 10,
});

const MINUTE_MS = 60 * 1000;
const WARN_INTERVAL_MS = MINUTE_MS;

// The eight groups of an IPv6 address as numbers.
function ipv6Groups(address) {
  const plain = address.split('%')[0];
  const groupsOf = (text) => {
    if (!text) return [];
    const parts = text.split(':');
    const last = parts[parts.length - 1];
    if (net.isIPv4(last)) {
      const [a, b, c, d] = last.split('.').map(Number);
      parts.splice(parts.length - 1, 1, ((a << 8) | b).toString(16), ((c << 8) | d).toString(16));
    }
    return parts.map((g) => parseInt(g, 16));
  };
  const halves = plain.split('::');
  const head = groupsOf(halves[0]);
  const tail = halves.length > 1 ? groupsOf(halves[1]) : [];
  return [...head, ...new Array(Math.max(0, 8 - head.length - tail.length)).fill(0), ...tail];
}

// One key per caller: an IPv4 address as it is, an IPv6 address by its /64 network, which one
// host usually has whole.
function addressKey(address) {
  if (typeof address !== 'string') return '';
  if (address.startsWith('::ffff:') && net.isIPv4(address.slice(7))) return address.slice(7);
  if (!net.isIPv6(address.split('%')[0])) return address;
  return `${ipv6Groups(address).slice(0, 4).map((g) => g.toString(16)).join(':')}::/64`;
}

// How often each key did something within a sliding window.
class WindowCounter {
  constructor(limit, windowMs, now = () => Date.now()) {
    this.limit = limit;
    this.windowMs = windowMs;
    this.now = now;
    this.times = new Map(); // key → times in order
    this.lastSweep = now();
  }

  recent(key) {
    const t = this.now();
    this.sweep(t);
    const times = this.times.get(key);
    if (!times) return [];
    while (times.length > 0 && times[0] <= t - this.windowMs) times.shift();
    if (times.length === 0) this.times.delete(key);
    return times;
  }

  full(key) {
    return this.recent(key).length >= this.limit;
  }

  add(key) {
    const times = this.recent(key);
    if (times.length === 0) this.times.set(key, times);
    times.push(this.now());
    // Only whether the limit is reached matters, so older times beyond it need not be kept.
    if (times.length > this.limit) times.shift();
  }

  // Counts one more for `key` unless it has used up its window.
  take(key) {
    if (this.full(key)) return false;
    this.add(key);
    return true;
  }

  // Forgets keys that did nothing within the window, so many callers seen once do not pile up.
  sweep(t) {
    if (t - this.lastSweep < this.windowMs) return;
    this.lastSweep = t;
    for (const [key, times] of this.times) {
      if (times.length === 0 || times[times.length - 1] <= t - this.windowMs) this.times.delete(key);
    }
  }
}

// Connections, events and new identities of the game server, per address.
class AddressLimits {
  // observer: told of each refusal (lib/observer.js).
  constructor(limits = {}, { now = () => Date.now(), observer } = {}) {
    this.limits = { ...DEFAULT_LIMITS, ...limits };
    this.now = now;
    this.observer = observerOf(observer);
    this.connections = new Map(); // key → open connections
    this.buckets = new Map(); // key → { limiter, warnedAt }
    this.newPlayers = new WindowCounter(this.limits.newPlayersPerAddress, MINUTE_MS, now);
  }

  // socket.io's `allowRequest`: refuses a new connection from an address that has enough.
  allowRequest(req, callback) {
    const key = addressKey(clientAddress(req));
    if ((this.connections.get(key) || 0) >= this.limits.connectionsPerAddress) {
      this.observer.refused('connections_per_address');
      callback('too many connections from this address', false);
      return;
    }
    callback(null, true);
  }

  // Counts the engine's open connections by address.
  watch(engine) {
    engine.on('connection', (conn) => {
      const key = addressKey(clientAddress(conn.request));
      this.connections.set(key, (this.connections.get(key) || 0) + 1);
      conn.once('close', () => {
        const left = (this.connections.get(key) || 1) - 1;
        if (left > 0) {
          this.connections.set(key, left);
        } else {
          this.connections.delete(key);
          this.buckets.delete(key);
        }
      });
    });
  }

  // 'ok', 'drop', or 'cutOff' for a drop worth a log line (the first one in a while).
  takeEvent(key) {
    let bucket = this.buckets.get(key);
    if (!bucket) {
      const perSecond = this.limits.eventsPerAddress;
      bucket = {
        limiter: new RateLimiter({ perSecond, burst: 2 * perSecond, floodLimit: Infinity }, this.now),
        warnedAt: -Infinity,
      };
      this.buckets.set(key, bucket);
    }
    if (bucket.limiter.take() === 'ok') return 'ok';
    this.observer.refused('events_per_address');
    const t = this.now();
    if (t - bucket.warnedAt < WARN_INTERVAL_MS) return 'drop';
    bucket.warnedAt = t;
    return 'cutOff';
  }

  // Whether the address may store one more new player identity now.
  takeNewPlayer(key) {
    return this.newPlayers.take(key);
  }
}

module.exports = { AddressLimits, WindowCounter, addressKey, DEFAULT_LIMITS };
