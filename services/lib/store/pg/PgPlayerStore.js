'use strict';
// Player records in the shared database; the same operations as PlayerStore, answered as
// promises.
const crypto = require('node:crypto');
const { run, one } = require('./postgres');
const { hashSecret } = require('../PlayerStore');

const NEW_ID_TRIES = 20;

class PgPlayerStore {
  constructor(pool) {
    this.pool = pool;
  }

  // A new identity, not stored yet (see PlayerStore.newIdentity).
  async newIdentity(taken = () => false) {
    for (let i = 0; i < NEW_ID_TRIES; i++) {
      const userID = String(crypto.randomInt(1000000, 10000000));
      if (taken(userID) || await this.find(userID)) continue;
      const secret = crypto.randomBytes(24).toString('base64url');
      return { userID, secret, secretHash: hashSecret(secret) };
    }
    return null;
  }

  // Stores an identity from newIdentity(); false when its id was stored meanwhile.
  async add(userID, secretHash, countryCode) {
    const now = Date.now();
    const row = await one(this.pool, 'players_insert',
      `INSERT INTO players (user_id, secret_hash, country_code, created_at, last_seen)
       VALUES ($1, $2, $3, $4, $4) ON CONFLICT (user_id) DO NOTHING RETURNING user_id`,
      [userID, secretHash, countryCode, now]);
    return row !== null;
  }

  async authenticate(userID, secret) {
    const row = await this.find(userID);
    if (!row) return null;
    const expected = Buffer.from(row.secret_hash, 'hex');
    const actual = Buffer.from(hashSecret(secret), 'hex');
    return expected.length === actual.length && crypto.timingSafeEqual(expected, actual) ? row : null;
  }

  find(userID) {
    return one(this.pool, 'players_by_id', 'SELECT * FROM players WHERE user_id = $1', [userID]);
  }

  async touch(userID, countryCode) {
    await run(this.pool, 'players_seen', 'UPDATE players SET last_seen = $1, country_code = $2 WHERE user_id = $3',
      [Date.now(), countryCode, userID]);
  }

  async setDevice(userID, deviceType, clientID) {
    await run(this.pool, 'players_device', 'UPDATE players SET device_type = $1, client_id = $2 WHERE user_id = $3',
      [deviceType, clientID, userID]);
  }

  async setFacebook(userID, facebookID, name) {
    await run(this.pool, 'players_facebook', 'UPDATE players SET facebook_id = $1, facebook_name = $2 WHERE user_id = $3',
      [facebookID, name, userID]);
  }
}

module.exports = { PgPlayerStore };
