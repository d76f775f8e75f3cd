'use strict';
// Starts Korvelin's local services: lobby, game server and its page, backend, model server and
// sign-in stand-in, all on one port. Settings: see README.md.
const { loadConfig } = require('./lib/config');
const { createServices } = require('./lib/app');
const { stopOnSignals } = require('./lib/stopOnSignals');
const { DatabaseOpenError } = require('./lib/store/database');

async function main() {
  let config;
  try {
    config = loadConfig();
  } catch (err) {
    console.error(`ERROR: ${err.message}`);
    process.exit(2);
  }
  let services;
  let port;
  try {
    services = createServices(config);
    port = await services.listen();
  } catch (err) {
    // A database that cannot be opened is a setting to fix, not a fault to trace.
    if (!(err instanceof DatabaseOpenError)) throw err;
    console.error(`ERROR: ${err.message}`);
    process.exit(2);
  }
  console.log(`Korvelin services listening on http://${config.host}:${port}`);

  stopOnSignals(services, { info: (text) => console.log(text), error: (text) => console.error(`ERROR: ${text}`) });
}

main().catch((err) => {
  console.error(`ERROR: ${err && err.stack ? err.stack : err}`);
  process.exit(1);
});
