'use strict';
// Starts Korvelin's local services: lobby, game server and its page, backend, model server and
// sign-in stand-in, all on one port. Settings: see README.md.
const { loadConfig } = require('./lib/config');
const { createServices } = require('./lib/app');
const { stopOnSignals } = require('./lib/stopOnSignals');

async function main() {
  let config;
  try {
    config = loadConfig();
  } catch (err) {
    console.error(`ERROR: ${err.message}`);
    process.exit(2);
  }
  const services = createServices(config);
  const port = await services.listen();
  console.log(`Korvelin services listening on http://${config.host}:${port}`);

  stopOnSignals(services, { info: (text) => console.log(text), error: (text) => console.error(`ERROR: ${text}`) });
}

main().catch((err) => {
  console.error(`ERROR: ${err && err.stack ? err.stack : err}`);
  process.exit(1);
});
