'use strict';
// Load benchmark of the game server: scripted players in duels send moves at a steady rate and
// the time from each move to its relay at the opponent is measured, against one process on the
// embedded SQLite store, one process on Redis and PostgreSQL, and three such processes (each
// duel's two players on different processes, so every move crosses between them).
//
//   node bench/load.js [--players 200] [--seconds 10] [--rate 10]
//
// The players run in this process on the same machine, so the figures include their share of
// the CPU.
const os = require('node:os');
const fs = require('node:fs');
const path = require('node:path');
const { performance } = require('node:perf_hooks');
const { startBackingServices } = require('../test/helpers/backing');
const { startGameProcess } = require('../test/helpers/gameProcess');
const { ScriptedPlayer } = require('../test/helpers/player');

function option(name, fallback) {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? Number(process.argv[i + 1]) : fallback;
}

const PLAYERS = option('players', 200);
const SECONDS = option('seconds', 10);
const RATE = option('rate', 10);

function percentile(sorted, p) {
  if (sorted.length === 0) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

// Pairs players[2i] and players[2i+1] one duel at a time, so that each pair is exactly that.
async function pairUp(players) {
  for (let i = 0; i + 1 < players.length; i += 2) {
    const [a, b] = [players[i], players[i + 1]];
    a.emit('registerPlayer', 'tank', '1vs1');
    await a.waitUpdate('broadcast', (d) => d.broadcast.queuePosition === 0, { timeout: 20000 });
    b.emit('registerPlayer', 'soldier', '1vs1');
    const gameID = (await a.waitUpdate('loadGame', () => true, { timeout: 20000 })).loadGame;
    a.emit('enteredGame', gameID);
    b.emit('enteredGame', gameID);
    a.opponent = b;
    b.opponent = a;
  }
  await Promise.all(players.map((p) => p.waitUpdate('addPlayer', (d) => d.addPlayer === p.opponent.userID, { timeout: 30000 })));
}

async function measure(label, procs) {
  const players = [];
  for (let i = 0; i < PLAYERS; i++) {
    // Pair members on different processes when there are several.
    const proc = procs[(Math.floor(i / 2) + (i % 2)) % procs.length];
    players.push(await new ScriptedPlayer(proc.url).join());
  }
  await pairUp(players);
  const sent = new Map(); // "<sender> <location>" → send time
  const latencies = [];
  let relayed = 0;
  let moves = 0;
  for (const p of players) {
    p.socket.on('update', (data) => {
      if (!data.gotoLocation) return;
      const key = `${data.gotoLocation} ${data.location}`;
      const at = sent.get(key);
      if (at === undefined) return;
      sent.delete(key);
      relayed += 1;
      latencies.push(performance.now() - at);
    });
    p.sequence = 0;
  }
  const started = performance.now();
  const cpuBefore = procs.map((proc) => proc.cpu());
  const ticks = players.map((p, i) => setTimeout(() => {
    p.timer = setInterval(() => {
      p.sequence = (p.sequence + 1) % 10000;
      const location = `${(p.sequence / 10000).toFixed(4)},0.0000,0.5000`;
      sent.set(`${p.userID} ${location}`, performance.now());
      moves += 1;
      p.emit('gotoLocation', location);
    }, 1000 / RATE);
  }, (i * 1000) / RATE / players.length));
  await new Promise((r) => setTimeout(r, SECONDS * 1000));
  ticks.forEach(clearTimeout);
  for (const p of players) clearInterval(p.timer);
  const elapsed = (performance.now() - started) / 1000;
  const relayedInTime = relayed;
  await new Promise((r) => setTimeout(r, 500));
  const cpu = procs.map((proc, i) => ((proc.cpu() - cpuBefore[i]) / elapsed).toFixed(2));
  const held = players.filter((p) => !p.disconnected).length;
  latencies.sort((a, b) => a - b);
  const result = {
    setup: label,
    players: PLAYERS,
    held,
    'moves/s sent': Math.round(moves / elapsed),
    'relays/s': Math.round(relayedInTime / elapsed),
    lost: sent.size,
    'p50 ms': percentile(latencies, 50).toFixed(2),
    'p99 ms': percentile(latencies, 99).toFixed(2),
    'server CPU (cores)': cpu.join(' + '),
    'server RSS (MB)': procs.map((proc) => rssOf(proc.child.pid)).join(' + '),
  };
  for (const p of players) p.close();
  return result;
}

// CPU seconds used so far by a child process, from /proc.
function cpuOf(pid) {
  const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) / 100; // utime + stime in clock ticks
}

function rssOf(pid) {
  const match = /VmRSS:\s+(\d+) kB/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'));
  return match ? Math.round(Number(match[1]) / 1024) : NaN;
}

async function withProcesses(count, backing, env, body) {
  const procs = [];
  try {
    for (let i = 0; i < count; i++) {
      const proc = await startGameProcess({ ...backing, env });
      proc.cpu = () => cpuOf(proc.child.pid);
      procs.push(proc);
    }
    return await body(procs);
  } finally {
    for (const proc of procs) await proc.kill('SIGTERM');
  }
}

async function main() {
  console.log(`Korvelin services load: ${PLAYERS} players in duels, ${RATE} moves/s each for ${SECONDS} s`);
  console.log(`machine: ${os.cpus().length} cores (${os.cpus()[0].model}), node ${process.version}`);
  const results = [];
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'korvelin-bench-'));
  try {
    results.push(await withProcesses(1, {}, { KORVELIN_SERVICES_DB: path.join(scratch, 'bench.sqlite') },
      (procs) => measure('1 process, SQLite', procs)));
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  const backing = await startBackingServices();
  try {
    const urls = { redisUrl: backing.redisUrl, databaseUrl: backing.databaseUrl };
    results.push(await withProcesses(1, urls, {}, (procs) => measure('1 process, Redis + PostgreSQL', procs)));
    results.push(await withProcesses(3, urls, {}, (procs) => measure('3 processes, Redis + PostgreSQL', procs)));
  } finally {
    await backing.stop();
  }
  console.table(results);
}

main().catch((err) => {
  console.error(err);
  process.exit(1);
});
