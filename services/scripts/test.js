'use strict';
// Runs the tests one file at a time (they start servers, Redis and PostgreSQL of their own) on
// any supported Node.js: 20 and newer have --test-concurrency, 18 gets one run per file.
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const dir = path.join(__dirname, '..', 'test');
const files = process.argv.slice(2).length > 0
  ? process.argv.slice(2)
  : fs.readdirSync(dir).filter((name) => name.endsWith('.test.js')).sort().map((name) => path.join(dir, name));
const major = Number(process.versions.node.split('.')[0]);
const runs = major >= 20 ? [['--test', '--test-concurrency=1', ...files]] : files.map((file) => ['--test', file]);
let failed = 0;
for (const args of runs) {
  const result = spawnSync(process.execPath, args, { stdio: 'inherit' });
  if (result.status !== 0) failed += 1;
}
process.exit(failed > 0 ? 1 : 0);
