'use strict';
// Locations travel as "x,y,z" with x and z normalised to the arena's half extents.

const MAX_HEIGHT = 200;

function clamp(value, low, high) {
  return Math.min(high, Math.max(low, value));
}

function formatLocation(x, y, z) {
  return `${x.toFixed(4)},${y.toFixed(4)},${z.toFixed(4)}`;
}

// A cleaned location text, or null when the text is not three finite numbers. x and z are
// clamped into the arena, y into a plausible height.
function parseLocation(text) {
  if (typeof text !== 'string') return null;
  const parts = text.split(',');
  if (parts.length !== 3) return null;
  const values = [];
  for (const part of parts) {
    const trimmed = part.trim();
    if (!/^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(trimmed)) return null;
    const value = Number(trimmed);
    if (!Number.isFinite(value)) return null;
    values.push(value);
  }
  return {
    x: clamp(values[0], -1, 1),
    y: clamp(values[1], -MAX_HEIGHT, MAX_HEIGHT),
    z: clamp(values[2], -1, 1),
  };
}

module.exports = { formatLocation, parseLocation };
