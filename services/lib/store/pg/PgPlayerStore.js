'use strict';
// Player records in the shared database; the same operations as PlayerStore, answered as
// promises.
const { run, one } = require('./postgres');
const { candidateIdentity, secretMatches, NEW_ID_TRIES } = require('../PlayerStore');
const { UNOBSERVED } = require('../StoreCalls');

class PgPlayerStore {
  constructor(pool, calls = UNOBSERVED) {
    this.pool = pool;
    this.calls = calls.of('players');
  }

  // A new identity, not stored yet (see PlayerStore.newIdentity).
  newIdentity(taken = () => false) {
    return this.calls.run('newIdentity', async () => {
      for (let i = 0; i < NEW_ID_TRIES; i++) {
        const identity = candidateIdentity();
        if (!taken(identity.userID) && !(await this.find(identity.userID))) return identity;
      }
      return null;
    });
  }

  // Stores an identity from newIdentity(); false when its id was stored meanwhile.
  add(userID, secretHash, countryCode) {
    return this.calls.write('add', async () => {
      const now = Date.now();
      const row = await one(this.pool, 'players_insert',
        `INSERT INTO players (user_id, secret_hash, country_code, created_at, last_seen)
         VALUES ($1, $2, $3, $4, $4) ON CONFLICT (user_id) DO NOTHING RETURNING user_id`,
        [userID, secretHash, countryCode, now]);
      return row !== null;
    });
  }

  authenticate(userID, secret) {
    return this.calls.run('authenticate', async () => secretMatches(await this.find(userID), secret));
  }

  find(userID) {
    return this.calls.run('find', () => one(this.pool, 'players_by_id', 'SELECT * FROM players WHERE user_id = $1', [userID]));
  }

  touch(userID, countryCode) {
    return this.calls.write('touch', async () => {
      await run(this.pool, 'players_seen', 'UPDATE players SET last_seen = $1, country_code = $2 WHERE user_id = $3',
        [Date.now(), countryCode, userID]);
    });
  }

  setDevice(userID, deviceType, clientID) {
    return this.calls.write('setDevice', async () => {
      await run(this.pool, 'players_device', 'UPDATE players SET device_type = $1, client_id = $2 WHERE user_id = $3',
        [deviceType, clientID, userID]);
    });
  }

  setFacebook(userID, facebookID, name) {
    return this.calls.write('setFacebook', async () => {
      await run(this.pool, 'players_facebook', 'UPDATE players SET facebook_id = $1, facebook_name = $2 WHERE user_id = $3',
        [facebookID, name, userID]);
    });
  }
}

module.exports = { PgPlayerStore };
