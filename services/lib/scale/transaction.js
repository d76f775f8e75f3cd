'use strict';
// ioredis resolves a MULTI's EXEC with [error, result] for each command, even when some of
// them failed as they ran (the others stay applied), and with null when a WATCHed key changed.
// Either is a failed call here, so that callers handle it as they handle any Redis error.

// Runs `multi` (a chain from client.multi()); resolves to the commands' results.
async function commit(multi) {
  const replies = await multi.exec();
  if (replies === null) throw new Error('redis transaction aborted: a watched key changed');
  const failed = replies.find(([err]) => err);
  if (failed) throw failed[0];
  return replies.map(([, result]) => result);
}

module.exports = { commit };
