'use strict';
// Clients that close their connection before sending their whole request: an ordinary event on
// the internet, and one a client can repeat as fast as it likes, so it is logged as one line a
// minute with the count, never with a stack.
const INTERVAL_MS = 60 * 1000;

class ClientAborts {
  constructor(log, intervalMs = INTERVAL_MS) {
    this.log = log;
    this.intervalMs = intervalMs;
    this.count = 0;
    this.lastLine = -Infinity;
  }

  note() {
    this.count += 1;
    const now = Date.now();
    if (now - this.lastLine < this.intervalMs) return;
    this.log.warn(`${this.count} request${this.count === 1 ? '' : 's'} closed by clients before they were sent whole`);
    this.lastLine = now;
    this.count = 0;
  }
}

module.exports = { ClientAborts };
