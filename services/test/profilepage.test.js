'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startServices, removeDir } = require('./helpers/services');

const STATE = 'st4te-Of-the-client';

async function signIn(base, email) {
  const dialog = `${base}/dialog/oauth?client_id=123456789012345&redirect_uri=${base}/connect/login_success.html` +
    `&type=user_agent&display=popup&scope=user_photos,&state=${STATE}`;
  const html = await (await fetch(dialog)).text();
  const formID = /name="form" value="([^"]+)"/.exec(html)[1];
  const reply = await fetch(`${base}/dialog/oauth`, {
    method: 'POST',
    redirect: 'manual',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams({ form: formID, email, pass: 'secret', login: '1' }).toString(),
  });
  return /#access_token=([^&]+)/.exec(reply.headers.get('location'))[1];
}

test('a player\'s public page needs no token; the profile API still does', async (t) => {
  const server = await startServices();
  const base = server.url;
  t.after(async () => {
    await server.stop();
    removeDir(server.dataDir);
  });
  const token = await signIn(base, 'Grace.Hopper@example.org');
  const me = await (await fetch(`${base}/me?access_token=${token}`)).json();

  const pageReply = await fetch(`${base}/${me.id}`);
  assert.equal(pageReply.status, 200);
  assert.match(pageReply.headers.get('content-type'), /^text\/html/);
  const html = await pageReply.text();
  assert.ok(html.includes(me.name), 'the page names the player');
  assert.ok(!html.includes(token));

  const missing = await fetch(`${base}/100099999999999`);
  assert.equal(missing.status, 404);
  assert.match(missing.headers.get('content-type'), /^text\/html/);

  // With a token the same path is the profile API's JSON; a bad token is refused there.
  assert.deepEqual(await (await fetch(`${base}/${me.id}?access_token=${token}`)).json(), me);
  const forged = await fetch(`${base}/${me.id}?access_token=forged`);
  assert.equal(forged.status, 400);
  assert.match(await forged.text(), /OAuthException/);
  // "me" has no public page.
  assert.match(await (await fetch(`${base}/me`)).text(), /OAuthException/);
});
