'use strict';
// The game server's page and its scripts, read once at start-up.
const fs = require('node:fs');
const path = require('node:path');
const { send, sendHtml, notFound, escapeHtml } = require('./respond');
const { CLIENT_IDS } = require('../game/rules');

const PUBLIC_DIR = path.join(__dirname, '..', '..', 'public');

function pageRoutes() {
  const page = fs.readFileSync(path.join(PUBLIC_DIR, 'app.html'));
  const script = fs.readFileSync(path.join(PUBLIC_DIR, 'app.js'));
  // The bundle pinned in package.json, which runs in the game's QtWebKit.
  const clientDir = path.dirname(require.resolve('socket.io-client/package.json'));
  const socketClient = fs.readFileSync(path.join(clientDir, 'dist', 'socket.io.min.js'));
  const noStore = { 'Cache-Control': 'no-store' };
  return {
    page: (req, res) => send(res, 200, 'text/html; charset=utf-8', page, noStore),
    script: (req, res) => send(res, 200, 'application/javascript; charset=utf-8', script, noStore),
    socketClient: (req, res) => send(res, 200, 'application/javascript; charset=utf-8', socketClient,
      { 'Cache-Control': 'public, max-age=3600' }),
  };
}

// The project page the game's info button opens in the system browser.
function projectRoute() {
  return (req, res, url, match) => {
    const client = match[1];
    if (!CLIENT_IDS.includes(client)) return notFound(res);
    sendHtml(res, 200, `<!DOCTYPE html><html><head><meta charset="utf-8"><title>Korvelin</title></head>
<body><h1>Korvelin (${escapeHtml(client)})</h1>
<p>A real-time arena game: practise against the computer, or queue for a 1vs1 duel or a BattleRoyale.</p>
<p>This server hosts games for its local network.</p></body></html>`);
  };
}

module.exports = { pageRoutes, projectRoute };
