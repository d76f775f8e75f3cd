'use strict';
// Settings of the scaled form: where Redis and PostgreSQL are, and how quickly a process that
// stopped answering is given up.

function readUrl(name, text, protocols) {
  if (text === undefined || text === '') return '';
  let url;
  try {
    url = new URL(text);
  } catch {
    url = null;
  }
  if (!url || !protocols.includes(url.protocol)) {
    throw new Error(`${name} must be a ${protocols.map((p) => p.slice(0, -1)).join(' or ')} URL`);
  }
  return text;
}

function readSeconds(name, text, fallback) {
  if (text === undefined || text === '') return fallback;
  const value = Number(text);
  if (!/^\d+(\.\d+)?$/.test(text) || !(value >= 0.1 && value <= 600)) {
    throw new Error(`${name} must be a number of seconds from 0.1 to 600, got "${text}"`);
  }
  return value;
}

function readScaleSettings(env) {
  const redisUrl = readUrl('KORVELIN_REDIS_URL', env.KORVELIN_REDIS_URL, ['redis:', 'rediss:']);
  const databaseUrl = readUrl('KORVELIN_DATABASE_URL', env.KORVELIN_DATABASE_URL, ['postgres:', 'postgresql:']);
  if (redisUrl && !databaseUrl) {
    throw new Error('KORVELIN_REDIS_URL needs KORVELIN_DATABASE_URL: processes that share players share their records');
  }
  const wildcard = ['0.0.0.0', '::'].includes(env.KORVELIN_SERVICES_HOST || '');
  if (redisUrl && wildcard && !env.KORVELIN_GAME_SERVER_ADDRESS) {
    throw new Error('KORVELIN_GAME_SERVER_ADDRESS must name this process when it listens on every address');
  }
  const heartbeatSeconds = readSeconds('KORVELIN_HEARTBEAT_SECONDS', env.KORVELIN_HEARTBEAT_SECONDS, 1);
  const processTimeoutSeconds = readSeconds('KORVELIN_PROCESS_TIMEOUT_SECONDS', env.KORVELIN_PROCESS_TIMEOUT_SECONDS, 5);
  if (processTimeoutSeconds <= heartbeatSeconds) {
    throw new Error('KORVELIN_PROCESS_TIMEOUT_SECONDS must be longer than KORVELIN_HEARTBEAT_SECONDS');
  }
  return { redisUrl, databaseUrl, heartbeatSeconds, processTimeoutSeconds };
}

module.exports = { readScaleSettings };
