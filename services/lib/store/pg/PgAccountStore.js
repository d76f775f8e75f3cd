'use strict';
// Accounts of the sign-in stand-in and their access tokens in the shared database, hashed as
// AccountStore keeps them.
const crypto = require('node:crypto');
const { run, one } = require('./postgres');
const { nameFromEmail, hashToken, isTokenShaped, hashPassword, ifPasswordMatches, newAccountID,
  TOKEN_LIFETIME_MS } = require('../AccountStore');
const { UNOBSERVED } = require('../StoreCalls');

class PgAccountStore {
  constructor(pool, calls = UNOBSERVED) {
    this.pool = pool;
    this.calls = calls.of('accounts');
  }

  find(facebookID) {
    return this.calls.run('find', () => one(this.pool, 'accounts_by_id', 'SELECT * FROM accounts WHERE facebook_id = $1', [facebookID]));
  }

  byEmail(email) {
    return one(this.pool, 'accounts_by_email', 'SELECT * FROM accounts WHERE email = $1', [email]);
  }

  signIn(email, password) {
    return this.calls.write('signIn', () => this.signInOrCreate(email, password));
  }

  async signInOrCreate(email, password) {
    const existing = await this.byEmail(email);
    if (existing) return ifPasswordMatches(existing, password);
    const passwordHash = await hashPassword(password);
    for (;;) {
      const facebookID = newAccountID();
      const created = await one(this.pool, 'accounts_insert',
        `INSERT INTO accounts (facebook_id, email, name, password_hash, created_at) VALUES ($1, $2, $3, $4, $5)
         ON CONFLICT DO NOTHING RETURNING *`,
        [facebookID, email, nameFromEmail(email), passwordHash, Date.now()]);
      if (created) return created;
      // Another process may have created the address meanwhile; else the id was taken.
      const raced = await this.byEmail(email);
      if (raced) return ifPasswordMatches(raced, password);
    }
  }

  issueToken(facebookID) {
    return this.calls.write('issueToken', async () => {
      const token = crypto.randomBytes(32).toString('base64url');
      const now = Date.now();
      await run(this.pool, 'tokens_purge', 'DELETE FROM tokens WHERE expires_at < $1', [now]);
      await run(this.pool, 'tokens_insert', 'INSERT INTO tokens (token_hash, facebook_id, expires_at) VALUES ($1, $2, $3)',
        [hashToken(token), facebookID, now + TOKEN_LIFETIME_MS]);
      return { token, expiresIn: Math.floor(TOKEN_LIFETIME_MS / 1000) };
    });
  }

  accountForToken(token) {
    return this.calls.run('accountForToken', async () => {
      if (!isTokenShaped(token)) return null;
      const row = await one(this.pool, 'tokens_by_hash', 'SELECT facebook_id, expires_at FROM tokens WHERE token_hash = $1',
        [hashToken(token)]);
      if (!row || row.expires_at < Date.now()) return null;
      return this.find(row.facebook_id);
    });
  }
}

module.exports = { PgAccountStore };
