'use strict';
// Game updates for a page are gathered while the turn of the event loop that decided them
// runs, and go out together as one frame once it is over (setImmediate: after the turn's
// input, before the next wait for input), so no update waits longer than the turn that made
// it. Each update is encoded once however many pages get it.
//
// A frame is a socket.io event packet written straight to the connection: "update" with one
// update, "updates" with the list when there are several; the page queues each in order.

class Outbox {
  constructor() {
    this.waiting = new Map(); // socket → [encoded update, ...]
    this.scheduled = false;
    this.flush = this.flush.bind(this);
  }

  // `encoded` is the JSON text of one update.
  add(socket, encoded) {
    const list = this.waiting.get(socket);
    if (list) list.push(encoded);
    else this.waiting.set(socket, [encoded]);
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
      socket.conn.write(list.length === 1 ? `2["update",${list[0]}]` : `2["updates",[${list.join(',')}]]`);
    }
  }
}

// One per process: every page's updates of a turn leave together.
const outbox = new Outbox();

module.exports = { Outbox, outbox };
