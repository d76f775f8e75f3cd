'use strict';
// A token bucket per connection. Events beyond the rate are dropped; a connection that keeps
// sending far beyond it is flooding and is told to go.

class RateLimiter {
  constructor({ perSecond, burst, floodLimit }, now = () => Date.now()) {
    this.perSecond = perSecond;
    this.burst = burst;
    this.floodLimit = floodLimit;
    this.now = now;
    this.tokens = burst;
    this.overflow = 0;
    this.last = now();
  }

  // 'ok', 'drop' or 'flood'.
  take() {
    const t = this.now();
    const refill = ((t - this.last) / 1000) * this.perSecond;
    this.last = t;
    this.tokens = Math.min(this.burst, this.tokens + refill);
    this.overflow = Math.max(0, this.overflow - refill);
    if (this.tokens >= 1) {
      this.tokens -= 1;
      return 'ok';
    }
    this.overflow += 1;
    return this.overflow > this.floodLimit ? 'flood' : 'drop';
  }
}

module.exports = { RateLimiter };
