'use strict';
// Accounts of the sign-in stand-in and the access tokens it issued. Passwords are kept as
// scrypt hashes and tokens as SHA-256 hashes, so the file gives neither away.
const crypto = require('node:crypto');
const { PasswordHasher } = require('./PasswordHasher');
const { UNOBSERVED } = require('./StoreCalls');

// One hashing thread for the process: sign-in bursts queue there instead of on libuv's pool.
const hasher = new PasswordHasher();
const scrypt = (password, salt, keyLength) => hasher.scrypt(password, salt, keyLength);
const NEW_ID_TRIES = 20;
const TOKEN_LIFETIME_MS = 60 * 24 * 60 * 60 * 1000;

// Anything else is no token this service issued, and is not worth hashing.
function isTokenShaped(token) {
  return typeof token === 'string' && token.length > 0 && token.length <= 256;
}

function hashToken(token) {
  return crypto.createHash('sha256').update(token).digest('hex');
}

async function hashPassword(password, salt = crypto.randomBytes(16)) {
  const key = await scrypt(password, salt, 32);
  return `scrypt$${salt.toString('hex')}$${key.toString('hex')}`;
}

async function passwordMatches(password, stored) {
  const [kind, saltHex, keyHex] = stored.split('$');
  if (kind !== 'scrypt' || !saltHex || !keyHex) return false;
  const expected = Buffer.from(keyHex, 'hex');
  const key = await scrypt(password, Buffer.from(saltHex, 'hex'), 32);
  return expected.length === key.length && crypto.timingSafeEqual(key, expected);
}

// The account when the password is its own, else null.
async function ifPasswordMatches(account, password) {
  return (await passwordMatches(password, account.password_hash)) ? account : null;
}

// A 15-digit id, as the real service's ids look.
function newAccountID() {
  return '1000' + String(crypto.randomInt(0, 1e11)).padStart(11, '0');
}

// "ada.lovelace@example.org" → "Ada Lovelace".
function nameFromEmail(email) {
  const local = email.split('@')[0].replace(/[^A-Za-z0-9]+/g, ' ').trim();
  const words = local.split(' ').filter(Boolean).slice(0, 3);
  if (words.length === 0) return 'Player';
  return words.map((w) => w[0].toUpperCase() + w.slice(1).toLowerCase()).join(' ').slice(0, 40);
}

class AccountStore {
  constructor(db, calls = UNOBSERVED) {
    this.db = db;
    this.calls = calls.of('accounts');
    this.byEmail = db.prepare('SELECT * FROM accounts WHERE email = ?');
    this.byId = db.prepare('SELECT * FROM accounts WHERE facebook_id = ?');
    this.insert = db.prepare(
      'INSERT INTO accounts (facebook_id, email, name, password_hash, created_at) VALUES (?, ?, ?, ?, ?)');
    this.insertToken = db.prepare('INSERT INTO tokens (token_hash, facebook_id, expires_at) VALUES (?, ?, ?)');
    this.selectToken = db.prepare('SELECT facebook_id, expires_at FROM tokens WHERE token_hash = ?');
    this.purgeTokens = db.prepare('DELETE FROM tokens WHERE expires_at < ?');
  }

  find(facebookID) {
    return this.calls.run('find', () => this.byId.get(facebookID) || null);
  }

  // Signs in with e-mail and password, creating the account on first use. Resolves to the
  // account, or null when the e-mail is known and the password is wrong.
  signIn(email, password) {
    return this.calls.write('signIn', () => this.signInOrCreate(email, password));
  }

  async signInOrCreate(email, password) {
    const existing = this.byEmail.get(email);
    if (existing) return ifPasswordMatches(existing, password);
    const passwordHash = await hashPassword(password);
    // Another sign-in may have created it while the hash was computed.
    const raced = this.byEmail.get(email);
    if (raced) return ifPasswordMatches(raced, password);
    for (let i = 0; i < NEW_ID_TRIES; i++) {
      const facebookID = newAccountID();
      try {
        this.insert.run(facebookID, email, nameFromEmail(email), passwordHash, Date.now());
        return this.byId.get(facebookID);
      } catch (err) {
        if (err.code !== 'SQLITE_CONSTRAINT_PRIMARYKEY') throw err;
      }
    }
    throw new Error('no free account id');
  }

  issueToken(facebookID) {
    return this.calls.write('issueToken', () => {
      const token = crypto.randomBytes(32).toString('base64url');
      const now = Date.now();
      this.purgeTokens.run(now);
      this.insertToken.run(hashToken(token), facebookID, now + TOKEN_LIFETIME_MS);
      return { token, expiresIn: Math.floor(TOKEN_LIFETIME_MS / 1000) };
    });
  }

  // The account a token belongs to, or null for an unknown or expired token.
  accountForToken(token) {
    return this.calls.run('accountForToken', () => {
      if (!isTokenShaped(token)) return null;
      const row = this.selectToken.get(hashToken(token));
      if (!row || row.expires_at < Date.now()) return null;
      return this.find(row.facebook_id);
    });
  }
}

module.exports = { AccountStore, nameFromEmail, hashToken, isTokenShaped, hashPassword, ifPasswordMatches, newAccountID,
  TOKEN_LIFETIME_MS };
