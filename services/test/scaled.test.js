'use strict';
// Three game server processes on a private Redis and PostgreSQL: players connected to different
// processes are paired, their matches decided by one process and their records kept in the
// shared database; a process that dies costs only its own matches.
const test = require('node:test');
const assert = require('node:assert/strict');
const http = require('node:http');
const { isDeepStrictEqual } = require('node:util');
const { startBackingServices } = require('./helpers/backing');
const { startGameProcess } = require('./helpers/gameProcess');
const { ScriptedPlayer, playMatch } = require('./helpers/player');

const RULES = { duelHealth: 10, royaleHealth: 10, loadTimeoutSeconds: 5, royaleWaitSeconds: 0.5 };
const TIMING = { KORVELIN_HEARTBEAT_SECONDS: '0.25', KORVELIN_PROCESS_TIMEOUT_SECONDS: '1' };

function lobby(proc) {
  return new Promise((resolve, reject) => {
    http.get(`${proc.url}/backend/lobby.php?list&client=tanks`, (res) => {
      let body = '';
      res.on('data', (d) => { body += d; });
      res.on('end', () => resolve(body));
    }).on('error', reject);
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function record(player, userID, period = 'all') {
  const from = player.mark();
  player.emit('getLeaderboards', period);
  const board = await player.waitUpdate('leaderboards', (d) => d.type === period, { from });
  const entry = board.leaderboards.find((e) => e.userID === userID);
  return entry ? [entry.wins, entry.losses] : null;
}

// Results are written beside the match and the boards read again shortly after: the record
// shown may lag a moment behind the result a player was told.
async function recordShows(player, userID, expected, period = 'all') {
  let seen = null;
  for (let i = 0; i < 8; i++) {
    seen = await record(player, userID, period);
    if (isDeepStrictEqual(seen, expected)) break;
    await sleep(500);
  }
  return seen;
}

// b reports hits by a until b is out.
function knockOut(victim, attacker, hits) {
  for (let i = 0; i < hits; i++) victim.emit('BSRegisterAttackDamage', victim.userID, attacker.userID, 1);
}

test('game server processes share players, matches and records', { timeout: 120000 }, async (t) => {
  const backing = await startBackingServices();
  const procs = [];
  const players = [];
  const join = async (proc, identity) => {
    const p = await new ScriptedPlayer(proc.url, identity).join();
    players.push(p);
    return p;
  };
  try {
    for (let i = 0; i < 3; i++) {
      procs.push(await startGameProcess({ ...backing, rules: RULES, env: TIMING }));
    }
    const address = (proc) => `127.0.0.1:${proc.port}`;

    await t.test('the lobby hands out the least loaded live process', async () => {
      assert.ok(procs.map(address).includes(await lobby(procs[0])));
      await join(procs[0]);
      await join(procs[0]);
      await join(procs[1]);
      await sleep(600);
      for (const proc of procs) assert.equal(await lobby(proc), address(procs[2]));
    });

    await t.test('a duel across two processes is decided once and seen alike everywhere', async () => {
      const [a, b, watcher] = [await join(procs[0]), await join(procs[1]), await join(procs[2])];
      await playMatch([a, b], ['tank', 'soldier'], '1vs1');
      const load = await b.waitUpdate('loadGame');
      assert.deepEqual(load.players.map((p) => p.userID).sort(), [a.userID, b.userID].sort());
      // Moves are relayed across processes to the other player only.
      a.emit('gotoLocation', '0.25,0,-0.5');
      assert.equal((await b.waitUpdate('gotoLocation')).location, '0.2500,0.0000,-0.5000');
      knockOut(b, a, 2);
      assert.equal((await b.waitUpdate('GameWon')).GameWon, 'false');
      assert.equal((await a.waitUpdate('GameWon')).GameWon, 'true');
      assert.deepEqual(a.gameUpdates('gotoLocation'), []);
      // The news line and the day's scores reach a page on the third process.
      const news = await watcher.waitUpdate('feed', (d) => d.feed[0][1].startsWith('won a duel'));
      assert.deepEqual(news.feed, [[`Guest ${a.userID}`, `won a duel against Guest ${b.userID}`]]);
      await watcher.waitUpdate('broadcast', (d) => d.broadcast.scores && d.broadcast.scores.tanks === 1);
      for (const viewer of [a, b, watcher]) {
        assert.deepEqual(await recordShows(viewer, a.userID, [1, 0]), [1, 0]);
        assert.deepEqual(await recordShows(viewer, b.userID, [0, 1], 'daily'), [0, 1]);
      }
    });

    await t.test('a duel pairs players held by one process before players of two', async () => {
      const [a, b, c] = [await join(procs[0]), await join(procs[1]), await join(procs[0])];
      for (const p of [a, b, c]) {
        p.emit('registerPlayer', 'tank', '1vs1');
        await p.waitUpdate('broadcast', (u) => 'queuePosition' in u.broadcast);
      }
      const ids = (load) => load.players.map((p) => p.userID).sort();
      assert.deepEqual(ids(await c.waitUpdate('loadGame')), [a.userID, c.userID].sort());
      // Alone on its process, b is paired with a player of another once it has waited.
      const d = await join(procs[2]);
      d.emit('registerPlayer', 'tank', '1vs1');
      assert.deepEqual(ids(await b.waitUpdate('loadGame', () => true, { timeout: 5000 })), [b.userID, d.userID].sort());
      for (const p of [a, b, c, d]) p.close();
    });

    await t.test('a BattleRoyale fills from three processes', async () => {
      const [a, b, c] = [await join(procs[0]), await join(procs[1]), await join(procs[2])];
      await playMatch([a, b, c], ['tank', 'soldier', 'miniche'], 'BattleRoyale');
      assert.equal((await c.waitUpdate('loadGame')).players.length, 3);
      knockOut(c, a, 2);
      await b.waitUpdate('removePlayer', (d) => d.removePlayer === c.userID);
      knockOut(b, a, 2);
      assert.equal((await a.waitUpdate('GameWon')).GameWon, 'true');
      for (const viewer of [a, b, c]) {
        assert.deepEqual(await recordShows(viewer, a.userID, [1, 0]), [1, 0]);
        assert.deepEqual(await recordShows(viewer, b.userID, [0, 1]), [0, 1]);
        assert.deepEqual(await recordShows(viewer, c.userID, [0, 1]), [0, 1]);
      }
    });

    await t.test('a sign-in form opened through one process is used through another', async () => {
      const open = async (proc) => {
        const redirect = `${proc.url}/connect/login_success.html`;
        const res = await fetch(`${proc.url}/dialog/oauth?client_id=1234&redirect_uri=${redirect}&state=st4te-of-the-client`);
        return /name="form" value="([^"]+)"/.exec(await res.text())[1];
      };
      const submit = async (proc, fields) => {
        const res = await fetch(`${proc.url}/dialog/oauth`, {
          method: 'POST',
          redirect: 'manual',
          headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
          body: new URLSearchParams({ login: '1', ...fields }).toString(),
        });
        return { status: res.status, location: res.headers.get('location') };
      };
      const email = 'grace.hopper@example.org';
      const signedIn = await submit(procs[1], { form: await open(procs[0]), email, pass: 'right' });
      assert.equal(signedIn.status, 302);
      const token = /#access_token=([^&]+)/.exec(signedIn.location)[1];
      for (const proc of [procs[0], procs[2]]) {
        const me = await (await fetch(`${proc.url}/me?access_token=${token}`)).json();
        assert.equal(me.name, 'Grace Hopper');
      }
      // Wrong passwords count on the form wherever they are sent; the fifth ends it.
      const form = await open(procs[0]);
      const statuses = [];
      for (let i = 0; i < 5; i++) statuses.push((await submit(procs[i % 3], { form, email, pass: 'wrong' })).status);
      assert.deepEqual(statuses, [200, 200, 200, 200, 403]);
      assert.equal((await submit(procs[1], { form, email, pass: 'right' })).status, 400);
    });

    await t.test('an identity has one live session in all processes', async () => {
      const first = await join(procs[0]);
      first.emit('registerDevice', 'Windows', 'tanks', 7); // gives the identity a record
      await sleep(200);
      const otherPage = await join(procs[1], first.identity);
      assert.notEqual(otherPage.userID, first.userID);
      // The same page reconnecting through another process takes its identity along.
      const samePage = new ScriptedPlayer(procs[2].url, first.identity);
      samePage.instance = first.instance;
      players.push(samePage);
      await samePage.join();
      assert.equal(samePage.userID, first.userID);
      await first.waitFor((e) => e.kind === 'disconnect');
    });

    // The process of the second player to queue owns the match.
    const pair = async (first, second) => {
      const from = [first.mark(), second.mark()];
      first.emit('registerPlayer', 'tank', '1vs1');
      await first.waitUpdate('broadcast', (d) => d.broadcast.queuePosition === 0, { from: from[0] });
      second.emit('registerPlayer', 'soldier', '1vs1');
      const gameID = (await first.waitUpdate('loadGame', () => true, { from: from[0] })).loadGame;
      for (const p of [first, second]) p.emit('enteredGame', gameID);
      await Promise.all([first, second].map((p, i) =>
        p.waitUpdate('addPlayer', (d) => d.addPlayer === second.userID, { from: from[i] })));
    };

    await t.test('a process stopped on purpose ends its matches without results', async () => {
      const leaving = await startGameProcess({ ...backing, rules: RULES, env: TIMING });
      procs.push(leaving);
      const [x, y] = [await join(procs[0]), await join(leaving)];
      const [z, w] = [await join(leaving), await join(procs[0])];
      await pair(x, y); // owned by the stopping process
      await pair(z, w); // its player z plays in a match of a process that stays
      const records = async () => {
        const all = [];
        for (const p of [x, y, z, w]) all.push(await record(x, p.userID));
        return all;
      };
      const before = await records();
      const from = [x.mark(), w.mark()];
      const stopped = Date.now();
      await leaving.kill('SIGTERM');
      assert.equal(leaving.child.exitCode, 0, leaving.stderr.join('\n'));
      assert.ok(Date.now() - stopped < 4000, `took ${Date.now() - stopped} ms to stop`);
      for (const p of [y, z]) await p.waitFor((e) => e.kind === 'disconnect');
      // The opponents, connected to a process that stays, are told nobody won, once: not again
      // when the stopped process is taken for dead.
      await sleep(1500);
      for (const [i, p] of [x, w].entries()) {
        assert.deepEqual(p.updates.slice(from[i]).filter((e) => e.kind === 'update' && 'GameWon' in e.data)
          .map((e) => e.data), [{ GameWon: 'abandoned' }]);
      }
      assert.deepEqual(await records(), before);
    });

    await t.test('a process that dies costs only its own matches', async () => {
      const [c, d] = [await join(procs[1]), await join(procs[2])];
      const [e, f] = [await join(procs[0]), await join(procs[1])];
      const [g, h] = [await join(procs[2]), await join(procs[0])];
      await pair(c, d); // owned by the doomed process
      await pair(e, f); // untouched by it
      await pair(g, h); // its player g is on the doomed process
      const ghost = await join(procs[2]); // still waiting in the line when its process dies
      ghost.emit('registerPlayer', 'tank', '1vs1');
      await ghost.waitUpdate('broadcast', (u) => u.broadcast.queuePosition === 0);
      const before = [await record(c, c.userID), await record(c, d.userID)];

      await procs[2].kill('SIGKILL');
      await d.waitFor((ev) => ev.kind === 'disconnect');
      assert.equal((await c.waitUpdate('GameWon', () => true, { timeout: 5000 })).GameWon, 'abandoned');
      assert.deepEqual(await h.waitUpdate('GameWon', () => true, { timeout: 5000 }), { GameWon: 'true', disconnected: g.userID });

      // The other match goes on and is decided as usual.
      assert.deepEqual(e.gameUpdates('GameWon'), []);
      knockOut(f, e, 2);
      assert.equal((await e.waitUpdate('GameWon')).GameWon, 'true');
      assert.deepEqual(await recordShows(e, e.userID, [1, 0]), [1, 0]);

      // The lobby stops handing out the dead process.
      await sleep(1500);
      const answers = new Set();
      for (let i = 0; i < 10; i++) answers.add(await lobby(procs[0]));
      assert.ok(!answers.has(address(procs[2])), `lobby still hands out the dead process: ${[...answers]}`);

      // Its players come back elsewhere with their records; nobody won the lost match.
      const again = await join(procs[0], d.identity);
      assert.equal(again.userID, d.userID);
      assert.deepEqual([await record(again, c.userID), await record(again, d.userID)], before);
      // Both can queue again and are paired with each other, not with the dead process's player.
      await pair(c, again);
    });
  } finally {
    for (const p of players) p.close();
    for (const proc of procs) await proc.kill('SIGTERM');
    await backing.stop();
  }
});
