'use strict';
// A match result whose write fails: the write is tried again a few times; the players are told
// how the match ended either way, and what they see of the records is what the store holds.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const Database = require('better-sqlite3');
const fs = require('node:fs');
const os = require('node:os');
const { startServices, removeDir } = require('./helpers/services');
const { ScriptedPlayer, playMatch } = require('./helpers/player');
const { openDatabase } = require('../lib/store/database');
const { ResultStore } = require('../lib/store/ResultStore');

function storedResults(server) {
  const db = new Database(path.join(server.dataDir, 'test.sqlite'), { readonly: true });
  try {
    return db.prepare('SELECT user_id, won FROM results ORDER BY won').all();
  } finally {
    db.close();
  }
}

async function ownEntry(player) {
  const from = player.mark();
  player.emit('getLeaderboards', 'all');
  const board = await player.waitUpdate('leaderboards', (d) => d.type === 'all', { from });
  const own = board.leaderboards.find((e) => e.userID === player.userID);
  return own ? [own.wins, own.losses] : null;
}

test('a match result write that fails is tried again until the store takes it', async (t) => {
  // write(attempt, add): the store's answer to the attempt'th write (from 1) of the match.
  const cases = [
    { name: 'the second attempt gets through', write: (n, add) => { if (n === 1) throw new Error('database is locked'); return add(); }, stored: true },
    { name: 'written, but the answer was lost', write: (n, add) => { const counted = add(); if (n === 1) throw new Error('connection reset'); return counted; }, stored: true },
    { name: 'the store is away for a while', write: (n, add) => { if (n <= 4) throw new Error('disk I/O error'); return add(); }, stored: true },
    { name: 'the store never takes it', write: () => { throw new Error('disk I/O error'); }, stored: false },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const server = await startServices({ rules: { duelHealth: 5 } });
      const store = server.services.stores.results;
      const add = store.addMatch.bind(store);
      let attempts = 0;
      store.addMatch = (match) => c.write(++attempts, () => add(match));
      const a = await new ScriptedPlayer(server.url).join();
      const b = await new ScriptedPlayer(server.url).join();
      let stopped = false;
      try {
        const gameID = await playMatch([a, b], ['tank', 'soldier'], '1vs1');
        const from = a.mark();
        b.emit('BSRegisterAttackDamage', b.userID, a.userID, 1);
        // The match happened: its players hear how it ended whatever the store does.
        assert.equal((await b.waitUpdate('GameWon')).GameWon, 'false');
        assert.equal((await a.waitUpdate('GameWon')).GameWon, 'true');
        if (c.stored) {
          // The day's scores that follow the result come from the store.
          const scores = await a.waitUpdate('broadcast', (d) => d.broadcast.scores, { from });
          assert.equal(scores.broadcast.scores.tanks, 1);
          assert.deepEqual(storedResults(server), [{ user_id: b.userID, won: 0 }, { user_id: a.userID, won: 1 }]);
          assert.deepEqual([await ownEntry(a), await ownEntry(b)], [[1, 0], [0, 1]]);
        } else {
          await new Promise((r) => setTimeout(r, 1000));
          assert.equal(await server.stop(), false);
          stopped = true;
          assert.deepEqual(storedResults(server), []);
        }
        const lines = server.log.lines;
        // Failures in a row are one line when they start and one when the store takes writes again.
        assert.equal(lines.filter((l) => l.includes('result writes stalled')).length, 1, lines.join('\n'));
        assert.equal(lines.filter((l) => l.includes('result writes go through again')).length, c.stored ? 1 : 0);
        // A match given up on is one line naming it and its players.
        const lost = lines.filter((l) => l.startsWith('error') && l.includes(gameID));
        assert.equal(lost.length, c.stored ? 0 : 1, lost.join('\n'));
        if (!c.stored) assert.ok(lost[0].includes(a.userID) && lost[0].includes(b.userID), lost[0]);
      } finally {
        a.close();
        b.close();
        if (!stopped) await server.stop();
        removeDir(server.dataDir);
      }
    });
  }
});

test('a match\'s results are written together or not at all', async () => {
  const server = await startServices({ rules: { duelHealth: 5 } });
  const a = await new ScriptedPlayer(server.url).join();
  const b = await new ScriptedPlayer(server.url).join();
  // The file refuses the winner's result, as a write cut off half way would leave it.
  const db = new Database(path.join(server.dataDir, 'test.sqlite'));
  try {
    db.exec(`CREATE TRIGGER refuse_win BEFORE INSERT ON results WHEN NEW.user_id = '${a.userID}'
             BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;`);
    await playMatch([a, b], ['tank', 'soldier'], '1vs1');
    b.emit('BSRegisterAttackDamage', b.userID, a.userID, 1);
    await a.waitUpdate('GameWon');
    await new Promise((r) => setTimeout(r, 300));
    // Not the loser's result alone.
    assert.deepEqual(storedResults(server), []);
    db.exec('DROP TRIGGER refuse_win');
    await a.waitUpdate('broadcast', (d) => d.broadcast.scores && d.broadcast.scores.tanks === 1, { timeout: 8000 });
    assert.deepEqual(storedResults(server), [{ user_id: b.userID, won: 0 }, { user_id: a.userID, won: 1 }]);
    assert.deepEqual([await ownEntry(a), await ownEntry(b)], [[1, 0], [0, 1]]);
  } finally {
    db.close();
    a.close();
    b.close();
    await server.stop();
    removeDir(server.dataDir);
  }
});

test('a database from before keeps one result per player and match, and takes no second', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvelin-results-'));
  const file = path.join(dir, 'old.sqlite');
  try {
    // The schema as it was before results were unique, holding one result twice.
    const old = openDatabase(file);
    old.exec(`DROP TABLE standings; DROP TABLE team_wins; DROP TABLE matchups; DROP TABLE matches; DROP TABLE health; ALTER TABLE results DROP COLUMN counted;
      DROP INDEX results_match_user; PRAGMA user_version = 1;
      INSERT INTO players (user_id, secret_hash, created_at, last_seen) VALUES ('4821937', 'x', 0, 0);
      INSERT INTO results (user_id, match_id, mode, character_type, won, at) VALUES
        ('4821937', 'g1', '1vs1', 'tank', 1, 1), ('4821937', 'g1', '1vs1', 'tank', 1, 2), ('4821937', 'g2', '1vs1', 'tank', 0, 3);`);
    old.close();
    const db = openDatabase(file);
    try {
      const store = new ResultStore(db);
      store.addMatch({ matchID: 'g2', mode: '1vs1', players: ['4821937'], results: [{ userID: '4821937', type: 'tank', won: false }], plausible: true, matchupLimit: 3 });
      assert.deepEqual(db.prepare('SELECT match_id, at FROM results ORDER BY at').all(),
        [{ match_id: 'g1', at: 1 }, { match_id: 'g2', at: 3 }]);
      assert.deepEqual([store.playerEntry('4821937').wins, store.playerEntry('4821937').losses], [1, 1]);
    } finally {
      db.close();
    }
  } finally {
    removeDir(dir);
  }
});
