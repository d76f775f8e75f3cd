'use strict';
// SIGINT and SIGTERM stop the services on purpose (scripts/run.sh, an operator restarting
// them): matches in progress end without a result and the process exits once what was decided
// is written. The exit code tells whether it all was: 0, else 1.

// services: createServices(...)'s answer; log: { info, error }.
function stopOnSignals(services, log, { backstopMs = 8000 } = {}) {
  let stopping = false;
  const stop = (signal) => {
    if (stopping) return;
    stopping = true;
    log.info(`Stopping (${signal})`);
    // close() is bounded itself; this only guards against a fault in it.
    setTimeout(() => {
      log.error('the services did not stop in time');
      process.exit(1);
    }, backstopMs).unref();
    services.close().then((clean) => process.exit(clean ? 0 : 1), (err) => {
      log.error(`stopping failed: ${err && err.stack ? err.stack : err}`);
      process.exit(1);
    });
  };
  process.on('SIGINT', () => stop('SIGINT'));
  process.on('SIGTERM', () => stop('SIGTERM'));
}

module.exports = { stopOnSignals };
