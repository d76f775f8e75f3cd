'use strict';
// The lobby: which game server a client should open. This process is its own game server, so
// it answers with the address the client reached it on unless one is configured.
const { sendText, notFound } = require('./respond');
const { CLIENT_IDS } = require('../game/rules');

const HOST_HEADER = /^([A-Za-z0-9.-]{1,253}|\[[0-9A-Fa-f:.]{2,45}\])(:\d{1,5})?$/;

function localAddress(req) {
  const address = req.socket.localAddress || '127.0.0.1';
  const host = address.startsWith('::ffff:') ? address.slice(7) : address;
  return host.includes(':') ? `[${host}]:${req.socket.localPort}` : `${host}:${req.socket.localPort}`;
}

function gameServerAddress(req, configured) {
  if (configured) return configured;
  const host = req.headers.host;
  const match = typeof host === 'string' ? HOST_HEADER.exec(host) : null;
  if (match) return match[2] ? host : `${host}:80`;
  return localAddress(req);
}

// cluster: with several game server processes, the lobby balances: it hands out the live
// process with the fewest connections.
function lobbyRoute(config, cluster = null) {
  return (req, res, url) => {
    const client = url.searchParams.get('client');
    if (!url.searchParams.has('list') || !CLIENT_IDS.includes(client)) return notFound(res);
    const address = cluster ? cluster.pickAddress() : gameServerAddress(req, config.gameServerAddress);
    sendText(res, 200, address, { 'Cache-Control': 'no-store' });
  };
}

module.exports = { lobbyRoute, gameServerAddress };
