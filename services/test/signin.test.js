'use strict';
const test = require('node:test');
const http = require('node:http');
const crypto = require('node:crypto');
const assert = require('node:assert/strict');
const { startServices, removeDir } = require('./helpers/services');
const { ScriptedPlayer } = require('./helpers/player');
const { PasswordHasher } = require('../lib/store/PasswordHasher');

const STATE = 'st4te-Of-the-client';

function dialogURL(base, { state = STATE, redirect = `${base}/connect/login_success.html` } = {}) {
  return `${base}/dialog/oauth?client_id=123456789012345&redirect_uri=${redirect}` +
    `&type=user_agent&display=popup&scope=user_photos,publish_stream,${state === null ? '' : `&state=${state}`}`;
}

async function openForm(base, options) {
  const res = await fetch(dialogURL(base, options));
  const html = await res.text();
  const form = /name="form" value="([^"]+)"/.exec(html);
  return { status: res.status, html, formID: form ? form[1] : null };
}

async function submit(base, fields) {
  const res = await fetch(`${base}/dialog/oauth`, {
    method: 'POST',
    redirect: 'manual',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams(fields).toString(),
  });
  return { status: res.status, location: res.headers.get('location'), html: await res.text() };
}

async function signIn(base, email, pass) {
  const { formID } = await openForm(base);
  return submit(base, { form: formID, email, pass, login: '1' });
}

function tokenOf(location) {
  return /#access_token=([^&]+)/.exec(location)[1];
}

test('the sign-in dialog issues tokens the profile API accepts', async (t) => {
  const server = await startServices();
  const base = server.url;
  t.after(async () => {
    await server.stop();
    removeDir(server.dataDir);
  });

  await t.test('signing in redirects with the token and the caller\'s state', async () => {
    const opened = await fetch(dialogURL(base), { redirect: 'manual' });
    assert.equal(opened.status, 302);
    assert.ok(!opened.headers.get('location').includes('login_success'), 'the form page does not name the redirect');
    const form = await openForm(base);
    assert.match(form.html, /<input type="email" id="email"/);
    assert.match(form.html, /<input type="password" id="pass"/);
    const reply = await submit(base, { form: form.formID, email: 'Ada.Lovelace@example.org', pass: "it's \\ secret", login: '1' });
    assert.equal(reply.status, 302);
    assert.match(reply.location, new RegExp(`^${base}/connect/login_success\\.html#access_token=[A-Za-z0-9_-]{43}&expires_in=\\d+&state=${STATE}$`));
    const token = tokenOf(reply.location);

    const me = await (await fetch(`${base}/me?access_token=${token}`)).json();
    assert.equal(me.name, 'Ada Lovelace');
    assert.match(me.id, /^\d{15}$/);
    assert.deepEqual(await (await fetch(`${base}/${me.id}?access_token=${token}`)).json(), me);
    const success = await fetch(`${base}/connect/login_success.html`);
    assert.match(success.headers.get('content-type'), /html/);

    // The same account signs in again with its password, and only with it.
    const again = await signIn(base, 'ada.lovelace@example.org', "it's \\ secret");
    const other = await (await fetch(`${base}/me?access_token=${tokenOf(again.location)}`)).json();
    assert.equal(other.id, me.id);
    const wrong = await signIn(base, 'ada.lovelace@example.org', 'guess');
    assert.equal(wrong.status, 200);
    assert.match(wrong.html, /password is not right/);
  });

  await t.test('bad tokens and unknown users are refused', async () => {
    const bad = await fetch(`${base}/me?access_token=forged`);
    assert.equal(bad.status, 400);
    assert.match(await bad.text(), /OAuthException/);
    assert.match(await (await fetch(`${base}/me`)).text(), /OAuthException/);
    const { location } = await signIn(base, 'bob@example.org', 'pw');
    assert.equal((await fetch(`${base}/100099999999999?access_token=${tokenOf(location)}`)).status, 404);
  });

  await t.test('the dialog checks what opened it', async () => {
    for (const [name, options] of [
      ['no state', { state: null }],
      ['short state', { state: 'abc' }],
      ['another host', { redirect: 'http://evil.example/connect/login_success.html' }],
      ['another page', { redirect: `${base}/elsewhere.html` }],
    ]) {
      const form = await openForm(base, options);
      assert.equal(form.status, 400, name);
      assert.equal(form.formID, null, name);
    }
    // A form is good for one sign-in only, and only forms this service issued count.
    const { formID } = await openForm(base);
    assert.equal((await submit(base, { form: formID, email: 'c@example.org', pass: 'x', login: '1' })).status, 302);
    assert.equal((await submit(base, { form: formID, email: 'c@example.org', pass: 'x', login: '1' })).status, 400);
    assert.equal((await submit(base, { form: 'made-up', email: 'c@example.org', pass: 'x', login: '1' })).status, 400);
    const big = await submit(base, { form: formID, email: 'c@example.org', pass: 'x'.repeat(5000) });
    assert.equal(big.status, 413);
  });

  await t.test('cancelling redirects without a token', async () => {
    const { formID } = await openForm(base);
    const reply = await submit(base, { form: formID, cancel: '1' });
    assert.equal(reply.status, 302);
    assert.ok(!reply.location.includes('access_token'));
    assert.match(reply.location, new RegExp(`state=${STATE}$`));
  });

  await t.test('a player links only an account of this service', async () => {
    const { location } = await signIn(base, 'grace@example.org', 'pw');
    const me = await (await fetch(`${base}/me?access_token=${tokenOf(location)}`)).json();
    const player = await new ScriptedPlayer(base).join();
    const stranger = await new ScriptedPlayer(base).join();
    try {
      player.emit('BSRegisterFacebook', me.id, 'Someone Else');
      stranger.emit('BSRegisterFacebook', '100000000000042', 'Made Up');
      for (const p of [player, stranger]) {
        const from = p.mark();
        p.emit('getLeaderboards', 'all');
        await p.waitUpdate('leaderboards', () => true, { from });
      }
      const records = server.services.stores.players;
      assert.deepEqual([records.find(player.userID).facebook_id, records.find(player.userID).facebook_name], [me.id, 'Grace']);
      assert.equal(records.find(stranger.userID).facebook_id, null);
    } finally {
      player.close();
      stranger.close();
    }
  });
});

// A request from a chosen loopback address (127.0.0.2 is another caller).
function requestFrom(localAddress, url, { method = 'GET', body } = {}) {
  return new Promise((resolve, reject) => {
    const headers = body === undefined ? {} : { 'Content-Type': 'application/x-www-form-urlencoded' };
    const req = http.request(url, { method, headers, localAddress }, (res) => {
      let html = '';
      res.setEncoding('utf8');
      res.on('data', (d) => { html += d; });
      res.on('end', () => resolve({ status: res.statusCode, location: res.headers.location, html }));
    });
    req.on('error', reject);
    req.end(body);
  });
}

// Opens a dialog and follows it to its form, from `localAddress`; resolves to the form id.
async function formFrom(localAddress, base) {
  const opened = await requestFrom(localAddress, dialogURL(base));
  const form = await requestFrom(localAddress, `${base}${opened.location}`);
  const id = /name="form" value="([^"]+)"/.exec(form.html);
  return id ? id[1] : null;
}

async function signInFrom(localAddress, base, email, pass) {
  const form = await formFrom(localAddress, base);
  return requestFrom(localAddress, `${base}/dialog/oauth`,
    { method: 'POST', body: new URLSearchParams({ form, email, pass, login: '1' }).toString() });
}

test('password guessing is limited per account and per address', async (t) => {
  const server = await startServices({ limits: { signInFailuresPerAccount: 3, signInAttemptsPerAddress: 8 } });
  const base = server.url;
  t.after(async () => {
    await server.stop();
    removeDir(server.dataDir);
  });
  const HERE = '127.0.0.1';
  const THERE = '127.0.0.2';
  assert.equal((await signInFrom(THERE, base, 'victim@example.org', 'right')).status, 302);
  // New forms do not buy new guesses: after three wrong ones even the right password waits,
  // from any address.
  const guesses = [];
  for (const pass of ['a', 'b', 'c', 'right']) guesses.push((await signInFrom(HERE, base, 'victim@example.org', pass)).status);
  assert.deepEqual(guesses, [200, 200, 200, 429]);
  assert.equal((await signInFrom(THERE, base, 'victim@example.org', 'right')).status, 429);

  // One address gets eight attempts in all (three went on the guesses above), whatever the
  // accounts; another address has its own.
  const spread = [];
  for (let i = 0; i < 6; i++) spread.push((await signInFrom(HERE, base, `new${i}@example.org`, 'pw')).status);
  assert.deepEqual(spread, [302, 302, 302, 302, 302, 429]);
  assert.equal((await signInFrom(THERE, base, 'other@example.org', 'pw')).status, 302);
});

test('password hashing leaves the model server its threads', async (t) => {
  const server = await startServices();
  const base = server.url;
  t.after(async () => {
    await server.stop();
    removeDir(server.dataDir);
  });
  const count = 8;
  const forms = await Promise.all(Array.from({ length: count }, () => openForm(base)));
  const order = [];
  const signIns = forms.map(({ formID }, i) =>
    submit(base, { form: formID, email: `busy${i}@example.org`, pass: 'pw', login: '1' }).then((r) => {
      order.push('signIn');
      return r.status;
    }));
  await new Promise((r) => setTimeout(r, 20));
  const download = fetch(`${base}/projects/Zerrin/?file=crate.obj`).then(async (r) => {
    await r.arrayBuffer();
    order.push('download');
    return r.status;
  });
  assert.equal(await download, 200);
  assert.deepEqual(new Set(await Promise.all(signIns)), new Set([302]));
  assert.ok(order.indexOf('download') < count / 2, order.join(' '));
});

test('a flood of dialogs from one address leaves other players\' forms open', async (t) => {
  const server = await startServices();
  const base = server.url;
  t.after(async () => {
    await server.stop();
    removeDir(server.dataDir);
  });
  const waiting = await formFrom('127.0.0.2', base);
  for (let batch = 0; batch < 50; batch++) {
    await Promise.all(Array.from({ length: 20 }, () => requestFrom('127.0.0.1', dialogURL(base))));
  }
  const reply = await requestFrom('127.0.0.2', `${base}/dialog/oauth`,
    { method: 'POST', body: new URLSearchParams({ form: waiting, email: 'patient@example.org', pass: 'pw', login: '1' }).toString() });
  assert.equal(reply.status, 302);
});

test('the password hasher refuses work beyond its queue instead of piling it up', async () => {
  const hasher = new PasswordHasher({ maxWaiting: 2 });
  const salt = Buffer.from('0123456789abcdef');
  const queued = [hasher.scrypt('one', salt, 32), hasher.scrypt('two', salt, 32)];
  await assert.rejects(hasher.scrypt('three', salt, 32), { code: 'HASHER_BUSY' });
  const keys = await Promise.all(queued);
  assert.deepEqual(keys, ['one', 'two'].map((p) => crypto.scryptSync(p, salt, 32)));
  assert.deepEqual(await hasher.scrypt('three', salt, 32), crypto.scryptSync('three', salt, 32));
});
