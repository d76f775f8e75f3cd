'use strict';
// Game updates for a page are gathered while the turn of the event loop that decided them
// runs, and go out together as one frame once it is over (setImmediate: after the turn's
// input, before the next wait for input), so no update waits longer than the turn that made
// it.
//
// A frame is a socket.io event packet: "update" with one update, "updates" with the list when
// there are several; the page queues each in order. On a WebSocket connection the whole
// WebSocket frame is built here in one buffer and written in one go; a lone update going to
// several pages (a match's news, a broadcast) is encoded and framed once for all of them.
const { textFrame } = require('./textFrame');

// engine.io's type of a message packet, which precedes socket.io's packet on the wire.
const MESSAGE = '4';
const WS_OPEN = 1;

// One update's JSON text, and its frame as a page's only update of a turn once one was built.
class EncodedUpdate {
  constructor(text) {
    this.text = text;
    this.packet = null;
    this.frame = null;
  }

  alone() {
    if (this.packet === null) this.packet = `2["update",${this.text}]`;
    return this.packet;
  }

  aloneFrame() {
    if (this.frame === null) this.frame = textFrame(MESSAGE + this.alone());
    return this.frame;
  }
}

// Writes socket.io packet `packet` to the page. `frame` is its WebSocket frame, when built.
// engine.io holds its own packets while a write of its is under way, and sends them once it
// is done: this frame then joins them, in order; otherwise it goes straight to the
// connection, as engine.io itself writes a frame built beforehand.
function write(socket, packet, frame) {
  const conn = socket.conn;
  const transport = conn.transport;
  if (transport.name !== 'websocket') {
    conn.write(packet);
    return;
  }
  const built = frame || textFrame(MESSAGE + packet);
  const ws = transport.socket;
  if (transport.writable && conn.writeBuffer.length === 0 && ws.readyState === WS_OPEN) {
    ws._sender.sendFrame([built]);
  } else {
    conn.write(packet, { wsPreEncodedFrame: [built] });
  }
}

class Outbox {
  constructor() {
    this.waiting = new Map(); // socket → [EncodedUpdate, ...]
    this.scheduled = false;
    this.flush = this.flush.bind(this);
  }

  add(socket, update) {
    const list = this.waiting.get(socket);
    if (list) list.push(update);
    else this.waiting.set(socket, [update]);
    if (!this.scheduled) {
      this.scheduled = true;
      setImmediate(this.flush);
    }
  }

  flush() {
    this.scheduled = false;
    const waiting = this.waiting;
    this.waiting = new Map();
    for (const [socket, list] of waiting) {
      if (!socket.connected) continue;
      if (list.length === 1) {
        const update = list[0];
        write(socket, update.alone(), socket.conn.transport.name === 'websocket' ? update.aloneFrame() : null);
      } else {
        write(socket, `2["updates",[${list.map((u) => u.text).join(',')}]]`, null);
      }
    }
  }
}

// One per process: every page's updates of a turn leave together.
const outbox = new Outbox();

module.exports = { Outbox, outbox, EncodedUpdate };
