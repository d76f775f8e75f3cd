'use strict';
// Profile pictures for the stand-in sign-in service: a symmetric 5×5 pattern in a colour drawn
// from the id, so every player keeps a recognisable face. Encoded as JPEG, as the game expects.
const crypto = require('node:crypto');
const jpeg = require('jpeg-js');

const SIZE = 100;
const CELL = 16;
const MARGIN = (SIZE - 5 * CELL) / 2;
const CACHE_LIMIT = 256;
const cache = new Map();

function colourOf(hash) {
  // Hue from the hash; fixed saturation and lightness keep every face readable.
  const hue = ((hash[0] << 8) | hash[1]) % 360;
  const s = 0.55;
  const l = 0.5;
  const c = (1 - Math.abs(2 * l - 1)) * s;
  const x = c * (1 - Math.abs(((hue / 60) % 2) - 1));
  const m = l - c / 2;
  const [r, g, b] = hue < 60 ? [c, x, 0] : hue < 120 ? [x, c, 0] : hue < 180 ? [0, c, x]
    : hue < 240 ? [0, x, c] : hue < 300 ? [x, 0, c] : [c, 0, x];
  return [r, g, b].map((v) => Math.round((v + m) * 255));
}

function render(id) {
  const hash = crypto.createHash('sha256').update(id).digest();
  const fg = colourOf(hash);
  const bg = [240, 240, 240];
  const data = Buffer.alloc(SIZE * SIZE * 4);
  for (let py = 0; py < SIZE; py++) {
    for (let px = 0; px < SIZE; px++) {
      const cx = Math.floor((px - MARGIN) / CELL);
      const cy = Math.floor((py - MARGIN) / CELL);
      let on = false;
      if (cx >= 0 && cx < 5 && cy >= 0 && cy < 5) {
        const column = cx < 3 ? cx : 4 - cx; // mirrored left to right
        on = ((hash[2 + cy] >> column) & 1) === 1;
      }
      const colour = on ? fg : bg;
      const i = (py * SIZE + px) * 4;
      data[i] = colour[0];
      data[i + 1] = colour[1];
      data[i + 2] = colour[2];
      data[i + 3] = 255;
    }
  }
  return jpeg.encode({ data, width: SIZE, height: SIZE }, 85).data;
}

function identiconJpeg(id) {
  let image = cache.get(id);
  if (!image) {
    image = render(id);
    if (cache.size >= CACHE_LIMIT) cache.delete(cache.keys().next().value);
    cache.set(id, image);
  }
  return image;
}

module.exports = { identiconJpeg };
