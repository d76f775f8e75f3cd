'use strict';
// HTTP clients that never finish: an endless body is cut off once it passes its limit, slow
// headers and slow requests when their time runs out, and clients that give up are logged in
// one line, not one stack each.
const test = require('node:test');
const assert = require('node:assert/strict');
const net = require('node:net');
const { startServices, removeDir } = require('./helpers/services');

const TIMEOUTS = { headersTimeoutMs: 1000, requestTimeoutMs: 2000 };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Opens a raw connection, runs `talk(socket)` and resolves to the ms until the server closed it
// (or Infinity after `waitMs`) and the bytes the client managed to write.
function rawRequest(port, talk, waitMs) {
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
    const end = (ms) => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      socket.destroy();
      resolve({ ms, written });
    };
    const timer = setTimeout(() => end(Infinity), waitMs);
    socket.on('error', () => end(Date.now() - started));
    socket.on('close', () => end(Date.now() - started));
    socket.on('end', () => end(Date.now() - started));
    socket.on('data', () => {});
    socket.on('connect', () => talk(write, socket));
  });
}

test('HTTP limits hold when their time or size runs out', async (t) => {
  const server = await startServices({ http: TIMEOUTS });
  t.after(async () => {
    await server.stop();
    removeDir(server.dataDir);
  });

  await t.test('an endless body is cut off once it passes the limit', async () => {
    const { ms, written } = await rawRequest(server.port, (write, socket) => {
      write('POST /dialog/oauth HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n' +
        'Content-Length: 1000000000\r\n\r\n');
      const block = Buffer.alloc(64 * 1024, 'a');
      const pump = () => { while (write(block)); };
      socket.on('drain', pump);
      pump();
    }, 10000);
    assert.ok(ms < 2500, `closed after ${ms} ms`);
    assert.ok(written < 64 * 1024 * 1024, `took ${written} bytes`);
  });

  await t.test('headers that never end are cut off when their time runs out', async () => {
    const { ms } = await rawRequest(server.port, (write) => {
      write('GET /health HTTP/1.1\r\nHost: x\r\n');
      let n = 0;
      const drip = setInterval(() => { if (!write(`X-Slow-${n++}: 1\r\n`)) clearInterval(drip); }, 200);
      setTimeout(() => clearInterval(drip), 10000);
    }, 10000);
    assert.ok(ms >= TIMEOUTS.headersTimeoutMs - 100 && ms < TIMEOUTS.headersTimeoutMs + 1500, `closed after ${ms} ms`);
  });

  await t.test('a body that trickles is cut off when the request time runs out', async () => {
    const { ms } = await rawRequest(server.port, (write) => {
      write('POST /dialog/oauth HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 1000\r\n\r\n');
      const drip = setInterval(() => { if (!write('a')) clearInterval(drip); }, 200);
      setTimeout(() => clearInterval(drip), 10000);
    }, 10000);
    assert.ok(ms < TIMEOUTS.requestTimeoutMs + 1500, `closed after ${ms} ms`);
  });

  await t.test('clients that give up on their posts are one line, without a stack', async () => {
    const before = server.log.lines.length;
    await Promise.all(Array.from({ length: 200 }, () => rawRequest(server.port, (write, socket) => {
      write('POST /dialog/oauth HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 1000\r\n\r\nform=');
      setTimeout(() => socket.destroy(), 50);
    }, 3000)));
    await sleep(200);
    // The request cut off above was the first given up on: the line for it covers these.
    const lines = server.log.lines.slice(before);
    assert.deepEqual(lines, []);
    const aborts = server.log.lines.filter((l) => /^warn \d+ requests? closed by clients/.test(l));
    assert.equal(aborts.length, 1, server.log.lines.join('\n'));
    assert.doesNotMatch(server.log.lines.join('\n'), /\n\s+at /);
    // The server still answers.
    assert.equal((await fetch(`${server.url}/health`)).status, 200);
  });
});
