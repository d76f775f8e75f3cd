'use strict';
// The model server: level files (OBJ meshes and their textures) by plain file name. Only names
// of files directly inside the model directory are served; anything else is a 404.
const fs = require('node:fs');
const path = require('node:path');
const { send, notFound } = require('./respond');

const FILE_NAME = /^[A-Za-z0-9_][A-Za-z0-9_.-]{0,127}$/;
const MAX_FILE_BYTES = 16 * 1024 * 1024;
const TYPES = {
  '.obj': 'text/plain; charset=utf-8',
  '.mtl': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
};

function isSafeName(name) {
  return typeof name === 'string' && FILE_NAME.test(name) && !name.includes('..');
}

function modelFilePath(modelDir, name) {
  return isSafeName(name) ? path.join(modelDir, name) : null;
}

function modelRoute(config) {
  return async (req, res, url) => {
    const file = modelFilePath(config.modelDir, url.searchParams.get('file'));
    if (!file) return notFound(res);
    let data;
    try {
      // lstat: a symbolic link could point outside the directory.
      const stat = await fs.promises.lstat(file);
      if (!stat.isFile() || stat.size > MAX_FILE_BYTES) return notFound(res);
      data = await fs.promises.readFile(file);
    } catch {
      return notFound(res);
    }
    const type = TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream';
    send(res, 200, type, data, { 'Cache-Control': 'public, max-age=3600' });
  };
}

module.exports = { modelRoute, modelFilePath, isSafeName };
