'use strict';
// What an operator relies on: the request log, the metrics, liveness and readiness, and the
// client address behind a trusted proxy.
const test = require('node:test');
const assert = require('node:assert/strict');
const http = require('node:http');
const { Writable } = require('node:stream');
const { startServices, removeDir, metricValue } = require('./helpers/services');
const { ScriptedPlayer, playMatch } = require('./helpers/player');
const { createLogger, textLog, scrub } = require('../lib/log');
const { TrustedProxies } = require('../lib/http/clientAddress');

// A logger whose JSON lines land in an array.
function capturedLogger() {
  const lines = [];
  const stream = new Writable({
    write(chunk, _encoding, done) {
      lines.push(...chunk.toString().split('\n').filter(Boolean).map((line) => JSON.parse(line)));
      done();
    },
  });
  return { lines, logger: createLogger({ level: 'info', destination: stream }) };
}

// A GET with headers of our choosing (fetch does not send X-Forwarded-For as given).
function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      let body = '';
      res.setEncoding('utf8');
      res.on('data', (chunk) => { body += chunk; });
      res.on('end', () => resolve({ status: res.statusCode, body }));
    }).on('error', reject);
  });
}

test('one JSON line per request, and no token or password in any line', async (t) => {
  const { lines, logger } = capturedLogger();
  const server = await startServices({ logger });
  t.after(async () => {
    await server.stop();
    removeDir(server.dataDir);
  });
  const base = server.url;
  const password = 'correct-horse-battery-staple';
  const dialog = `${base}/dialog/oauth?client_id=123456789012345&redirect_uri=${base}/connect/login_success.html` +
    '&state=st4te-Of-the-client';
  const opened = await fetch(dialog);
  const formID = /name="form" value="([^"]+)"/.exec(await opened.text())[1];
  const signedIn = await fetch(`${base}/dialog/oauth`, {
    method: 'POST',
    redirect: 'manual',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams({ form: formID, email: 'ops@example.org', pass: password, login: '1' }).toString(),
  });
  const token = /#access_token=([^&]+)/.exec(signedIn.headers.get('location'))[1];
  const paths = [`/me?access_token=${token}`, `/backend/facebook.php?post&client=tanks&token=${token}`, '/health',
    '/no/such/page'];
  for (const p of paths) await (await fetch(`${base}${p}`)).text();
  // A message that carries a secret by mistake.
  textLog(logger).error(`request to ${base}/me?access_token=${token} failed for postgres://k:${password}@db/k`);
  await new Promise((resolve) => setImmediate(resolve));

  const requests = lines.filter((l) => l.msg === 'request');
  // The dialog's GET is answered with a redirect to the form, which fetch followed: two.
  assert.equal(requests.length, 3 + paths.length, JSON.stringify(requests.map((r) => r.req.path)));
  for (const r of requests) {
    assert.equal(r.level, 'info');
    assert.equal(typeof r.ms, 'number');
    assert.equal(r.req.client, '127.0.0.1');
    assert.ok(!r.req.path.includes('?'), r.req.path);
  }
  assert.deepEqual(requests.slice(-4).map((r) => [r.req.path, r.res.status]),
    [['/me', 200], ['/backend/facebook.php', 200], ['/health', 200], ['/no/such/page', 404]]);
  const all = lines.map((l) => JSON.stringify(l)).join('\n');
  assert.ok(lines.some((l) => l.level === 'error' && l.msg.includes('access_token=[redacted]')));
  for (const secret of [token, password, encodeURIComponent(password)]) {
    assert.ok(!all.includes(secret), `"${secret}" was logged`);
  }
});

test('scrub blanks the secrets a message may carry', () => {
  const cases = [
    ['GET /me?access_token=abc123&x=1', 'GET /me?access_token=[redacted]&x=1'],
    ['redirect #access_token=abc&expires_in=5', 'redirect #access_token=[redacted]&expires_in=5'],
    ['form pass=hunter2 email=a@b', 'form pass=[redacted] email=a@b'],
    ['redis://user:pw@host:6379/0', 'redis://user:[redacted]@host:6379/0'],
    ['Authorization: Bearer eyJhbGciOi.x-y_z', 'Authorization: Bearer [redacted]'],
    ['nothing to hide at 10:30', 'nothing to hide at 10:30'],
  ];
  for (const [text, expected] of cases) assert.equal(scrub(text), expected);
});

test('the metrics answer counts connections, events, matches, relays, refusals and store calls', async (t) => {
  const server = await startServices({ limits: { connectionsPerAddress: 3 } });
  const players = [];
  t.after(async () => {
    for (const p of players) p.close();
    await server.stop();
    removeDir(server.dataDir);
  });
  const metrics = async () => (await get(`${server.url}/metrics`)).body;

  const before = await metrics();
  assert.equal(metricValue(before, 'korvelin_connections'), 0);
  assert.equal(metricValue(before, 'korvelin_matches'), 0);

  const a = await new ScriptedPlayer(server.url).join();
  const b = await new ScriptedPlayer(server.url).join();
  players.push(a, b);
  await playMatch([a, b], ['tank', 'soldier'], '1vs1');
  const from = b.mark();
  a.emit('gotoLocation', '0.1000,0.0000,0.2000');
  a.emit('noSuchEvent', 1);
  await b.waitUpdate('gotoLocation', () => true, { from });
  // A fourth connection from this address is one too many.
  const c = new ScriptedPlayer(server.url);
  const d = new ScriptedPlayer(server.url);
  players.push(c, d);
  await c.join();
  await assert.rejects(d.join());

  const during = await metrics();
  assert.equal(metricValue(during, 'korvelin_connections'), 3);
  assert.equal(metricValue(during, 'korvelin_matches'), 1);
  assert.equal(metricValue(during, 'korvelin_events_received_total', 'event="login"'), 3);
  assert.equal(metricValue(during, 'korvelin_events_accepted_total', 'event="login"'), 3);
  // Unknown events are counted under one name, and are not accepted.
  assert.equal(metricValue(during, 'korvelin_events_received_total', 'event="other"'), 1);
  assert.equal(metricValue(during, 'korvelin_events_accepted_total', 'event="other"'), undefined);
  assert.ok(metricValue(during, 'korvelin_relayed_messages_total') >= 1);
  assert.equal(metricValue(during, 'korvelin_refusals_total', 'reason="connections_per_address"'), 1);
  assert.ok(metricValue(during, 'korvelin_store_seconds_count', 'store="players",operation="add",outcome="ok"') >= 2,
    during.split('\n').filter((l) => l.startsWith('korvelin_store_seconds_count')).join('\n'));
  assert.ok(metricValue(during, 'korvelin_http_requests_total', 'route="/metrics",method="GET",status="200"') >= 1);

  // Waiting players, by line.
  c.emit('registerPlayer', 'tank', '1vs1');
  await c.waitUpdate('broadcast', (u) => u.broadcast.queuePosition !== undefined);
  assert.equal(metricValue(await metrics(), 'korvelin_players_waiting', 'mode="1vs1",theme="tanks"'), 1);
});

test('metrics answer only local callers; liveness stays while readiness ends with the stop', async (t) => {
  const server = await startServices({ trustedProxies: '127.0.0.1', stopMs: { grace: 200, flush: 200, backing: 200 } });
  t.after(() => removeDir(server.dataDir));
  assert.equal((await get(`${server.url}/metrics`, { 'X-Forwarded-For': '203.0.113.9' })).status, 404);
  assert.deepEqual(await get(`${server.url}/livez`), { status: 200, body: 'ok' });
  assert.deepEqual(await get(`${server.url}/readyz`), { status: 200, body: 'ok' });
  server.services.health.stopping = true; // as close() does first, observed before the port closes
  assert.deepEqual(await get(`${server.url}/readyz`), { status: 503, body: 'stopping' });
  assert.deepEqual(await get(`${server.url}/health`), { status: 503, body: 'stopping' });
  assert.deepEqual(await get(`${server.url}/livez`), { status: 200, body: 'ok' });
  await server.stop();
});

test('a trusted proxy names the client; anyone else\'s forwarded address is ignored', async (t) => {
  await t.test('resolving the address', () => {
    const proxies = new TrustedProxies('127.0.0.1, 10.0.0.0/8, ::1');
    const req = (peer, forwarded) => ({ socket: { remoteAddress: peer }, headers: forwarded ? { 'x-forwarded-for': forwarded } : {} });
    const cases = [
      ['::ffff:127.0.0.1', '198.51.100.7', '198.51.100.7'],
      ['127.0.0.1', '203.0.113.1, 198.51.100.7', '198.51.100.7'], // the hop our proxy saw, not what the client claims
      ['127.0.0.1', '198.51.100.7, 10.1.2.3', '198.51.100.7'], // through a second trusted proxy
      ['127.0.0.1', 'banana, 10.1.2.3', '10.1.2.3'],
      ['127.0.0.1', '', '127.0.0.1'],
      ['::1', '2001:db8::5', '2001:db8::5'],
      ['192.0.2.50', '198.51.100.7', '192.0.2.50'], // not a proxy of ours: the header is forged
    ];
    for (const [peer, forwarded, expected] of cases) assert.equal(proxies.resolve(req(peer, forwarded)), expected, `${peer} ${forwarded}`);
    assert.throws(() => new TrustedProxies('10.0.0.0/33'), /KORVELIN_TRUSTED_PROXIES/);
    assert.throws(() => new TrustedProxies('proxy.lan'), /KORVELIN_TRUSTED_PROXIES/);
  });

  for (const [trusted, outcome] of [['127.0.0.1', 'counted per forwarded address'], ['', 'forgery ignored']]) {
    await t.test(`${outcome}`, async () => {
      const { lines, logger } = capturedLogger();
      const server = await startServices({ trustedProxies: trusted, limits: { signInAttemptsPerAddress: 1 }, logger });
      try {
        // The country lookup knows only local callers: a public forwarded address is not one.
        const mapped = await get(`${server.url}/backend/mapper.php?ip`, { 'X-Forwarded-For': '198.51.100.7' });
        assert.match(mapped.body, trusted ? /"statusCode":"ERROR"/ : /"statusCode":"OK"/);
        // One sign-in attempt per address: a second forwarded client still has its own.
        const attempt = async (client) => {
          const dialog = `${server.url}/dialog/oauth?client_id=123456789012345&redirect_uri=` +
            `${server.url}/connect/login_success.html&state=st4te-Of-the-client`;
          const opened = await fetch(dialog, { redirect: 'manual', headers: { 'X-Forwarded-For': client } });
          const formID = new URL(opened.headers.get('location'), server.url).searchParams.get('form');
          const res = await fetch(`${server.url}/dialog/oauth`, {
            method: 'POST',
            redirect: 'manual',
            headers: { 'Content-Type': 'application/x-www-form-urlencoded', 'X-Forwarded-For': client },
            body: new URLSearchParams({ form: formID, email: 'a@example.org', pass: 'x', login: '1' }).toString(),
          });
          await res.text();
          return res.status;
        };
        const first = await attempt('198.51.100.7');
        const second = await attempt('198.51.100.8');
        assert.notEqual(first, 429);
        assert.equal(second === 429, !trusted, `second attempt answered ${second}`);
        const clients = lines.filter((l) => l.msg === 'request').map((l) => l.req.client);
        const expected = trusted ? ['198.51.100.7', '198.51.100.7', '198.51.100.7', '198.51.100.8', '198.51.100.8']
          : new Array(5).fill('127.0.0.1');
        assert.deepEqual(clients, expected);
      } finally {
        await server.stop();
        removeDir(server.dataDir);
      }
    });
  }
});
