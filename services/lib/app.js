'use strict';
// Builds the whole service on one HTTP server: lobby, game page, game server (socket.io),
// backend, model server and sign-in stand-in.
const http = require('node:http');
const { Server } = require('socket.io');
const { openDatabase } = require('./store/database');
const { PlayerStore } = require('./store/PlayerStore');
const { ResultStore } = require('./store/ResultStore');
const { FeedStore } = require('./store/FeedStore');
const { AccountStore } = require('./store/AccountStore');
const { GameServer } = require('./game/GameServer');
const { makeRules } = require('./game/rules');
const { availableObstacles, missingServedFiles } = require('./game/obstacles');
const { sendText, notFound } = require('./http/respond');
const { lobbyRoute } = require('./http/lobby');
const { mapperRoute, facebookRoute } = require('./http/backend');
const { modelRoute } = require('./http/models');
const { pageRoutes, projectRoute } = require('./http/page');
const { SignInService, GRAPH_PATH } = require('./http/signin');

// Pages send small events; anything larger than this closes their connection.
const MAX_MESSAGE_BYTES = 8 * 1024;

const consoleLog = {
  info: (text) => console.log(text),
  warn: (text) => console.warn(`WARNING: ${text}`),
  error: (text) => console.error(`ERROR: ${text}`),
};

function buildRoutes(config, signIn) {
  const page = pageRoutes();
  const routes = [
    ['GET', /^\/health$/, (req, res) => sendText(res, 200, 'ok')],
    ['GET', /^\/app\.html$/, page.page],
    ['GET', /^\/js\/app\.js$/, page.script],
    ['GET', /^\/js\/socket\.io\.min\.js$/, page.socketClient],
    ['GET', /^\/backend\/lobby\.php$/, lobbyRoute(config)],
    ['GET', /^\/backend\/mapper\.php$/, mapperRoute(config)],
    ['GET', /^\/backend\/facebook\.php$/, facebookRoute()],
    ['GET', /^\/projects\/Zerrin\/?$/, modelRoute(config)],
    ['GET', /^\/projects\/([a-z]{1,16})\/?$/, projectRoute()],
    ['GET', /^\/dialog\/oauth$/, (req, res, url) => signIn.openDialog(req, res, url)],
    ['POST', /^\/dialog\/oauth$/, (req, res) => signIn.submitDialog(req, res)],
    ['GET', /^\/connect\/login_success\.html$/, (req, res) => signIn.successPage(req, res)],
    ['GET', GRAPH_PATH, (req, res, url) => signIn.graph(req, res, url)],
  ];
  return async (req, res) => {
    let url;
    try {
      url = new URL(req.url, 'http://localhost');
    } catch {
      return sendText(res, 400, 'bad request\n');
    }
    const method = req.method === 'HEAD' ? 'GET' : req.method;
    let pathMatched = false;
    for (const [routeMethod, pattern, handler] of routes) {
      const match = pattern.exec(url.pathname);
      if (!match) continue;
      pathMatched = true;
      if (routeMethod === method) return handler(req, res, url, match);
    }
    if (pathMatched) return sendText(res, 405, 'method not allowed\n');
    notFound(res);
  };
}

// options: { rules: overrides of the match rules, log: { info, warn, error } }
function createServices(config, options = {}) {
  const log = options.log || consoleLog;
  const rules = makeRules(options.rules);
  const db = openDatabase(config.dbPath);
  const stores = {
    players: new PlayerStore(db),
    results: new ResultStore(db),
    feed: new FeedStore(db),
    accounts: new AccountStore(db),
  };
  const signIn = new SignInService(stores.accounts);
  const route = buildRoutes(config, signIn);

  const httpServer = http.createServer((req, res) => {
    Promise.resolve()
      .then(() => route(req, res))
      .catch((err) => {
        log.error(`${req.method} ${req.url.split('?')[0]} failed: ${err && err.stack ? err.stack : err}`);
        if (!res.headersSent) sendText(res, 500, 'server error\n');
        else res.destroy();
      });
  });
  httpServer.headersTimeout = 10000;
  httpServer.requestTimeout = 15000;

  const io = new Server(httpServer, {
    serveClient: false,
    maxHttpBufferSize: MAX_MESSAGE_BYTES,
    pingInterval: 10000,
    pingTimeout: 10000,
    connectTimeout: 10000,
  });
  const game = new GameServer({
    io,
    stores,
    rules,
    defaultCountry: config.defaultCountry,
    obstacles: () => availableObstacles(config.modelDir),
    log,
  });
  game.attach();

  return {
    httpServer,
    io,
    game,
    stores,
    listen() {
      const missing = missingServedFiles(config.modelDir);
      if (missing.length > 0) {
        log.warn(`model server: ${missing.join(', ')} not in ${config.modelDir}; those obstacles are not used`);
      }
      return new Promise((resolve, reject) => {
        httpServer.once('error', reject);
        httpServer.listen(config.port, config.host, () => {
          httpServer.off('error', reject);
          resolve(httpServer.address().port);
        });
      });
    },
    close() {
      game.close();
      return new Promise((resolve) => {
        io.close(() => {
          db.close();
          resolve();
        });
        httpServer.closeAllConnections();
      });
    },
  };
}

module.exports = { createServices };
