'use strict';
// Where things go in an arena, in normalised coordinates (x and z in [-1, 1]).

// Close enough that the game's duel camera (at most 150 units away, centred a little towards
// the enemy) keeps both fighters in view: at the ends of the arena neither saw the other.
const DUEL_SPAWNS = [{ x: -0.35, z: 0 }, { x: 0.35, z: 0 }];
const DUEL_OBSTACLES = [{ x: 0, z: 0 }, { x: -0.3, z: -0.55 }, { x: 0.3, z: -0.55 }, { x: -0.3, z: 0.55 }, { x: 0.3, z: 0.55 }];
const ROYALE_OBSTACLES = [{ x: 0, z: 0 }, { x: -0.35, z: -0.35 }, { x: 0.35, z: -0.35 }, { x: -0.35, z: 0.35 }, { x: 0.35, z: 0.35 }];

// Start places spread over the arena: the two ends for a duel, a ring for more players.
function spawnPoints(mode, count) {
  if (mode === '1vs1' && count <= 2) return DUEL_SPAWNS.slice(0, count);
  const points = [];
  for (let i = 0; i < count; i++) {
    const angle = (2 * Math.PI * i) / count;
    points.push({ x: 0.75 * Math.cos(angle), z: 0.75 * Math.sin(angle) });
  }
  return points;
}

function initialObstacleSpots(mode) {
  return mode === '1vs1' ? DUEL_OBSTACLES : ROYALE_OBSTACLES;
}

function distance(a, b) {
  return Math.hypot(a.x - b.x, a.z - b.z);
}

// A random spot within `extent` that keeps `clearance` from every spot in `taken`, or null
// after a bounded number of tries.
function freeSpot(taken, extent, clearance, random = Math.random) {
  for (let attempt = 0; attempt < 50; attempt++) {
    const spot = { x: (random() * 2 - 1) * extent, z: (random() * 2 - 1) * extent };
    if (taken.every((t) => distance(t, spot) >= clearance)) return spot;
  }
  return null;
}

module.exports = { spawnPoints, initialObstacleSpots, freeSpot, distance };
