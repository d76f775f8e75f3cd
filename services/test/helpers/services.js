'use strict';
// Starts the services in this process on a free loopback port with a temporary database.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { createServices } = require('../../lib/app');
const { TrustedProxies } = require('../../lib/http/clientAddress');

const FIXTURE_MODELS = path.join(__dirname, '..', 'fixtures', 'models');

// Fast rules so matches finish within a test.
const TEST_RULES = {
  loadTimeoutSeconds: 5,
  royaleWaitSeconds: 0.3,
  pickupIntervalSeconds: 60,
  obstacleIntervalSeconds: 60,
  // Scripted matches are short and between the same few players.
  minCountedSeconds: 0,
  matchupsPerDay: 1000,
};

function quietLog() {
  const lines = [];
  return {
    lines,
    info: (t) => lines.push(`info ${t}`),
    warn: (t) => lines.push(`warn ${t}`),
    error: (t) => lines.push(`error ${t}`),
  };
}

// limits: overrides of the per-address limits; stopMs: of how long a stop waits; http: of the
// HTTP timeouts; logger: a pino logger for the request log (quiet without); trustedProxies:
// the proxies' list.
async function startServices({ rules = {}, limits = {}, stopMs, http, dir, modelDir = FIXTURE_MODELS, defaultCountry = 'uk',
  logger, trustedProxies = '' } = {}) {
  const dataDir = dir || fs.mkdtempSync(path.join(os.tmpdir(), 'korvelin-services-'));
  const config = {
    port: 0,
    host: '127.0.0.1',
    dbPath: path.join(dataDir, 'test.sqlite'),
    defaultCountry,
    modelDir,
    gameServerAddress: '',
    trustedProxies: new TrustedProxies(trustedProxies),
  };
  const log = quietLog();
  const services = createServices(config, { rules: { ...TEST_RULES, ...rules }, limits, stopMs, http, log, logger });
  const port = await services.listen();
  return {
    services,
    log,
    port,
    dataDir,
    url: `http://127.0.0.1:${port}`,
    stop: () => services.close(),
  };
}

function removeDir(dir) {
  fs.rmSync(dir, { recursive: true, force: true });
}

// The value of one sample of a Prometheus text answer (labels as written there), or undefined.
function metricValue(text, name, labels = '') {
  const line = text.split('\n').find((l) => l.startsWith(`${name}${labels ? `{${labels}}` : ''} `));
  return line === undefined ? undefined : Number(line.split(' ').pop());
}

module.exports = { startServices, removeDir, metricValue, FIXTURE_MODELS, TEST_RULES };
