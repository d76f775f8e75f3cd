'use strict';
// Events of a page on a WebSocket connection go from the transport straight to the game
// server's check, one tick later as socket.io would deliver them, instead of through
// engine.io's and socket.io's packet layers (two emitters, the namespace's packet handling,
// its middleware runner): every walk order of every player takes this road. Whatever is not a
// plain event packet of the main namespace that socket.io would take (heartbeats, connect and
// disconnect packets, acknowledgements, binary packets, payloads socket.io refuses) keeps
// socket.io's own way, so it is refused or handled as before. engine.io's one piece of work on
// every packet, renewing the wait for an answer to its heartbeat, is done here too.
const { plainEvent } = require('./eventParser');

const WEBSOCKET = 'websocket';

// socket: the socket.io socket of the main namespace; check(packet): what its middleware does
// with [eventName, ...args].
function receiveDirectly(socket, check) {
  const conn = socket.conn;
  const hook = (transport) => {
    if (transport.name !== WEBSOCKET || Object.prototype.hasOwnProperty.call(transport, 'onPacket')) return;
    const own = Object.getPrototypeOf(transport).onPacket;
    transport.onPacket = function onPacket(packet) {
      const args = conn.transport === this && conn.readyState === 'open' && socket.connected &&
        packet.type === 'message' && typeof packet.data === 'string' ? plainEvent(packet.data) : null;
      if (args === null) {
        own.call(this, packet);
        return;
      }
      // Read defensively: these are engine.io's own fields, and a version without them must
      // not throw on every walk order (its heartbeat answers still keep the connection).
      const timer = conn.pingTimeoutTimer;
      if (conn.protocol !== 3 && timer && typeof timer.refresh === 'function' && !conn.hasRefreshedPingTimeout) {
        timer.refresh();
        conn.hasRefreshedPingTimeout = true;
      }
      process.nextTick(check, args);
    };
  };
  hook(conn.transport);
  conn.on('upgrade', hook);
}

module.exports = { receiveDirectly };
