'use strict';
// What the game server, the per-address limits and the stores report as they work. Each takes
// an observer (a plain object with some of these functions) at construction; what it leaves
// out is ignored, so nothing has to listen. lib/metrics.js turns the reports into metrics.
const NO_OBSERVER = Object.freeze({
  // An event from a page, before any check: (name), which may be anything a page sent.
  eventReceived() {},
  // An event that passed the rate limits and checks, as its handler runs: (name).
  eventAccepted() {},
  // One game update sent to `pages` pages; `relayed` when it is a move or shot of another
  // player passed on: (pages, relayed).
  updatesSent() {},
  // A connection refused or an event dropped by a per-address limit:
  // ('connections_per_address' | 'events_per_address').
  refused() {},
  // A store call finished: (store, operation, 'ok' | 'error', seconds).
  storeCall() {},
});

function observerOf(partial = {}) {
  return { ...NO_OBSERVER, ...partial };
}

module.exports = { observerOf, NO_OBSERVER };
