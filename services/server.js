'use strict';
// Starts Korvelin's local services: lobby, game server and its page, backend, model server and
// sign-in stand-in, all on one port. Settings: see README.md.
const nodeMajor = Number(process.versions.node.split('.')[0]);
if (nodeMajor < 18) {
  console.error(`ERROR: Node.js ${process.versions.node} is too old: the services need Node.js 18 or newer.`);
  process.exit(1);
}
const { loadConfig } = require('./lib/config');
const { createServices } = require('./lib/app');
const { stopOnSignals } = require('./lib/stopOnSignals');
const { DatabaseOpenError } = require('./lib/store/database');
const { createLogger, textLog } = require('./lib/log');

async function main() {
  let config;
  try {
    config = loadConfig();
  } catch (err) {
    console.error(`ERROR: ${err.message}`);
    process.exit(2);
  }
  const logger = createLogger({ level: config.logLevel });
  const log = textLog(logger);
  let services;
  let port;
  try {
    services = createServices(config, { logger, log });
    port = await services.listen();
  } catch (err) {
    // A database that cannot be opened is a setting to fix, not a fault to trace.
    if (!(err instanceof DatabaseOpenError)) throw err;
    console.error(`ERROR: ${err.message}`);
    process.exit(2);
  }
  logger.info({ host: config.host, port, data: config.dataDir, db: config.dbPath },
    `Korvelin services listening on http://${config.host}:${port}`);

  stopOnSignals(services, log);
}

main().catch((err) => {
  console.error(`ERROR: ${err && err.stack ? err.stack : err}`);
  process.exit(1);
});
