'use strict';
// A game server process of the scaled services for the tests and the benchmark: the real
// settings from the environment, match rules from the command line so that matches are short.
// `node gameProcess.js serve '<rules JSON>'`; it prints "listening <port>" once it serves.
// Also starts and stops such processes from a test.
const path = require('node:path');
const { spawn } = require('node:child_process');

async function serve(rulesText) {
  const { loadConfig } = require('../../lib/config');
  const { createServices } = require('../../lib/app');
  const { stopOnSignals } = require('../../lib/stopOnSignals');
  const log = {
    info: () => {},
    warn: (text) => console.error(`warn ${text}`),
    error: (text) => console.error(`error ${text}`),
  };
  // Scripted matches are short and between the same few players.
  const rules = { minCountedSeconds: 0, matchupsPerDay: 1000, ...JSON.parse(rulesText || '{}') };
  const services = createServices(loadConfig(process.env), { rules, log });
  const port = await services.listen();
  console.log(`listening ${port}`);
  stopOnSignals(services, log);
}

// Loopback players come from one address: lift the per-address limits for them.
const LOOPBACK_LIMITS = {
  KORVELIN_CONNECTIONS_PER_ADDRESS: '100000',
  KORVELIN_EVENTS_PER_ADDRESS: '10000000',
  KORVELIN_NEW_PLAYERS_PER_ADDRESS: '100000',
};

// Resolves to { port, url, child, stderr: [lines], kill(signal), stop() }. `cpus` ("3" or
// "3,4") pins the process to those cores with taskset, for benchmarks on a shared machine;
// `script` runs another copy of this file (another tree's services, for a benchmark);
// `nodeArgs` go to node before it (a profiler's, say).
function startGameProcess({ redisUrl, databaseUrl, rules = {}, env = {}, cpus = '', script = __filename, nodeArgs = [] }) {
  const command = [process.execPath, ...nodeArgs, script, 'serve', JSON.stringify(rules)];
  if (cpus) command.unshift('taskset', '-c', cpus);
  const child = spawn(command[0], command.slice(1), {
    env: {
      ...process.env,
      ...LOOPBACK_LIMITS,
      KORVELIN_SERVICES_PORT: '0',
      KORVELIN_SERVICES_HOST: '127.0.0.1',
      KORVELIN_MODEL_DIR: path.join(__dirname, '..', 'fixtures', 'models'),
      KORVELIN_REDIS_URL: redisUrl || '',
      KORVELIN_DATABASE_URL: databaseUrl || '',
      ...env,
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const stderr = [];
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (text) => stderr.push(...text.split('\n').filter(Boolean)));
  return new Promise((resolve, reject) => {
    let out = '';
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (text) => {
      out += text;
      const match = /listening (\d+)/.exec(out);
      if (!match) return;
      const port = Number(match[1]);
      resolve({
        port,
        url: `http://127.0.0.1:${port}`,
        child,
        stderr,
        kill: (signal = 'SIGKILL') => new Promise((done) => {
          if (child.exitCode !== null || child.signalCode !== null) return done();
          child.once('exit', () => done());
          child.kill(signal);
        }),
      });
    });
    child.once('exit', (code) => reject(new Error(`game process exited (${code}): ${stderr.join('\n')}`)));
  });
}

if (require.main === module && process.argv[2] === 'serve') {
  serve(process.argv[3]).catch((err) => {
    console.error(`error ${err && err.stack ? err.stack : err}`);
    process.exit(1);
  });
}

module.exports = { startGameProcess };
