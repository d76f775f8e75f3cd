'use strict';
// Settings come from the environment so that scripts/run.sh, the tests and a player hosting a
// LAN game can all start the same entry point differently.
const path = require('node:path');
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
  if (!/^[A-Za-z0-9.\-\[\]:]{1,255}$/.test(text)) {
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

function loadConfig(env = process.env) {
  return {
    port: readPort(env.KORVELIN_SERVICES_PORT, 8421),
    host: env.KORVELIN_SERVICES_HOST || '127.0.0.1',
    dbPath: env.KORVELIN_SERVICES_DB || path.join(SERVICES_DIR, 'data', 'korvelin.sqlite'),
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
