'use strict';
// Player records: the identity a game page keeps between runs, what the player registered
// (device, client, Facebook link) and the country seen when they connected.
const crypto = require('node:crypto');

const NEW_ID_TRIES = 20;

function hashSecret(secret) {
  return crypto.createHash('sha256').update(secret).digest('hex');
}

class PlayerStore {
  constructor(db) {
    this.db = db;
    this.insert = db.prepare(
      `INSERT INTO players (user_id, secret_hash, country_code, created_at, last_seen)
       VALUES (?, ?, ?, ?, ?)`);
    this.selectById = db.prepare('SELECT * FROM players WHERE user_id = ?');
    this.updateSeen = db.prepare('UPDATE players SET last_seen = ?, country_code = ? WHERE user_id = ?');
    this.updateDevice = db.prepare('UPDATE players SET device_type = ?, client_id = ? WHERE user_id = ?');
    this.updateFacebook = db.prepare('UPDATE players SET facebook_id = ?, facebook_name = ? WHERE user_id = ?');
  }

  // A new identity, not stored yet: a short decimal id (it is shown as "Guest <id>") that is
  // neither in the store nor `taken`, and a random secret that only the page keeps. Null when
  // a few tries find no free id (a nearly full table), rather than trying forever.
  newIdentity(taken = () => false) {
    for (let i = 0; i < NEW_ID_TRIES; i++) {
      const userID = String(crypto.randomInt(1000000, 10000000));
      if (taken(userID) || this.selectById.get(userID)) continue;
      const secret = crypto.randomBytes(24).toString('base64url');
      return { userID, secret, secretHash: hashSecret(secret) };
    }
    return null;
  }

  // Stores an identity from newIdentity(); false when its id was stored meanwhile.
  add(userID, secretHash, countryCode) {
    const now = Date.now();
    try {
      this.insert.run(userID, secretHash, countryCode, now, now);
      return true;
    } catch (err) {
      if (err.code === 'SQLITE_CONSTRAINT_PRIMARYKEY') return false;
      throw err;
    }
  }

  // The record when the secret matches, else null.
  authenticate(userID, secret) {
    const row = this.selectById.get(userID);
    if (!row) return null;
    const expected = Buffer.from(row.secret_hash, 'hex');
    const actual = Buffer.from(hashSecret(secret), 'hex');
    return crypto.timingSafeEqual(expected, actual) ? row : null;
  }

  find(userID) {
    return this.selectById.get(userID) || null;
  }

  touch(userID, countryCode) {
    this.updateSeen.run(Date.now(), countryCode, userID);
  }

  setDevice(userID, deviceType, clientID) {
    this.updateDevice.run(deviceType, clientID, userID);
  }

  setFacebook(userID, facebookID, name) {
    this.updateFacebook.run(facebookID, name, userID);
  }
}

module.exports = { PlayerStore, hashSecret };
