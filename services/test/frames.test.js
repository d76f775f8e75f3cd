'use strict';
// Updates leave as whole WebSocket frames built by the server itself, or as engine.io packets
// on long-polling: both kinds of page must read the same updates in the same order.
const test = require('node:test');
const assert = require('node:assert/strict');
const { Receiver } = require('ws');
const { textFrame } = require('../lib/game/textFrame');
const { startServices, removeDir } = require('./helpers/services');
const { ScriptedPlayer, playMatch } = require('./helpers/player');

test('a frame holds its whole text whatever its length, as the ws package reads it', async () => {
  // Each length field size, at its edges, and text beyond one byte a character.
  const texts = [0, 1, 125, 126, 127, 65535, 65536, 70000].map((n) => 'x'.repeat(n));
  texts.push('ä'.repeat(63), 'ä'.repeat(64), '€'.repeat(30000));
  for (const text of texts) {
    const receiver = new Receiver({ isServer: false });
    const received = new Promise((resolve, reject) => {
      receiver.on('message', (data, isBinary) => resolve({ data: data.toString(), isBinary }));
      receiver.on('error', reject);
    });
    receiver.write(textFrame(text));
    const { data, isBinary } = await received;
    assert.equal(isBinary, false, `${text.length} characters`);
    assert.equal(data, text, `${text.length} characters`);
  }
});

test('a page on long-polling gets the match as a page on WebSocket does', async () => {
  const server = await startServices();
  const polling = await new ScriptedPlayer(server.url, null, { transports: ['polling'] }).join();
  const direct = await new ScriptedPlayer(server.url).join();
  try {
    assert.equal(polling.socket.io.engine.transport.name, 'polling');
    await playMatch([polling, direct], ['tank', 'soldier'], '1vs1');
    const matchKeys = (p) => p.updates.filter((e) => e.kind === 'update')
      .map((e) => Object.keys(e.data)[0])
      .filter((key) => ['loadGame', 'addPlayer', 'spawnStaticObject', 'spawnPickup'].includes(key));
    await polling.waitUpdate('spawnPickup');
    await direct.waitUpdate('spawnPickup');
    assert.deepEqual(matchKeys(polling), matchKeys(direct));
    assert.ok(matchKeys(polling).length >= 4);
    // Orders each way, in the order sent.
    for (const [from, to] of [[polling, direct], [direct, polling]]) {
      const mark = to.mark();
      from.emit('gotoLocation', '0.1000,0.0000,0.2000');
      from.emit('gotoLocation', '-0.3000,0.0000,0.4000');
      await to.waitUpdate('gotoLocation', (d) => d.location === '-0.3000,0.0000,0.4000', { from: mark });
      assert.deepEqual(to.updates.slice(mark).filter((e) => e.kind === 'update' && 'gotoLocation' in e.data)
        .map((e) => e.data), [
        { gotoLocation: from.userID, location: '0.1000,0.0000,0.2000' },
        { gotoLocation: from.userID, location: '-0.3000,0.0000,0.4000' },
      ]);
    }
  } finally {
    polling.close();
    direct.close();
    await server.stop();
    removeDir(server.dataDir);
  }
});
