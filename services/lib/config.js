'use strict';
// Settings come from the environment so that scripts/run.sh, the tests and a player hosting a
// LAN game can all start the same entry point differently.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { readLevel } = require('./log');
const { TrustedProxies } = require('./http/clientAddress');
const { DEFAULT_LIMITS } = require('./game/addressLimits');

const { readScaleSettings } = require('./scale/settings');

const SERVICES_DIR = path.resolve(__dirname, '..');

function readPort(text, fallback) {
  if (text === undefined || text === '') return fallback;
  const port = Number(text);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    throw new Error(`KORVELIN_SERVICES_PORT must be a port number, got "${text}"`);
  }
  return port;
}

function readCountry(text) {
  const code = (text === undefined || text === '' ? 'uk' : text).toLowerCase();
  if (!/^[a-z]{2}$/.test(code)) {
    throw new Error(`KORVELIN_DEFAULT_COUNTRY must be two letters, got "${text}"`);
  }
  return code;
}

function readAddress(text) {
  if (text === undefined || text === '') return '';
  if (!/^[A-Za-z0-9.\-[\]:]{1,255}$/.test(text)) {
    throw new Error(`KORVELIN_GAME_SERVER_ADDRESS must be host:port, got "${text}"`);
  }
  return text;
}

// Per-address limits; each setting is a whole number of at least 1.
const LIMIT_SETTINGS = Object.freeze({
  connectionsPerAddress: 'KORVELIN_CONNECTIONS_PER_ADDRESS',
  eventsPerAddress: 'KORVELIN_EVENTS_PER_ADDRESS',
  newPlayersPerAddress: 'KORVELIN_NEW_PLAYERS_PER_ADDRESS',
  signInAttemptsPerAddress: 'KORVELIN_SIGNIN_ATTEMPTS_PER_ADDRESS',
  signInFailuresPerAccount: 'KORVELIN_SIGNIN_FAILURES_PER_ACCOUNT',
});

function readLimits(env) {
  const limits = { ...DEFAULT_LIMITS };
  for (const [key, name] of Object.entries(LIMIT_SETTINGS)) {
    const text = env[name];
    if (text === undefined || text === '') continue;
    const value = Number(text);
    if (!/^\d+$/.test(text) || !Number.isSafeInteger(value) || value < 1) {
      throw new Error(`${name} must be a whole number of at least 1, got "${text}"`);
    }
    limits[key] = value;
  }
  return limits;
}

// Where the services keep their data: KORVELIN_DATA_DIR; else the folder systemd made for the
// unit (STATE_DIRECTORY); else the user's data folder. Never the source tree.
function readDataDir(env) {
  const chosen = env.KORVELIN_DATA_DIR || (env.STATE_DIRECTORY || '').split(':')[0];
  if (chosen) {
    if (!path.isAbsolute(chosen)) throw new Error(`KORVELIN_DATA_DIR must be an absolute path, got "${chosen}"`);
    return chosen;
  }
  const dataHome = path.isAbsolute(env.XDG_DATA_HOME || '') ? env.XDG_DATA_HOME
    : path.join(env.HOME || os.homedir(), '.local', 'share');
  return path.join(dataHome, 'korvelin-services');
}

// The SQLite file: KORVELIN_SERVICES_DB, else korvelin.sqlite in the data folder. A file left
// in the source tree by an older version is kept in use (with a warning) until it is moved.
function readDbPath(env, dataDir, notes) {
  if (env.KORVELIN_SERVICES_DB) return env.KORVELIN_SERVICES_DB;
  const chosen = path.join(dataDir, 'korvelin.sqlite');
  const old = path.join(SERVICES_DIR, 'data', 'korvelin.sqlite');
  if (!env.KORVELIN_DATA_DIR && !fs.existsSync(chosen) && fs.existsSync(old)) {
    notes.push(`using the database ${old} of an older version; move it to ${chosen} (or set KORVELIN_DATA_DIR)`);
    return old;
  }
  return chosen;
}

function loadConfig(env = process.env) {
  const dataDir = readDataDir(env);
  const notes = [];
  return {
    port: readPort(env.KORVELIN_SERVICES_PORT, 8421),
    host: env.KORVELIN_SERVICES_HOST || '127.0.0.1',
    dataDir,
    dbPath: readDbPath(env, dataDir, notes),
    // Warnings about the settings, logged once the log exists.
    notes,
    logLevel: readLevel(env.KORVELIN_LOG_LEVEL),
    trustedProxies: new TrustedProxies(env.KORVELIN_TRUSTED_PROXIES || ''),
    defaultCountry: readCountry(env.KORVELIN_DEFAULT_COUNTRY),
    modelDir: path.resolve(env.KORVELIN_MODEL_DIR || path.join(SERVICES_DIR, '..', 'build', 'served', 'models')),
    // The address the lobby hands out; empty means "the address the client reached us on".
    gameServerAddress: readAddress(env.KORVELIN_GAME_SERVER_ADDRESS),
    limits: readLimits(env),
    // Several game server processes on Redis and PostgreSQL; empty URLs keep one process on SQLite.
    ...readScaleSettings(env),
  };
}

module.exports = { loadConfig, SERVICES_DIR };
