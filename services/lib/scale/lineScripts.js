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
// Answers { remaining ms of a wait or -1, entries popped... }: a whole number of full matches
// of `most` players each, or the players of one smaller match.
const TAKE = `
local line, deadlineKey = KEYS[1], KEYS[2]
local most, fewest, wait, prefix = tonumber(ARGV[1]), tonumber(ARGV[2]), tonumber(ARGV[3]), ARGV[4]
local caller, across = ARGV[5], tonumber(ARGV[6])
local t = redis.call('TIME')
local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
-- One look at the line, one liveness check per process: a long line (thousands joining at
-- once) costs one pass, not one pass for each entry removed.
local entries = redis.call('LRANGE', line, 0, -1)
local alive, live, own, removed = {}, {}, {}, false
for _, entry in ipairs(entries) do
  local ok, e = pcall(cjson.decode, entry)
  local p = ok and type(e) == 'table' and type(e.p) == 'string' and e.p or nil
  if p and alive[p] == nil then alive[p] = redis.call('EXISTS', prefix .. p) == 1 end
  if p and alive[p] then
    local item = { text = entry, p = p, a = tonumber(e.a) or 0 }
    live[#live + 1] = item
    if p == caller then own[#own + 1] = item end
  else
    removed = true
  end
end
-- Writes the line back without the entries taken (and those of dead processes), in order.
local function rewrite(takenSet)
  local keep = {}
  for _, item in ipairs(live) do
    if not takenSet[item.text] then keep[#keep + 1] = item.text end
  end
  redis.call('DEL', line)
  for i = 1, #keep, 1000 do
    redis.call('RPUSH', line, unpack(keep, i, math.min(i + 999, #keep)))
  end
end
local function take(list, count)
  local taken, set = { -1 }, {}
  for i = 1, count do
    taken[#taken + 1] = list[i].text
    set[list[i].text] = true
  end
  rewrite(set)
  return taken
end
local function answer(reply)
  if removed then rewrite({}) end
  return reply
end
-- Every full set of the asking process's own players at once.
if #own >= most then
  local sets = math.floor(#own / most)
  if #live - sets * most < fewest then redis.call('DEL', deadlineKey) end
  return take(own, sets * most)
end
if #live < fewest then
  redis.call('DEL', deadlineKey)
  return answer({ -1 })
end
if wait <= 0 then
  local age = now - live[1].a
  if age < across then return answer({ across - age }) end
  -- The first of the line, with a player of its own process when one waits.
  local partner = live[2]
  for i = 2, #live do
    if live[i].p == live[1].p then partner = live[i] break end
  end
  -- The process of the later of the two owns the match (as when it pops a pair on joining);
  -- any process does once they waited twice as long (that process may be stuck).
  if partner.p ~= caller and age < 2 * across then return answer({ 2 * across - age }) end
  return take({ live[1], partner }, 2)
end
local deadline = tonumber(redis.call('GET', deadlineKey))
if not deadline then
  deadline = now + wait
  redis.call('SET', deadlineKey, deadline, 'PX', wait + 60000)
end
if now < deadline then
  return answer({ deadline - now })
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
