'use strict';
// The reference the game server's relaying is measured against: a bare WebSocket server on the
// `ws` package that pairs connections in the order they arrive and relays each walk order to
// the other one of the pair, as the update the game server would send for it. It reads every
// message (JSON) and writes the update (JSON), one frame per message, and nothing else.
//
//   node bench/wsRelay.js      prints "listening <port>" once it serves on a free port
const { WebSocketServer } = require('ws');

const server = new WebSocketServer({ host: '127.0.0.1', port: 0, maxPayload: 8 * 1024 });
let waiting = null;
let next = 1;

server.on('connection', (ws) => {
  ws.id = String(next++);
  if (waiting && waiting.readyState === waiting.OPEN) {
    ws.peer = waiting;
    waiting.peer = ws;
    waiting = null;
  } else {
    waiting = ws;
  }
  ws.send(JSON.stringify({ welcome: ws.id }));
  ws.on('message', (bytes) => {
    let message;
    try {
      message = JSON.parse(bytes);
    } catch {
      return;
    }
    if (!Array.isArray(message) || message[0] !== 'gotoLocation' || typeof message[1] !== 'string') return;
    if (ws.peer && ws.peer.readyState === ws.OPEN) {
      ws.peer.send(JSON.stringify({ gotoLocation: ws.id, location: message[1] }));
    }
  });
});

server.on('listening', () => console.log(`listening ${server.address().port}`));
process.on('SIGTERM', () => server.close(() => process.exit(0)));
