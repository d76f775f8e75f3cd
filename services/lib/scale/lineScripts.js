'use strict';
// Lua scripts that run the waiting lines inside Redis, so that a decision about a line is one
// atomic step whichever process asks. An entry is the JSON text of { u: userID, c: connection,
// p: process, t: character type, n: nonce }; entries of processes whose heartbeat key is gone
// are dropped, so a dead process never leaves ghosts to be paired with.
//
// KEYS[1] the line (a list), KEYS[2] the line's start deadline (milliseconds of Redis time).
// ARGV: most players per match, fewest to start, wait in ms once the fewest are there (0 starts
// at once), prefix of the heartbeat keys.
// Answers { remaining ms of the wait or -1, entries popped for a new match... }.
const TAKE = `
local line, deadlineKey = KEYS[1], KEYS[2]
local most, fewest, wait, prefix = tonumber(ARGV[1]), tonumber(ARGV[2]), tonumber(ARGV[3]), ARGV[4]
local t = redis.call('TIME')
local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
local live = {}
for _, entry in ipairs(redis.call('LRANGE', line, 0, -1)) do
  local ok, e = pcall(cjson.decode, entry)
  if ok and type(e) == 'table' and e.p and redis.call('EXISTS', prefix .. e.p) == 1 then
    live[#live + 1] = entry
  else
    redis.call('LREM', line, 1, entry)
  end
end
local function take(count)
  local taken = {}
  for i = 1, count do
    redis.call('LREM', line, 1, live[i])
    taken[#taken + 1] = live[i]
  end
  return taken
end
if #live >= most then
  redis.call('DEL', deadlineKey)
  local taken = take(most)
  table.insert(taken, 1, -1)
  return taken
end
if #live < fewest then
  redis.call('DEL', deadlineKey)
  return { -1 }
end
if wait <= 0 then
  local taken = take(#live)
  table.insert(taken, 1, -1)
  return taken
end
local deadline = tonumber(redis.call('GET', deadlineKey))
if not deadline then
  deadline = now + wait
  redis.call('SET', deadlineKey, deadline, 'PX', wait + 60000)
end
if now < deadline then
  return { deadline - now }
end
redis.call('DEL', deadlineKey)
local taken = take(#live)
table.insert(taken, 1, -1)
return taken
`;

// The line as it stands, without changing it: { remaining ms of the wait or -1, entries... }.
const PEEK = `
local t = redis.call('TIME')
local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
local deadline = tonumber(redis.call('GET', KEYS[2]))
local remaining = -1
if deadline then remaining = math.max(0, deadline - now) end
local answer = redis.call('LRANGE', KEYS[1], 0, -1)
table.insert(answer, 1, remaining)
return answer
`;

module.exports = { TAKE, PEEK };
