'use strict';
// Match rules. Numbers follow the client's own simulation where it predicts: a bullet hit costs
// 5 health locally, so the server deducts the same and its "setHealth" confirms the prediction.

const DEFAULT_RULES = Object.freeze({
  duelHealth: 250,
  royaleHealth: 200,
  hitDamage: 5,
  // Charge regained per second by each weapon, and charge spent per shot.
  fireChargeRate: 0.2,
  bulletTax: 0.05,
  // Whole match length as shown by the client's timer (its 7 s introduction included).
  duelSeconds: 90,
  royaleSeconds: 180,
  // A match whose players have not all opened their arena by then starts without them.
  loadTimeoutSeconds: 20,
  royaleMinPlayers: 2,
  royaleMaxPlayers: 16,
  // Wait for more players once a BattleRoyale queue has its minimum.
  royaleWaitSeconds: 15,
  pickupIntervalSeconds: 12,
  obstacleIntervalSeconds: 30,
  maxObstacles: 8,
  duelArenaSize: 500,
  // A result counts on the leaderboards only for a match that ran at least this long (no real
  // fight ends sooner), and only this many matches a day of one group of players count.
  minCountedSeconds: 15,
  matchupsPerDay: 3,
  // With several game server processes, a player waiting this long in a line is paired with
  // players held by other processes; before that only with players held by the same one, so
  // that their match's traffic stays inside one process.
  pairAcrossMs: 1000,
});

// Character types by content theme, and the team each belongs to in the broadcast scores.
// Types come from pages: without a prototype, names like "constructor" are not types.
const CHARACTER_TEAMS = Object.freeze(Object.assign(Object.create(null), {
  tank: { theme: 'tanks', team: 'tanks' },
  soldier: { theme: 'tanks', team: 'soldiers' },
  miniche: { theme: 'tanks', team: 'soldiers' },
  burger: { theme: 'dedaduz', team: 'dedaduz' },
  doubleburger: { theme: 'dedaduz', team: 'dedaduz' },
  fries: { theme: 'dedaduz', team: 'fries' },
  doublefries: { theme: 'dedaduz', team: 'fries' },
  aBot: { theme: 'androids', team: 'aBots' },
  iBot: { theme: 'androids', team: 'iBots' },
  weBot: { theme: 'androids', team: 'weBots' },
}));

// The theme and team of a character type, or null for anything that is not one.
function characterInfo(type) {
  return typeof type === 'string' && Object.prototype.hasOwnProperty.call(CHARACTER_TEAMS, type)
    ? CHARACTER_TEAMS[type] : null;
}

const TEAM_KEYS = Object.freeze(['tanks', 'soldiers', 'dedaduz', 'fries', 'aBots', 'iBots', 'weBots']);
const CLIENT_IDS = Object.freeze(['tanks', 'dedaduz', 'androids']);
const MODES = Object.freeze(['1vs1', 'BattleRoyale']);

function makeRules(overrides = {}) {
  const rules = { ...DEFAULT_RULES };
  for (const [key, value] of Object.entries(overrides)) {
    if (!(key in DEFAULT_RULES)) throw new Error(`unknown rule ${key}`);
    if (typeof value !== 'number' || !Number.isFinite(value) || value < 0) {
      throw new Error(`rule ${key} must be a non-negative number`);
    }
    rules[key] = value;
  }
  return Object.freeze(rules);
}

function royaleArenaSize(playerCount) {
  return Math.min(1000, 500 + 50 * Math.max(0, playerCount - 2));
}

module.exports = { DEFAULT_RULES, CHARACTER_TEAMS, characterInfo, TEAM_KEYS, CLIENT_IDS, MODES, makeRules, royaleArenaSize };
