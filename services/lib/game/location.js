'use strict';
// Locations travel as "x,y,z" with x and z normalised to the arena's half extents.

const MAX_HEIGHT = 200;

function clamp(value, low, high) {
  return Math.min(high, Math.max(low, value));
}

function formatLocation(x, y, z) {
  return `${x.toFixed(4)},${y.toFixed(4)},${z.toFixed(4)}`;
}

// Three numbers, each with the white space String.trim would take off around it (\s is that
// same set), in one match.
const NUMBER = '\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)\\s*';
const LOCATION = new RegExp(`^${NUMBER},${NUMBER},${NUMBER}$`);

// A cleaned location text, or null when the text is not three finite numbers. x and z are
// clamped into the arena, y into a plausible height.
function parseLocation(text) {
  if (typeof text !== 'string') return null;
  const parts = LOCATION.exec(text);
  if (parts === null) return null;
  const x = Number(parts[1]);
  const y = Number(parts[2]);
  const z = Number(parts[3]);
  // A long run of digits or a large exponent is beyond every double.
  if (!Number.isFinite(x) || !Number.isFinite(y) || !Number.isFinite(z)) return null;
  return {
    x: clamp(x, -1, 1),
    y: clamp(y, -MAX_HEIGHT, MAX_HEIGHT),
    z: clamp(z, -1, 1),
  };
}

module.exports = { formatLocation, parseLocation };
