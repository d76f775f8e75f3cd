// Lua scripts that run the waiting lines inside Redis, so that a decision about a line is one
// atomic step whichever process asks. An entry is the JSON text of { u: userID, c: connection,
// p: process, t: character type, a: when it joined (ms), n: nonce }; entries of processes whose
// heartbeat key is gone are dropped, so a dead process never leaves ghosts to be paired with.
//
// A match is made of players held by the asking process when it has enough of them, so that
// the match's traffic stays inside that process; players of several processes are paired only
// once the first of the line has waited `across` ms (a duel), or when a BattleRoyale's wait
// is over.
//
// KEYS[1] the line (a list), KEYS[2] the line's start deadline (milliseconds of Redis time).
// ARGV: most players per match, fewest to start, wait in ms once the fewest are there (0 starts
// a duel), prefix of the heartbeat keys, the asking process, `across`.
// Answers { remaining ms of a wait or -1, entries popped for a new match... }.
const TAKE = `
local line, deadlineKey = KEYS[1], KEYS[2]
local most, fewest, wait, prefix = tonumber(ARGV[1]), tonumber(ARGV[2]), tonumber(ARGV[3]), ARGV[4]
local caller, across = ARGV[5], tonumber(ARGV[6])
local t = redis.call('TIME')
local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
local live, own = {}, {}
for _, entry in ipairs(redis.call('LRANGE', line, 0, -1)) do
  local ok, e = pcall(cjson.decode, entry)
  if ok and type(e) == 'table' and type(e.p) == 'string' and redis.call('EXISTS', prefix .. e.p) == 1 then
    local item = { text = entry, p = e.p, a = tonumber(e.a) or 0 }
    live[#live + 1] = item
    if e.p == caller then own[#own + 1] = item end
  else
    redis.call('LREM', line, 1, entry)
  end
end
local function take(list, count)
  local taken = { -1 }
  for i = 1, count do
    redis.call('LREM', line, 1, list[i].text)
    taken[#taken + 1] = list[i].text
  end
  return taken
end
if #own >= most then
  if #live - most < fewest then redis.call('DEL', deadlineKey) end
  return take(own, most)
end
if #live < fewest then
  redis.call('DEL', deadlineKey)
  return { -1 }
end
if wait <= 0 then
  local age = now - live[1].a
  if age < across then return { across - age } end
  -- The first of the line, with a player of its own process when one waits.
  local partner = live[2]
  for i = 2, #live do
    if live[i].p == live[1].p then partner = live[i] break end
  end
  -- The process of the later of the two owns the match (as when it pops a pair on joining);
  -- any process does once they waited twice as long (that process may be stuck).
  if partner.p ~= caller and age < 2 * across then return { 2 * across - age } end
  return take({ live[1], partner }, 2)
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
-- The asking process's own players first, then the others in their order.
local chosen = {}
for _, item in ipairs(own) do chosen[#chosen + 1] = item end
for _, item in ipairs(live) do
  if item.p ~= caller then chosen[#chosen + 1] = item end
end
return take(chosen, math.min(#chosen, most))
`;

// The line as it stands, without changing it: { remaining ms of the wait or -1, entries... }.
// ARGV[1]: `across` for a duel line (the wait before players of several processes are
// paired), empty for a BattleRoyale line.
const PEEK = `
local t = redis.call('TIME')
local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
local deadline = tonumber(redis.call('GET', KEYS[2]))
local remaining = -1
if deadline then remaining = math.max(0, deadline - now) end
local answer = redis.call('LRANGE', KEYS[1], 0, -1)
if ARGV[1] ~= '' and #answer >= 2 then
  local ok, e = pcall(cjson.decode, answer[1])
  if ok and type(e) == 'table' then remaining = math.max(0, tonumber(ARGV[1]) - (now - (tonumber(e.a) or 0))) end
end
table.insert(answer, 1, remaining)
return answer
`;

module.exports = { TAKE, PEEK };
