'use strict';
// Starts Korvelin's local services: lobby, game server and its page, backend, model server and
// sign-in stand-in, all on one port. Settings: see README.md.
const { loadConfig } = require('./lib/config');
const { createServices } = require('./lib/app');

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

  let stopping = false;
  const stop = (signal) => {
    if (stopping) return;
    stopping = true;
    console.log(`Stopping (${signal})`);
    const forced = setTimeout(() => process.exit(1), 5000);
    forced.unref();
    services.close().then(() => process.exit(0));
  };
  process.on('SIGINT', () => stop('SIGINT'));
  process.on('SIGTERM', () => stop('SIGTERM'));
}

main().catch((err) => {
  console.error(`ERROR: ${err && err.stack ? err.stack : err}`);
  process.exit(1);
});
