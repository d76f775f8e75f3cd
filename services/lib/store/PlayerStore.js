'use strict';
// Player records: the identity a game page keeps between runs, what the player registered
// (device, client, Facebook link) and the country seen when they connected.
const crypto = require('node:crypto');
const { UNOBSERVED } = require('./StoreCalls');

const NEW_ID_TRIES = 20;

function hashSecret(secret) {
  return crypto.createHash('sha256').update(secret).digest('hex');
}

// A candidate for a new identity: a short decimal id (it is shown as "Guest <id>") and a
// random secret that only the page keeps.
function candidateIdentity() {
  const secret = crypto.randomBytes(24).toString('base64url');
  return { userID: String(crypto.randomInt(1000000, 10000000)), secret, secretHash: hashSecret(secret) };
}

// The record when the secret matches its stored hash, else null.
function secretMatches(row, secret) {
  if (!row) return null;
  const expected = Buffer.from(row.secret_hash, 'hex');
  const actual = Buffer.from(hashSecret(secret), 'hex');
  return expected.length === actual.length && crypto.timingSafeEqual(expected, actual) ? row : null;
}

class PlayerStore {
  constructor(db, calls = UNOBSERVED) {
    this.db = db;
    this.calls = calls.of('players');
    this.insert = db.prepare(
      `INSERT INTO players (user_id, secret_hash, country_code, created_at, last_seen)
       VALUES (?, ?, ?, ?, ?)`);
    this.selectById = db.prepare('SELECT * FROM players WHERE user_id = ?');
    this.updateSeen = db.prepare('UPDATE players SET last_seen = ?, country_code = ? WHERE user_id = ?');
    this.updateDevice = db.prepare('UPDATE players SET device_type = ?, client_id = ? WHERE user_id = ?');
    this.updateFacebook = db.prepare('UPDATE players SET facebook_id = ?, facebook_name = ? WHERE user_id = ?');
  }

  // A new identity, not stored yet, whose id is neither in the store nor `taken`. Null when a
  // few tries find no free id (a nearly full table), rather than trying forever.
  newIdentity(taken = () => false) {
    return this.calls.run('newIdentity', () => {
      for (let i = 0; i < NEW_ID_TRIES; i++) {
        const identity = candidateIdentity();
        if (!taken(identity.userID) && !this.selectById.get(identity.userID)) return identity;
      }
      return null;
    });
  }

  // Stores an identity from newIdentity(); false when its id was stored meanwhile.
  add(userID, secretHash, countryCode) {
    return this.calls.write('add', () => {
      const now = Date.now();
      try {
        this.insert.run(userID, secretHash, countryCode, now, now);
        return true;
      } catch (err) {
        if (err.code === 'SQLITE_CONSTRAINT_PRIMARYKEY') return false;
        throw err;
      }
    });
  }

  // The record when the secret matches, else null.
  authenticate(userID, secret) {
    return this.calls.run('authenticate', () => secretMatches(this.selectById.get(userID), secret));
  }

  find(userID) {
    return this.calls.run('find', () => this.selectById.get(userID) || null);
  }

  touch(userID, countryCode) {
    this.calls.write('touch', () => this.updateSeen.run(Date.now(), countryCode, userID));
  }

  setDevice(userID, deviceType, clientID) {
    this.calls.write('setDevice', () => this.updateDevice.run(deviceType, clientID, userID));
  }

  setFacebook(userID, facebookID, name) {
    this.calls.write('setFacebook', () => this.updateFacebook.run(facebookID, name, userID));
  }
}

module.exports = { PlayerStore, hashSecret, candidateIdentity, secretMatches, NEW_ID_TRIES };
