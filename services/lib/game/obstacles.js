'use strict';
// Level obstacles the server places. "barbedwire" ships with the game; the others exist only on
// the model server, which the game downloads them from the first time it meets them.
const fs = require('node:fs');
const path = require('node:path');

const CATALOGUE = Object.freeze([
  { obj: 'barbedwire.obj', tex: 'barbedwire_diffuse.png', width: 30, packaged: true },
  { obj: 'crate.obj', tex: 'crate_diffuse.png', width: 30 },
  { obj: 'barrel.obj', tex: 'barrel_diffuse.png', width: 24 },
  { obj: 'rock.obj', tex: 'rock_diffuse.png', width: 36 },
  { obj: 'wallblock.obj', tex: 'wallblock_diffuse.png', width: 40 },
]);

// The obstacles whose files the game can get: packaged ones, and served ones whose mesh and
// texture are both in the model directory.
function availableObstacles(modelDir) {
  return CATALOGUE.filter((o) => o.packaged ||
    (fs.existsSync(path.join(modelDir, o.obj)) && fs.existsSync(path.join(modelDir, o.tex))));
}

function missingServedFiles(modelDir) {
  const missing = [];
  for (const o of CATALOGUE) {
    if (o.packaged) continue;
    for (const file of [o.obj, o.tex]) if (!fs.existsSync(path.join(modelDir, file))) missing.push(file);
  }
  return missing;
}

module.exports = { CATALOGUE, availableObstacles, missingServedFiles };
