'use strict';
// Builds the whole service on one HTTP server: lobby, game page, game server (socket.io),
// backend, model server and sign-in stand-in.
const http = require('node:http');
const { Server } = require('socket.io');
const ws = require('ws');
const { openStores } = require('./store/openStores');
const { Cluster } = require('./scale/Cluster');
const { RedisForms } = require('./scale/RedisForms');
const { GameServer } = require('./game/GameServer');
const eventParser = require('./game/eventParser');
const { makeRules } = require('./game/rules');
const { availableObstacles, missingServedFiles } = require('./game/obstacles');
const { sendText, notFound } = require('./http/respond');
const { HealthCheck } = require('./http/health');
const { lobbyRoute } = require('./http/lobby');
const { mapperRoute, facebookRoute } = require('./http/backend');
const { modelRoute } = require('./http/models');
const { pageRoutes, projectRoute } = require('./http/page');
const { SignInService, GRAPH_PATH } = require('./http/signin');
const { AddressLimits } = require('./game/addressLimits');
const { within } = require('./within');
const { isStorageFault } = require('./store/DatabaseFile');
const { ClientAborts } = require('./http/ClientAborts');
const { Metrics } = require('./metrics');
const { clientAddress } = require('./http/clientAddress');
const { isLocalAddress } = require('./geo');
const { createLogger, textLog } = require('./log');

// Pages send small events; anything larger than this closes their connection.
const MAX_MESSAGE_BYTES = 8 * 1024;

// engine.io's WebSocket server, without the check that every text message is valid UTF-8:
// each event's text is checked for what it may hold anyway, and bytes that are not UTF-8 only
// decode to replacement characters.
class WebSocketServer extends ws.WebSocketServer {
  constructor(options) {
    super({ ...options, skipUTF8Validation: true });
  }
}
// A stop waits this long for clients to close their connections before cutting them off, then
// this long for the work already decided to be written, then for each backing service to close.
const STOP_MS = { grace: 1000, flush: 2000, backing: 1000 };
// A request's headers must arrive within this, the whole request within that; each is enforced
// within a second of running out.
const HTTP_LIMITS = { headersTimeoutMs: 10000, requestTimeoutMs: 15000 };
// A connection whose request body was too large is closed after the answer, at once or, when
// the client does not take the answer, after this long.
const CLOSE_AFTER_MS = 1000;

// Metrics are for the operator's scraper on this machine or network (or behind the trusted
// proxy, from such an address), not for players.
function metricsRoute(metrics) {
  return (req, res) => (isLocalAddress(clientAddress(req)) ? metrics.route(req, res) : notFound(res));
}

function buildRoutes(config, signIn, cluster, health, metrics) {
  const page = pageRoutes();
  const routes = [
    ['GET', /^\/health$/, (req, res) => health.route(req, res)],
    ['GET', /^\/readyz$/, (req, res) => health.route(req, res)],
    ['GET', /^\/livez$/, (req, res) => health.live(req, res)],
    ['GET', /^\/metrics$/, metricsRoute(metrics)],
    ['GET', /^\/app\.html$/, page.page],
    ['GET', /^\/js\/app\.js$/, page.script],
    ['GET', /^\/js\/socket\.io\.min\.js$/, page.socketClient],
    ['GET', /^\/backend\/lobby\.php$/, lobbyRoute(config, cluster)],
    ['GET', /^\/backend\/mapper\.php$/, mapperRoute(config)],
    ['GET', /^\/backend\/facebook\.php$/, facebookRoute()],
    ['GET', /^\/projects\/Zerrin\/?$/, modelRoute(config)],
    ['GET', /^\/projects\/([a-z]{1,16})\/?$/, projectRoute()],
    ['GET', /^\/dialog\/oauth$/, (req, res, url) => signIn.openDialog(req, res, url)],
    ['POST', /^\/dialog\/oauth$/, (req, res) => signIn.submitDialog(req, res)],
    ['GET', /^\/connect\/login_success\.html$/, (req, res) => signIn.successPage(req, res)],
    ['GET', GRAPH_PATH, (req, res, url) => signIn.graph(req, res, url)],
  ];
  // A route's name in the request log and the metrics: its path pattern's first piece.
  const routeName = (pattern) => pattern.source.replace(/^\^|\$$/g, '').replace(/\\([./])/g, '$1').split(/[(?[\\]/)[0] || '/';
  return async (req, res, seen = () => {}) => {
    let url;
    try {
      url = new URL(req.url, 'http://localhost');
    } catch {
      seen('invalid');
      return sendText(res, 400, 'bad request\n');
    }
    const method = req.method === 'HEAD' ? 'GET' : req.method;
    let pathMatched = false;
    for (const [routeMethod, pattern, handler] of routes) {
      const match = pattern.exec(url.pathname);
      if (!match) continue;
      pathMatched = true;
      if (routeMethod === method) {
        seen(routeName(pattern));
        return handler(req, res, url, match);
      }
    }
    seen('unknown');
    if (pathMatched) return sendText(res, 405, 'method not allowed\n');
    notFound(res);
  };
}

// The address other processes' lobbies hand out for this one.
function announcedAddress(config, port) {
  if (config.gameServerAddress) return config.gameServerAddress;
  const wildcard = ['0.0.0.0', '::', ''].includes(config.host);
  if (wildcard) throw new Error('KORVELIN_GAME_SERVER_ADDRESS must name this process when it listens on every address');
  return config.host.includes(':') ? `[${config.host}]:${port}` : `${config.host}:${port}`;
}

// options: { rules: overrides of the match rules, limits: overrides of the per-address limits,
//            log: { info, warn, error } (lines of text), logger: a pino logger for the request
//            log (default: one made from config.logLevel, which also writes `log`'s lines),
//            stopMs: overrides of STOP_MS, http: of HTTP_LIMITS }
function createServices(config, options = {}) {
  // A caller that brings its own text log (a test) keeps the request log quiet unless it
  // brings a logger too.
  const logger = options.logger || createLogger({ level: options.log ? 'silent' : config.logLevel || 'info' });
  const log = options.log || textLog(logger);
  const metrics = new Metrics();
  const rules = makeRules(options.rules);
  const limits = { ...config.limits, ...options.limits };
  const stopMs = { ...STOP_MS, ...options.stopMs };
  const httpLimits = { ...HTTP_LIMITS, ...options.http };
  const aborts = new ClientAborts(log);
  const addressLimits = new AddressLimits(limits, { observer: metrics.observer });
  const backing = openStores(config, log, metrics.observer);
  const stores = backing.stores;
  // With Redis, this is one of several game server processes sharing the players.
  const cluster = config.redisUrl ? new Cluster({
    redisUrl: config.redisUrl,
    log,
    timing: { heartbeatMs: config.heartbeatSeconds * 1000, ttlMs: config.processTimeoutSeconds * 1000 },
  }) : null;
  if (cluster) stores.results = cluster.shareResults(stores.results);
  const signIn = new SignInService(stores.accounts, limits,
    cluster ? new RedisForms(cluster.redis, limits.signInFormsPerAddress) : null);
  // The stores this process cannot serve players without, beyond its own SQLite file.
  const probes = {};
  if (cluster) probes.redis = () => cluster.redis.ping();
  if (backing.ping) probes.database = backing.ping;
  const health = new HealthCheck(probes);
  const route = buildRoutes(config, signIn, cluster, health, metrics);
  const trustedProxies = config.trustedProxies;
  // Every request's client address, once: the proxy's word for it only from a trusted proxy.
  const resolveClient = (req) => {
    if (req.clientAddress === undefined) {
      req.clientAddress = trustedProxies ? trustedProxies.resolve(req) : clientAddress(req);
    }
    return req.clientAddress;
  };
  let closing = null;

  const requests = new Set(); // requests still being answered: a stop lets them finish writing
  const httpServer = http.createServer({
    headersTimeout: httpLimits.headersTimeoutMs,
    requestTimeout: httpLimits.requestTimeoutMs,
    connectionsCheckingInterval: Math.min(1000, httpLimits.headersTimeoutMs / 2),
  }, (req, res) => {
    res.once('finish', () => {
      if (!req.bodyTooLarge) return;
      req.socket.end();
      setTimeout(() => req.socket.destroy(), CLOSE_AFTER_MS).unref();
    });
    const started = process.hrtime.bigint();
    resolveClient(req);
    let routeName = 'unknown';
    const seen = (name) => {
      routeName = name;
      metrics.request(req, res, name);
    };
    // One line per request, answered or cut off: never its query string, headers or body,
    // where tokens travel.
    res.once('close', () => logger.info({
      req: { method: req.method, path: (req.url || '').split('?')[0].split('#')[0], route: routeName,
        client: req.clientAddress },
      res: { status: res.statusCode, ...(res.writableFinished ? {} : { aborted: true }) },
      ms: Number(process.hrtime.bigint() - started) / 1e6,
    }, 'request'));
    const answered = Promise.resolve()
      .then(() => route(req, res, seen))
      .catch((err) => {
        if (err && err.code === 'CLIENT_ABORTED') {
          aborts.note();
          res.destroy();
          return;
        }
        log.error(`${req.method} ${req.url.split('?')[0]} failed: ${err && err.stack ? err.stack : err}`);
        if (!res.headersSent && isStorageFault(err)) sendText(res, 503, 'the services cannot store anything right now: try again later\n');
        else if (!res.headersSent) sendText(res, 500, 'server error\n');
        else res.destroy();
      });
    requests.add(answered);
    answered.then(() => requests.delete(answered));
  });
  // Every open connection, upgraded ones included, so that a stop can cut off those that hang.
  const sockets = new Set();
  httpServer.on('connection', (socket) => {
    sockets.add(socket);
    socket.once('close', () => sockets.delete(socket));
  });

  const io = new Server(httpServer, {
    serveClient: false,
    wsEngine: WebSocketServer,
    parser: eventParser,
    maxHttpBufferSize: MAX_MESSAGE_BYTES,
    pingInterval: 10000,
    pingTimeout: 10000,
    connectTimeout: 10000,
    allowRequest: (req, callback) => {
      resolveClient(req);
      addressLimits.allowRequest(req, callback);
    },
  });
  addressLimits.watch(io.engine);
  const game = new GameServer({
    io,
    stores,
    rules,
    defaultCountry: config.defaultCountry,
    obstacles: () => availableObstacles(config.modelDir),
    log,
    limits: addressLimits,
    cluster,
    observer: metrics.observer,
  });
  metrics.read({
    connections: () => io.engine.clientsCount,
    matches: () => game.matches.size,
    waiting: () => game.waitingLines(),
  });
  game.attach();

  return {
    httpServer,
    io,
    game,
    stores,
    cluster,
    metrics,
    health,
    async listen() {
      for (const note of config.notes || []) log.warn(note);
      const missing = missingServedFiles(config.modelDir);
      if (missing.length > 0) {
        log.warn(`model server: ${missing.join(', ')} not in ${config.modelDir}; those obstacles are not used`);
      }
      await backing.ready();
      await game.start();
      if (cluster) await cluster.connect();
      const port = await new Promise((resolve, reject) => {
        httpServer.once('error', reject);
        httpServer.listen(config.port, config.host, () => {
          httpServer.off('error', reject);
          resolve(httpServer.address().port);
        });
      });
      if (cluster) await cluster.start(announcedAddress(config, port));
      return port;
    },
    // Stops on purpose, within a few seconds whatever the clients do. Resolves to true when
    // everything already decided was written and the stores closed, else false (logged).
    close() {
      if (!closing) closing = stop();
      return closing;
    },
  };

  async function stop() {
    health.stopping = true;
    // Nothing is decided from here on: matches end without a result.
    game.stop();
    // Every page loses its connection, as on any disconnect, and its client comes back later.
    httpServer.close();
    const disconnected = io.close();
    httpServer.closeAllConnections();
    if (!(await within(disconnected, stopMs.grace))) {
      for (const socket of sockets) socket.destroy();
      await within(disconnected, stopMs.grace);
    }
    const flushStarted = Date.now();
    let written = await game.flush(stopMs.flush);
    written = written && await within(Promise.all([...requests]), Math.max(0, stopMs.flush - (Date.now() - flushStarted)));
    if (!written) log.error('stopping before all results and records were written');
    if (cluster) await cluster.stop(stopMs.backing);
    const closed = Promise.resolve().then(() => backing.close()).then(() => true, (err) => {
      log.error(`closing the database: ${err.message}`);
      return false;
    });
    const closedInTime = await within(closed, stopMs.backing);
    if (!closedInTime) log.error('the database did not close in time');
    return written && closedInTime && await closed;
  }
}

module.exports = { createServices };
