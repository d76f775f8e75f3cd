'use strict';
// Runs in the password hasher's own thread: scrypt here, synchronously, one at a time, so that
// hashing never takes the threads file reads and other work share.
const crypto = require('node:crypto');
const { parentPort } = require('node:worker_threads');

parentPort.on('message', ({ id, password, salt, keyLength }) => {
  try {
    parentPort.postMessage({ id, key: crypto.scryptSync(password, Buffer.from(salt), keyLength) });
  } catch (err) {
    parentPort.postMessage({ id, error: String(err && err.message ? err.message : err) });
  }
});
