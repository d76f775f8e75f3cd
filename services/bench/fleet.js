'use strict';
// Fleet load run: scripted players, each sent to a process by the lobby, play duels (four in
// five) and BattleRoyales (one in five) again and again on four game server processes sharing
// Redis and PostgreSQL. A player in a match walks twice a second and reports a hit on itself
// every two seconds, so matches end by knock-out. Reported: connections held, relays a second,
// the 50th and 99th percentile of a walk order's time to the others of its match, processor
// time of each process and per 1000 players, and the results: every result a player was told
// is in the store, once.
//
//   taskset -c 12-14 node bench/fleet.js [--players 5000] [--seconds 300] [--processes 4]
//       [--server-cpus 8,9,10,11] [--backing-cpus 7] [--workers 3] [--worker-cpus 12,13,14]
//       [--before <another services folder>]
//
// --before runs the same fleet on another copy of the services first (an older commit, say).
// The players run in --workers processes of their own (each pinned to one of --worker-cpus).
// A walk order carries its send time (microseconds of the machine's monotonic clock, which
// every process shares) in its height, so any worker can time the relay it receives.
const os = require('node:os');
const fs = require('node:fs');
const path = require('node:path');
const { fork, execFileSync } = require('node:child_process');
const pg = require('pg');

function option(name, fallback) {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? process.argv[i + 1] : fallback;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const nowMicros = () => Number(process.hrtime.bigint() / 1000n);

// ---- worker: a share of the players ----
async function worker({ urls, count, seconds, index }) {
  const { ScriptedPlayer } = require('../test/helpers/player');
  const stats = { latencies: [], relays: 0, told: 0, matches: 0, held: 0, connected: 0, failures: 0 };
  const players = [];
  let running = true;
  const play = async (p, n) => {
    while (running) {
      const mode = (n + p.round++) % 5 === 0 ? 'BattleRoyale' : '1vs1';
      p.emit('registerPlayer', 'tank', mode);
      let load;
      try {
        load = await p.waitUpdate('loadGame', () => true, { from: p.mark(), timeout: 60000 });
      } catch {
        if (!running) return;
        stats.failures += 1;
        continue;
      }
      p.gameID = load.loadGame;
      p.others = load.players.map((e) => e.userID).filter((id) => id !== p.userID);
      const ended = p.waitUpdate('GameWon', () => true, { from: p.mark(), timeout: 600000 });
      p.emit('enteredGame', p.gameID);
      p.inMatch = true;
      const walk = setInterval(() => {
        const y = ((nowMicros() % 1000000) / 10000).toFixed(4);
        p.emit('gotoLocation', `${(Math.random() * 2 - 1).toFixed(4)},${y},${(Math.random() * 2 - 1).toFixed(4)}`);
      }, 500);
      const hit = setInterval(() => {
        const attacker = p.others[Math.floor(Math.random() * p.others.length)];
        if (attacker) p.emit('BSRegisterAttackDamage', p.userID, attacker, 1);
      }, 2000);
      let won;
      try {
        won = (await ended).GameWon;
      } catch {
        won = null;
      }
      clearInterval(walk);
      clearInterval(hit);
      p.inMatch = false;
      if (won === 'true' || won === 'false') {
        stats.told += 1;
        stats.matches += 1;
      }
      p.forgetSoon();
      await sleep(200 + Math.random() * 800);
    }
  };
  for (let i = 0; i < count; i++) {
    const url = urls[(i + index) % urls.length];
    const address = await (await fetch(`${url}/backend/lobby.php?list&client=tanks`)).text();
    const p = new ScriptedPlayer(`http://${address}`);
    try {
      await p.join();
    } catch {
      stats.failures += 1;
      continue;
    }
    p.round = 0;
    p.forgetSoon = () => {
      if (p.updates.length > 200) p.updates = [];
    };
    p.onUpdate((data) => {
      if (!data.gotoLocation || !p.inMatch) return;
      const sent = Number(data.location.split(',')[1]) * 10000;
      let ms = ((nowMicros() % 1000000) - sent) / 1000;
      if (ms < 0) ms += 1000;
      stats.relays += 1;
      stats.latencies.push(ms);
    });
    players.push(p);
    stats.connected += 1;
  }
  process.send({ ready: true });
  await new Promise((resolve) => process.once('message', resolve));
  stats.relays = 0;
  stats.latencies = [];
  stats.matches = 0;
  const measured = Promise.all(players.map((p, n) => play(p, n)));
  await sleep(seconds * 1000);
  const snapshot = { relays: stats.relays, latencies: stats.latencies.slice(), matches: stats.matches };
  stats.held = players.filter((p) => !p.disconnected).length;
  running = false;
  // Matches in progress play to their end, so that every result can be checked.
  await Promise.race([measured, sleep(120000)]);
  process.send({ ...stats, ...snapshot });
  for (const p of players) p.close();
  await sleep(500);
  process.exit(0);
}

// ---- the run ----
const PLAYERS_DEFAULT = 5000;

async function main() {
  const before = option('before', '');
  const trees = [['', path.join(__dirname, '..', 'test', 'helpers', 'gameProcess.js')]];
  if (before) trees.unshift(['before', path.join(path.resolve(before), 'test', 'helpers', 'gameProcess.js')]);
  for (const [name, script] of trees) {
    if (name) console.log(`--- ${name}: ${path.resolve(before)}`);
    else if (before) console.log('--- this tree');
    await run(script);
  }
}

async function run(script) {
  const { startBackingServices } = require('../test/helpers/backing');
  const { startGameProcess } = require('../test/helpers/gameProcess');
  const PLAYERS = Number(option('players', PLAYERS_DEFAULT));
  const SECONDS = Number(option('seconds', 300));
  const PROCESSES = Number(option('processes', 4));
  const SERVER_CPUS = option('server-cpus', '8,9,10,11').split(',');
  const BACKING_CPUS = option('backing-cpus', '7');
  const WORKERS = Number(option('workers', 3));
  const WORKER_CPUS = option('worker-cpus', '12,13,14').split(',');
  console.log(`Korvelin fleet: ${PLAYERS} players on ${PROCESSES} processes (Redis + PostgreSQL) for ${SECONDS} s`);
  console.log(`machine: ${os.cpus().length} cores (${os.cpus()[0].model}), node ${process.version}, load average ${os.loadavg().map((l) => l.toFixed(1)).join(' ')}`);
  console.log(`servers pinned to cores ${SERVER_CPUS.join(',')}, Redis and PostgreSQL to ${BACKING_CPUS}, players to ${WORKER_CPUS.join(',')}`);
  const backing = await startBackingServices();
  const procs = [];
  const workers = [];
  try {
    for (const child of Object.values(backing.processes)) {
      if (child) execFileSync('taskset', ['-a', '-p', '-c', BACKING_CPUS, String(child.pid)], { stdio: 'ignore' });
    }
    const urls = { redisUrl: backing.redisUrl, databaseUrl: backing.databaseUrl };
    // Matches end by knock-out in about 20 s (duels) or a little more; results count at once.
    const rules = { duelHealth: 50, royaleHealth: 50, royaleWaitSeconds: 5, royaleMaxPlayers: 8 };
    for (let i = 0; i < PROCESSES; i++) {
      procs.push(await startGameProcess({ ...urls, rules, script, cpus: SERVER_CPUS[i % SERVER_CPUS.length] }));
    }
    const ready = [];
    for (let i = 0; i < WORKERS; i++) {
      const child = fork(__filename, ['worker'], { execArgv: [], stdio: ['ignore', 'inherit', 'inherit', 'ipc'] });
      execFileSync('taskset', ['-p', '-c', WORKER_CPUS[i % WORKER_CPUS.length], String(child.pid)], { stdio: 'ignore' });
      const count = Math.floor(PLAYERS / WORKERS) + (i < PLAYERS % WORKERS ? 1 : 0);
      child.send({ urls: procs.map((p) => p.url), count, seconds: SECONDS, index: i });
      ready.push(new Promise((resolve) => child.once('message', resolve)));
      workers.push(child);
    }
    await Promise.all(ready);
    const cpuOf = (pid) => {
      const f = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      return (Number(f[11]) + Number(f[12])) / 100;
    };
    const reports = workers.map((w) => new Promise((resolve) => w.once('message', resolve)));
    const before = procs.map((p) => cpuOf(p.child.pid));
    const started = Date.now();
    for (const w of workers) w.send({ go: true });
    await sleep(SECONDS * 1000);
    const elapsed = (Date.now() - started) / 1000;
    const cores = procs.map((p, i) => (cpuOf(p.child.pid) - before[i]) / elapsed);
    const rss = procs.map((p) => Math.round(Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${p.child.pid}/status`, 'utf8'))[1]) / 1024));
    const results = await Promise.all(reports);
    const latencies = results.flatMap((r) => r.latencies).sort((a, b) => a - b);
    const pct = (q) => latencies[Math.min(latencies.length - 1, Math.floor(q * latencies.length))];
    const sum = (key) => results.reduce((n, r) => n + r[key], 0);
    await sleep(3000);
    const db = new pg.Client({ connectionString: backing.databaseUrl });
    await db.connect();
    const rows = Number((await db.query('SELECT count(*) AS n FROM results')).rows[0].n);
    const twice = Number((await db.query('SELECT count(*) AS n FROM (SELECT 1 FROM results GROUP BY match_id, user_id HAVING count(*) > 1) d')).rows[0].n);
    await db.end();
    const connected = sum('connected');
    const totalCores = cores.reduce((a, b) => a + b, 0);
    console.table([{
      'players connected': connected,
      held: sum('held'),
      'relays/s': Math.round(sum('relays') / elapsed),
      'p50 ms': pct(0.5).toFixed(2),
      'p99 ms': pct(0.99).toFixed(2),
      'cores per process': cores.map((c) => c.toFixed(2)).join(' + '),
      'cores per 1000 players': (totalCores * 1000 / connected).toFixed(3),
      'RSS MB': rss.join(' + '),
    }]);
    console.table([{
      'matches ended in time (told)': sum('matches'),
      'results told to players': sum('told'),
      'result rows stored': rows,
      'stored twice': twice,
      'join/queue failures': sum('failures'),
    }]);
  } finally {
    for (const w of workers) if (w.exitCode === null) w.kill();
    for (const p of procs) await p.kill('SIGTERM');
    await backing.stop();
  }
}

if (process.argv[2] === 'worker') {
  process.once('message', (task) => worker(task).catch((err) => {
    console.error(err);
    process.exit(1);
  }));
} else {
  main().catch((err) => {
    console.error(err);
    process.exit(1);
  });
}
