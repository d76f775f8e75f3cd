'use strict';
// Waiting with a bound, for shutdown: a stop must not hang on a client or server that does not
// answer.

// Resolves to true when `work` settles (fulfilled or rejected) within `ms`, else to false.
function within(work, ms) {
  let timer;
  const late = new Promise((resolve) => { timer = setTimeout(() => resolve(false), ms); });
  const done = Promise.resolve(work).then(() => true, () => true);
  return Promise.race([done, late]).finally(() => clearTimeout(timer));
}

module.exports = { within };
