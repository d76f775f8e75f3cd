'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startServices, removeDir } = require('./helpers/services');
const { ScriptedPlayer } = require('./helpers/player');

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
