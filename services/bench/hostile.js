'use strict';
// Hostile clients against one services process (SQLite), with figures for each attack: a page
// asking for leaderboards in a loop beside an honest duel, with a million stored results;
// thrown duels of a colluding page, order bursts, false pickup claims, a deleted database file,
// endless and slow HTTP requests and aborted posts. `--tree <services folder>` runs them
// against another copy of the services (an older one, say), so both are measured by the same
// script; the scripted players are this tree's.
//
//   node bench/hostile.js [--tree ../other/services]
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { ScriptedPlayer, playMatch } = require('../test/helpers/player');

const treeArg = process.argv.indexOf('--tree');
const TREE = path.resolve(treeArg > 0 ? process.argv[treeArg + 1] : path.join(__dirname, '..'));
const { createServices } = require(path.join(TREE, 'lib', 'app'));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function start(dir, seed) {
  const lines = [];
  const log = { info: () => {}, warn: (t) => lines.push(`warn ${t}`), error: (t) => lines.push(`error ${t}`) };
  const config = {
    port: 0, host: '127.0.0.1', dbPath: path.join(dir, 'hostile.sqlite'), defaultCountry: 'uk',
    modelDir: path.join(__dirname, '..', 'test', 'fixtures', 'models'), gameServerAddress: '',
    limits: { connectionsPerAddress: 1000, eventsPerAddress: 100000, newPlayersPerAddress: 1000 },
  };
  if (seed) seed(config.dbPath);
  const services = createServices(config, { rules: { duelHealth: 5, pickupIntervalSeconds: 0.2 }, log });
  const port = await services.listen();
  return { services, port, url: `http://127.0.0.1:${port}`, lines, file: config.dbPath };
}

// A million results of 20 000 players, all of today, stored as the tree's own schema holds them
// before it has counters (a tree with counters builds them when it opens the file).
function seedResults(file) {
  const Database = require(path.join(TREE, 'node_modules', 'better-sqlite3'));
  const { openDatabase } = require(path.join(TREE, 'lib', 'store', 'database'));
  openDatabase(file).close();
  const db = new Database(file);
  if (db.prepare("SELECT name FROM sqlite_master WHERE name = 'standings'").get()) {
    const extra = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name IN ('standings', 'team_wins', 'matchups', 'matches', 'health')").all();
    for (const { name } of extra) db.exec(`DROP TABLE ${name}`);
    db.exec('ALTER TABLE results DROP COLUMN counted; PRAGMA user_version = 2;');
  }
  const players = 20000;
  const player = db.prepare("INSERT INTO players (user_id, secret_hash, country_code, created_at, last_seen) VALUES (?, 'x', 'uk', 0, 0)");
  const result = db.prepare("INSERT INTO results (user_id, match_id, mode, character_type, won, at) VALUES (?, ?, '1vs1', ?, ?, ?)");
  const day = Math.floor(Date.now() / 86400000) * 86400000;
  db.transaction(() => {
    for (let i = 0; i < players; i++) player.run(String(1000000 + i));
    for (let m = 0; m < 500000; m++) {
      const a = (m * 7 + (m >> 3)) % players;
      result.run(String(1000000 + a), `m${m}`, 'tank', 1, day + (m % 1000));
      result.run(String(1000000 + ((a + 1 + (m % 97)) % players)), `m${m}`, 'soldier', 0, day + (m % 1000));
    }
  })();
  db.close();
}

function percentile(sorted, p) {
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))] : NaN;
}

async function boardFlood(server) {
  const a = await new ScriptedPlayer(server.url).join();
  const b = await new ScriptedPlayer(server.url).join();
  const pest = await new ScriptedPlayer(server.url).join();
  await playMatch([a, b], ['tank', 'soldier'], '1vs1');
  let flooding = true;
  const flood = (async () => {
    while (flooding) {
      pest.emit('getLeaderboards', ['daily', 'weekly', 'all'][Math.floor(Math.random() * 3)]);
      await sleep(20);
    }
  })();
  const times = [];
  for (let i = 0; i < 30; i++) {
    const x = ((i + 1) / 100).toFixed(4);
    const sent = Date.now();
    a.emit('gotoLocation', `${x},0,${x}`);
    times.push(b.waitUpdate('gotoLocation', (d) => d.location === `${x},0.0000,${x}`, { timeout: 10000 })
      .then(() => Date.now() - sent, () => Infinity));
    await sleep(300);
  }
  const sorted = (await Promise.all(times)).sort((x, y) => x - y);
  flooding = false;
  await flood;
  const answered = pest.gameUpdates('leaderboards').length;
  console.log(`boards in a loop (1 M results): an honest duel's moves relayed in p50 ${percentile(sorted, 0.5)} ms, max ${sorted[sorted.length - 1]} ms; ${answered} boards answered to the looping page`);
  for (const p of [a, b, pest]) p.close();
}
boardFlood.seed = seedResults;

async function farming(server) {
  const [farmer, helper, watcher] = await Promise.all([0, 1, 2].map(() => new ScriptedPlayer(server.url).join()));
  const started = Date.now();
  const matches = 20;
  for (let i = 0; i < matches; i++) {
    const from = [farmer.mark(), helper.mark()];
    farmer.emit('registerPlayer', 'tank', '1vs1');
    await farmer.waitUpdate('broadcast', (d) => d.broadcast.queuePosition === 0, { from: from[0] });
    helper.emit('registerPlayer', 'soldier', '1vs1');
    const gameID = (await farmer.waitUpdate('loadGame', () => true, { from: from[0] })).loadGame;
    farmer.emit('enteredGame', gameID);
    helper.emit('enteredGame', gameID);
    await helper.waitUpdate('addPlayer', (d) => d.addPlayer === helper.userID, { from: from[1] });
    helper.emit('BSRegisterAttackDamage', helper.userID, farmer.userID, 1);
    await farmer.waitUpdate('GameWon', () => true, { from: from[0] });
  }
  const ms = (Date.now() - started) / matches;
  await sleep(4000); // boards refreshed
  const from = farmer.mark();
  farmer.emit('getLeaderboards', 'daily');
  const board = await farmer.waitUpdate('leaderboards', (d) => d.type === 'daily', { from });
  const own = board.leaderboards.find((e) => e.userID === farmer.userID);
  const feed = watcher.gameUpdates('feed').filter((d) => d.feed[0][0] === `Guest ${farmer.userID}`).length;
  console.log(`thrown duels: ${matches} in ${ms.toFixed(0)} ms each; counted wins ${own ? own.wins : 0}, rank ${own ? board.leaderboards.indexOf(own) + 1 : '-'}, feed lines ${feed}`);
  for (const p of [farmer, helper, watcher]) p.close();
}

async function orders(server) {
  const a = await new ScriptedPlayer(server.url).join();
  const b = await new ScriptedPlayer(server.url).join();
  await playMatch([a, b], ['tank', 'soldier'], '1vs1');
  let from = b.mark();
  for (let i = 0; i < 100; i++) a.emit('gotoLocation', i % 2 ? '1,0,1' : '-1,0,-1');
  await sleep(2100);
  const walks = b.updates.slice(from).filter((e) => e.kind === 'update' && 'gotoLocation' in e.data).length;
  from = b.mark();
  for (let i = 0; i < 110; i++) a.emit('shootAt', b.userID);
  await sleep(2100);
  const shots = b.updates.slice(from).filter((e) => e.kind === 'update' && 'shootAt' in e.data).length;
  from = b.mark();
  for (let i = 0; i < 50; i++) a.emit('BSRegisterPickup', { playerID: a.userID, pickupType: 'health', pickupID: 'gone' });
  await sleep(1000);
  const health = b.updates.slice(from).filter((e) => e.kind === 'update' && e.data.setHealth === a.userID).length;
  const cutOffs = server.lines.filter((l) => l.includes('dropping')).length;
  console.log(`order bursts: 100 end-to-end walks -> ${walks} relayed; 110 shots -> ${shots} relayed; 50 failed pickup claims -> ${health} health updates at the opponent; ${cutOffs} cut-off lines`);
  a.close();
  b.close();
}

function raw(port, talk, waitMs) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1');
    const started = Date.now();
    let written = 0;
    let done = false;
    const write = (data) => {
      if (socket.destroyed || socket.writableEnded) return false;
      written += data.length;
      return socket.write(data);
    };
    const end = () => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      socket.destroy();
      resolve({ ms: Date.now() - started, written });
    };
    const timer = setTimeout(end, waitMs);
    for (const e of ['error', 'close', 'end']) socket.on(e, end);
    socket.on('data', () => {});
    socket.on('connect', () => talk(write, socket));
  });
}

async function http(server) {
  const body = await raw(server.port, (write, socket) => {
    write('POST /dialog/oauth HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 100000000000\r\n\r\n');
    const block = Buffer.alloc(64 * 1024, 'a');
    const pump = () => { while (write(block)); };
    socket.on('drain', pump);
    pump();
  }, 45000);
  const headers = await raw(server.port, (write) => {
    write('GET /health HTTP/1.1\r\nHost: x\r\n');
    let n = 0;
    setInterval(() => write(`X-Slow-${n++}: 1\r\n`), 500).unref();
  }, 45000);
  const before = server.lines.join('\n').length;
  await Promise.all(Array.from({ length: 200 }, () => raw(server.port, (write, socket) => {
    write('POST /dialog/oauth HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 1000\r\n\r\nform=');
    setTimeout(() => socket.destroy(), 50);
  }, 3000)));
  await sleep(300);
  const logged = server.lines.join('\n').length - before;
  console.log(`http: endless body closed after ${(body.ms / 1000).toFixed(1)} s, ${(body.written / 1e6).toFixed(0)} MB sent; ` +
    `slow headers closed after ${(headers.ms / 1000).toFixed(1)} s; 200 aborted posts logged ${logged} bytes`);
}

async function deletedFile(server) {
  for (const f of [server.file, `${server.file}-wal`, `${server.file}-shm`]) fs.rmSync(f, { force: true });
  const health = await fetch(`${server.url}/health`);
  const player = await new ScriptedPlayer(server.url).join({ registerDevice: false });
  const from = player.mark();
  player.emit('registerPlayer', 'tank', '1vs1');
  await sleep(3000);
  const told = player.updates.slice(from).filter((e) => e.kind === 'update').map((e) => JSON.stringify(e.data));
  console.log(`database file deleted: /health ${health.status} "${(await health.text()).trim()}"; a new player who queues hears ${told.length ? told.join(' ') : 'nothing'}`);
  player.close();
}

async function main() {
  console.log(`services of ${TREE}`);
  for (const scenario of [boardFlood, farming, orders, http, deletedFile]) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvelin-hostile-'));
    const server = await start(dir, scenario.seed);
    try {
      await scenario(server);
    } catch (err) {
      console.log(`${scenario.name}: failed: ${err.message}`);
    } finally {
      await server.services.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  }
  process.exit(0);
}

main();
