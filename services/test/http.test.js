'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startServices, removeDir, FIXTURE_MODELS } = require('./helpers/services');

async function get(url, options) {
  const res = await fetch(url, { redirect: 'manual', ...options });
  return { status: res.status, type: res.headers.get('content-type') || '', body: Buffer.from(await res.arrayBuffer()) };
}

test('lobby, backend, page and model server', async (t) => {
  // A model directory with a link that points out of it.
  const modelDir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvelin-models-'));
  for (const name of fs.readdirSync(FIXTURE_MODELS)) fs.copyFileSync(path.join(FIXTURE_MODELS, name), path.join(modelDir, name));
  fs.writeFileSync(path.join(path.dirname(modelDir), 'korvelin-secret.txt'), 'secret');
  fs.symlinkSync(path.join(path.dirname(modelDir), 'korvelin-secret.txt'), path.join(modelDir, 'link.obj'));
  fs.mkdirSync(path.join(modelDir, 'sub.obj'));
  const server = await startServices({ modelDir, defaultCountry: 'se' });
  t.after(async () => {
    await server.stop();
    removeDir(server.dataDir);
    removeDir(modelDir);
    fs.rmSync(path.join(path.dirname(modelDir), 'korvelin-secret.txt'), { force: true });
  });
  const base = server.url;

  await t.test('the lobby names this game server', async () => {
    const reply = await get(`${base}/backend/lobby.php?list&client=tanks`);
    assert.equal(reply.status, 200);
    assert.equal(reply.body.toString(), `127.0.0.1:${server.port}`);
    assert.equal((await get(`${base}/backend/lobby.php?list&client=nobody`)).status, 404);
    assert.equal((await get(`${base}/health`)).body.toString(), 'ok');
  });

  await t.test('the backend answers the country, pictures and login posts', async () => {
    const geo = JSON.parse((await get(`${base}/backend/mapper.php?ip`)).body);
    assert.deepEqual([geo.statusCode, geo.countryCode], ['OK', 'SE']);
    const picture = await get(`${base}/backend/facebook.php?profilethumb=100012345678901&token=abc`);
    assert.equal(picture.status, 200);
    assert.equal(picture.type, 'image/jpg');
    assert.deepEqual([...picture.body.subarray(0, 3)], [0xff, 0xd8, 0xff]);
    assert.equal((await get(`${base}/backend/facebook.php?profilethumb=${encodeURIComponent('../x')}`)).status, 404);
    assert.equal((await get(`${base}/backend/facebook.php?post&client=tanks&token=abc`)).status, 200);
  });

  await t.test('the page loads its scripts', async () => {
    const page = await get(`${base}/app.html`);
    assert.match(page.type, /text\/html/);
    assert.match(page.body.toString(), /src="\/js\/socket\.io\.min\.js"/);
    const bundle = await get(`${base}/js/socket.io.min.js`);
    assert.match(bundle.body.toString(), /Socket\.IO v4\.8\.4/);
    assert.match((await get(`${base}/js/app.js`)).body.toString(), /function pollNativeAppUpdates/);
  });

  await t.test('the model server serves only plain files of its directory', async () => {
    const obj = await get(`${base}/projects/Zerrin/?file=crate.obj`);
    assert.equal(obj.status, 200);
    assert.deepEqual(obj.body, fs.readFileSync(path.join(FIXTURE_MODELS, 'crate.obj')));
    const png = await get(`${base}/projects/Zerrin/?file=crate_diffuse.png`);
    assert.equal(png.type, 'image/png');
    for (const name of ['missing.obj', '../package.json', '..%2Fpackage.json', '%2Fetc%2Fpasswd', '', '.hidden',
      'link.obj', 'sub.obj', 'crate.obj%00.png', 'a/b.obj']) {
      assert.equal((await get(`${base}/projects/Zerrin/?file=${name}`)).status, 404, name);
    }
    assert.equal((await get(`${base}/projects/Zerrin/`)).status, 404);
  });

  await t.test('unknown paths and methods are refused', async () => {
    assert.equal((await get(`${base}/../../etc/passwd`)).status, 404);
    assert.equal((await get(`${base}/app.html`, { method: 'POST' })).status, 405);
  });
});
