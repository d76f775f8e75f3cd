'use strict';
// Relay benchmark: processor time of the game server per relayed walk order, beside the bare
// `ws` relay (bench/wsRelay.js) doing the same relaying, in one run. Scripted players in duels
// send walk orders at a steady rate; each row reports the relays a second, the 50th and 99th
// percentile of the time from an order to its relay at the opponent, and the server processes'
// processor time per 1000 relays (all of them together), with its ratio to the reference.
//
//   taskset -c 12-14 node bench/relay.js [--players 1000] [--seconds 10] [--rate 3]
//       [--server-cpus 8,9,10] [--backing-cpus 11] [--before <another services folder>]
//       [--rows reference,1,3] [--cpu-prof <folder>]
//
// Each server process is pinned to one of --server-cpus, Redis and PostgreSQL to
// --backing-cpus; pin the benchmark itself (its players) elsewhere as above. --before adds the
// rows of another copy of the services (an older commit, say), measured by the same players.
// "3 processes" rows put the two players of every duel on different processes, so each order
// crosses Redis twice (to the match's process, then to the opponent's).
const os = require('node:os');
const fs = require('node:fs');
const path = require('node:path');
const { spawn, spawnSync, execFileSync } = require('node:child_process');

// The players live in this process: with V8's default young generation their garbage is
// collected every few hundred milliseconds in pauses of up to 7 ms, which would be counted as
// relay time of every order arriving meanwhile. A larger one makes those pauses rare.
const YOUNG = '--max-semi-space-size=32';
if (!process.execArgv.includes(YOUNG)) {
  const run = spawnSync(process.execPath, [...process.execArgv, YOUNG, __filename, ...process.argv.slice(2)], { stdio: 'inherit' });
  process.exit(run.status === null ? 1 : run.status);
}
const { performance } = require('node:perf_hooks');
const WebSocket = require('ws');
const { startBackingServices } = require('../test/helpers/backing');
const { startGameProcess } = require('../test/helpers/gameProcess');
const { ScriptedPlayer } = require('../test/helpers/player');

function option(name, fallback) {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? process.argv[i + 1] : fallback;
}

const PLAYERS = Number(option('players', 1000));
const SECONDS = Number(option('seconds', 10));
const RATE = Number(option('rate', 3));
const SERVER_CPUS = option('server-cpus', '8,9,10').split(',');
const BACKING_CPUS = option('backing-cpus', '11');
const BEFORE = option('before', '');
// --cpu-prof <folder>: every server process (the reference too) writes a V8 processor profile
// there when it stops, for a look at where its time goes. --rows picks rows by their first
// words: reference, 1, 3 (default: all).
const PROFILE_DIR = option('cpu-prof', '');
const ROWS = option('rows', 'reference,1,3').split(',');
const nodeArgs = PROFILE_DIR ? ['--cpu-prof', '--cpu-prof-interval=200', `--cpu-prof-dir=${path.resolve(PROFILE_DIR)}`] : [];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function percentile(sorted, p) {
  if (sorted.length === 0) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

// Processor seconds used so far by a process, from /proc: [in the process, in the kernel for it].
function cpuSplit(pid) {
  const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return [Number(fields[11]) / 100, Number(fields[12]) / 100]; // utime, stime in clock ticks
}

function cpuOf(pid) {
  const [user, system] = cpuSplit(pid);
  return user + system;
}

// Sends walk orders from every player at RATE a second for SECONDS and measures their relays.
// players: [{ id, send(location), onRelay(callback(senderID, location)), connected() }].
async function drive(players, pids) {
  const sent = new Map(); // "<sender> <location>" → send time
  const latencies = [];
  let relayed = 0;
  let orders = 0;
  for (const p of players) {
    p.sequence = 0;
    p.onRelay((sender, location) => {
      const key = `${sender} ${location}`;
      const at = sent.get(key);
      if (at === undefined) return;
      sent.delete(key);
      relayed += 1;
      latencies.push(performance.now() - at);
    });
  }
  const cpuBefore = pids.map(cpuOf);
  const splitBefore = pids.map(cpuSplit);
  const started = performance.now();
  const starts = players.map((p, i) => setTimeout(() => {
    p.timer = setInterval(() => {
      p.sequence = (p.sequence + 1) % 10000;
      const location = `${(p.sequence / 10000).toFixed(4)},0.0000,0.5000`;
      sent.set(`${p.id} ${location}`, performance.now());
      orders += 1;
      p.send(location);
    }, 1000 / RATE);
  }, (i * 1000) / RATE / players.length));
  await sleep(SECONDS * 1000);
  starts.forEach(clearTimeout);
  for (const p of players) clearInterval(p.timer);
  const elapsed = (performance.now() - started) / 1000;
  const relayedInTime = relayed;
  const cpu = pids.map((pid, i) => cpuOf(pid) - cpuBefore[i]);
  const split = pids.map(cpuSplit).reduce((sum, [user, system], i) =>
    [sum[0] + user - splitBefore[i][0], sum[1] + system - splitBefore[i][1]], [0, 0]);
  await sleep(500);
  latencies.sort((a, b) => a - b);
  const cpuTotal = cpu.reduce((a, b) => a + b, 0);
  return {
    held: players.filter((p) => p.connected()).length,
    'orders/s': Math.round(orders / elapsed),
    'relays/s': Math.round(relayedInTime / elapsed),
    lost: sent.size,
    'p50 ms': percentile(latencies, 50).toFixed(2),
    'p99 ms': percentile(latencies, 99).toFixed(2),
    'cores': cpu.map((c) => (c / elapsed).toFixed(3)).join(' + '),
    'cpu ms / 1000 relays': relayedInTime > 0 ? (cpuTotal * 1e6 / relayedInTime).toFixed(1) : 'n/a',
    // Of that, in the process and in the kernel (system calls, the loopback's network stack).
    'user + kernel': relayedInTime > 0 ? split.map((c) => (c * 1e6 / relayedInTime).toFixed(1)).join(' + ') : 'n/a',
  };
}

function spawnReference(cpus) {
  const child = spawn('taskset', ['-c', cpus, process.execPath, ...nodeArgs, path.join(__dirname, 'wsRelay.js')],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (text) => {
      const match = /listening (\d+)/.exec(text);
      if (match) resolve({ child, port: Number(match[1]) });
    });
    child.once('exit', (code) => reject(new Error(`reference relay exited (${code})`)));
  });
}

async function referenceRow() {
  const { child, port } = await spawnReference(SERVER_CPUS[0]);
  const players = [];
  try {
    for (let i = 0; i < PLAYERS; i++) {
      const ws = new WebSocket(`ws://127.0.0.1:${port}`);
      const id = await new Promise((resolve, reject) => {
        ws.once('message', (bytes) => resolve(JSON.parse(bytes).welcome));
        ws.once('error', reject);
      });
      let open = true;
      ws.on('close', () => { open = false; });
      players.push({
        id,
        send: (location) => ws.send(JSON.stringify(['gotoLocation', location])),
        onRelay: (callback) => ws.on('message', (bytes) => {
          const data = JSON.parse(bytes);
          if (data.gotoLocation) callback(data.gotoLocation, data.location);
        }),
        connected: () => open,
        close: () => ws.close(),
      });
    }
    return { setup: 'reference: bare ws relay, 1 process', ...(await drive(players, [child.pid])) };
  } finally {
    for (const p of players) p.close();
    child.kill('SIGTERM');
    await new Promise((r) => child.once('exit', r));
  }
}

// Pairs players[2i] and players[2i+1] one duel at a time, so that each pair is exactly that.
async function pairUp(players) {
  for (let i = 0; i + 1 < players.length; i += 2) {
    const [a, b] = [players[i], players[i + 1]];
    a.emit('registerPlayer', 'tank', '1vs1');
    await a.waitUpdate('broadcast', (d) => d.broadcast.queuePosition === 0, { timeout: 20000 });
    b.emit('registerPlayer', 'soldier', '1vs1');
    // Each page enters the arena once its own "loadGame" arrived, as the game does: with the
    // players on different processes, the other's may come first, before this player's process
    // knows of the match.
    await Promise.all([a, b].map(async (p) => {
      p.emit('enteredGame', (await p.waitUpdate('loadGame', () => true, { timeout: 20000 })).loadGame);
    }));
    a.opponent = b;
    b.opponent = a;
  }
  await Promise.all(players.map((p) => p.waitUpdate('addPlayer', (d) => d.addPlayer === p.opponent.userID, { timeout: 30000 })));
}

async function gameRow(label, count, backing, env, script, rules) {
  const procs = [];
  const players = [];
  try {
    for (let i = 0; i < count; i++) {
      procs.push(await startGameProcess({ ...backing, env, nodeArgs, cpus: SERVER_CPUS[i % SERVER_CPUS.length], script, rules }));
    }
    for (let i = 0; i < PLAYERS; i++) {
      const proc = procs[(Math.floor(i / 2) + (i % 2)) % procs.length];
      const player = await new ScriptedPlayer(proc.url).join();
      // The benchmark keeps no history: only the relays are counted.
      players.push(player);
    }
    await pairUp(players);
    const drivers = players.map((p) => ({
      id: p.userID,
      send: (location) => p.emit('gotoLocation', location),
      onRelay: (callback) => p.onUpdate((data) => {
        if (data.gotoLocation) callback(data.gotoLocation, data.location);
      }),
      connected: () => !p.disconnected,
    }));
    for (const p of players) p.forget();
    return { setup: label, ...(await drive(drivers, procs.map((proc) => proc.child.pid))) };
  } catch (err) {
    err.message = `${label}: ${err.message} (${players.length} players joined)`;
    throw err;
  } finally {
    for (const p of players) p.close();
    for (const proc of procs) await proc.kill('SIGTERM');
  }
}

function pinBacking(backing) {
  for (const child of Object.values(backing.processes)) {
    if (!child) continue;
    let pids = [child.pid];
    try {
      pids = pids.concat(execFileSync('pgrep', ['-P', String(child.pid)], { encoding: 'utf8' }).split('\n').filter(Boolean));
    } catch {
      // no children
    }
    for (const pid of pids) execFileSync('taskset', ['-a', '-p', '-c', BACKING_CPUS, String(pid)], { stdio: 'ignore' });
  }
}

async function main() {
  console.log(`Korvelin relay: ${PLAYERS} players in duels, ${RATE} walk orders/s each for ${SECONDS} s`);
  console.log(`machine: ${os.cpus().length} cores (${os.cpus()[0].model}), node ${process.version}, load average ${os.loadavg().map((l) => l.toFixed(1)).join(' ')}`);
  console.log(`servers pinned to cores ${SERVER_CPUS.join(',')}, Redis and PostgreSQL to ${BACKING_CPUS}`);
  // Every order crosses between processes: nothing waits to be paired on one process.
  const trees = [['', path.join(__dirname, '..', 'test', 'helpers', 'gameProcess.js'), { pairAcrossMs: 0 }]];
  if (BEFORE) trees.unshift(['before: ', path.join(path.resolve(BEFORE), 'test', 'helpers', 'gameProcess.js'), { pairAcrossMs: 0 }]);
  const results = ROWS.includes('reference') ? [await referenceRow()] : [];
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'korvelin-relay-'));
  try {
    for (const [name, script, rules] of ROWS.includes('1') ? trees : []) {
      results.push(await gameRow(`${name}1 process, SQLite`, 1, {},
        { KORVELIN_SERVICES_DB: path.join(scratch, `${name ? 'before' : 'now'}.sqlite`) }, script, rules));
    }
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  for (const [name, script, rules] of ROWS.includes('3') ? trees : []) {
    const backing = await startBackingServices();
    try {
      pinBacking(backing);
      const urls = { redisUrl: backing.redisUrl, databaseUrl: backing.databaseUrl };
      results.push(await gameRow(`${name}3 processes, Redis + PostgreSQL`, 3, urls, {}, script, rules));
    } finally {
      await backing.stop();
    }
  }
  const reference = ROWS.includes('reference') ? Number(results[0]['cpu ms / 1000 relays']) : NaN;
  for (const row of results) row['x reference'] = (Number(row['cpu ms / 1000 relays']) / reference).toFixed(2);
  console.table(results);
}

main().catch((err) => {
  console.error(err);
  process.exit(1);
});
