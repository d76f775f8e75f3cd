'use strict';
// socket.io's packet parser, with a short road for what pages send nearly all the time: an
// event on the main namespace without an acknowledgement, `2["name",...]`. It reads exactly
// what socket.io's own decoder reads and refuses what that refuses (the connection is closed
// on an invalid payload); every other packet (connect, acknowledgements, binary) takes socket.io's
// own way. Encoding is socket.io's.
// The very parser socket.io itself loads.
const parser = require(require.resolve('socket.io-parser', { paths: [require.resolve('socket.io')] }));

const EVENT = parser.PacketType.EVENT;
const TWO = 0x32; // '2', an event
const BRACKET = 0x5b; // '[', its arguments follow at once: no namespace, no acknowledgement id
// Names socket.io keeps for itself, which a page may not send as events.
const RESERVED = new Set(['connect', 'connect_error', 'disconnect', 'disconnecting', 'newListener', 'removeListener']);

// The arguments of `text` when it is such an event packet with a payload socket.io takes;
// null for anything else (another kind of packet, or one socket.io refuses).
function plainEvent(text) {
  if (text.charCodeAt(0) !== TWO || text.charCodeAt(1) !== BRACKET) return null;
  let data;
  try {
    data = JSON.parse(text.slice(1));
  } catch {
    return null;
  }
  if (!Array.isArray(data) || !(typeof data[0] === 'number' || (typeof data[0] === 'string' && !RESERVED.has(data[0])))) {
    return null;
  }
  return data;
}

class Decoder extends parser.Decoder {
  add(obj) {
    const data = typeof obj === 'string' && !this.reconstructor ? plainEvent(obj) : null;
    // socket.io's own decoder takes every other packet, and refuses what it refuses.
    if (data === null) super.add(obj);
    else this.emitReserved('decoded', { type: EVENT, nsp: '/', data });
  }
}

module.exports = { Encoder: parser.Encoder, Decoder, PacketType: parser.PacketType, protocol: parser.protocol, plainEvent };
