'use strict';
// Prometheus metrics (prom-client) of one services process, answered at GET /metrics: HTTP
// requests, open connections, matches and waiting players, events received and accepted,
// refusals, store call times and relayed match messages. Everything is observed from outside
// the game server (its io, its delivery and its stores), which it does not know about.
const client = require('prom-client');
const { EVENT_ARGUMENTS } = require('./game/events');

const KNOWN_EVENTS = new Set(Object.keys(EVENT_ARGUMENTS));
const eventLabel = (name) => (typeof name === 'string' && KNOWN_EVENTS.has(name) ? name : 'other');

class Metrics {
  constructor() {
    this.registry = new client.Registry();
    const registers = [this.registry];
    client.collectDefaultMetrics({ register: this.registry, prefix: 'korvelin_' });
    this.requests = new client.Counter({ name: 'korvelin_http_requests_total', help: 'HTTP requests answered',
      labelNames: ['route', 'method', 'status'], registers });
    this.requestSeconds = new client.Histogram({ name: 'korvelin_http_request_seconds', help: 'Time to answer an HTTP request',
      labelNames: ['route'], buckets: [0.005, 0.01, 0.05, 0.1, 0.5, 1, 5], registers });
    this.eventsReceived = new client.Counter({ name: 'korvelin_events_received_total',
      help: 'Events received from pages, before any check', labelNames: ['event'], registers });
    this.eventsAccepted = new client.Counter({ name: 'korvelin_events_accepted_total',
      help: 'Events that passed the rate limits and checks', labelNames: ['event'], registers });
    this.refusals = new client.Counter({ name: 'korvelin_refusals_total',
      help: 'Connections refused and events dropped by the per-address limits', labelNames: ['reason'], registers });
    this.storeSeconds = new client.Histogram({ name: 'korvelin_store_seconds', help: 'Time of a store call',
      labelNames: ['store', 'operation', 'outcome'], buckets: [0.0005, 0.001, 0.005, 0.01, 0.05, 0.1, 0.5, 1, 5], registers });
    this.relayed = new client.Counter({ name: 'korvelin_relayed_messages_total',
      help: 'Moves and shots relayed to the other players of a match (one per receiving page)', registers });
    this.updates = new client.Counter({ name: 'korvelin_updates_sent_total',
      help: 'Game updates sent to pages (one per receiving page)', registers });
    this.sources = {};
    const gauge = (name, help, labelNames, collect) => new client.Gauge({ name, help, labelNames, registers, collect });
    const metrics = this;
    gauge('korvelin_connections', 'Open game server connections', [], function collect() {
      this.set(metrics.sources.io ? metrics.sources.io.engine.clientsCount : 0);
    });
    gauge('korvelin_matches', 'Matches running in this process', [], function collect() {
      this.set(metrics.sources.game ? metrics.sources.game.matches.size : 0);
    });
    gauge('korvelin_players_waiting', 'Players in the waiting lines', ['mode', 'theme'], function collect() {
      this.reset();
      const queues = metrics.sources.game && metrics.sources.game.queues;
      if (!queues) return;
      if (queues.lines instanceof Map) {
        for (const line of queues.lines.values()) this.set({ mode: line.mode, theme: line.theme }, line.entries.length);
      } else {
        this.set({ mode: 'all', theme: 'all' }, queues.waitingCount());
      }
    });
  }

  // Counts the answer to a request once it is sent.
  request(req, res, route) {
    const end = this.requestSeconds.startTimer({ route });
    res.once('finish', () => {
      end();
      this.requests.inc({ route, method: req.method, status: res.statusCode });
    });
  }

  // The stores' calls, timed: each method of each store is wrapped on the object itself.
  timeStores(stores) {
    for (const [store, object] of Object.entries(stores)) {
      // Only the class's operations: own properties are the store's parts (prepared
      // statements, transaction functions with their own properties), not calls to time.
      let proto = Object.getPrototypeOf(object);
      const names = new Set();
      while (proto && proto !== Object.prototype) {
        for (const name of Object.getOwnPropertyNames(proto)) {
          if (name !== 'constructor' && typeof object[name] === 'function') names.add(name);
        }
        proto = Object.getPrototypeOf(proto);
      }
      for (const operation of names) {
        const call = object[operation];
        const observe = (started, outcome) => this.storeSeconds.observe({ store, operation, outcome },
          Number(process.hrtime.bigint() - started) / 1e9);
        object[operation] = function timed(...args) {
          const started = process.hrtime.bigint();
          let answer;
          try {
            answer = call.apply(this, args);
          } catch (err) {
            observe(started, 'error');
            throw err;
          }
          if (answer && typeof answer.then === 'function') {
            answer.then(() => observe(started, 'ok'), () => observe(started, 'error'));
          } else {
            observe(started, 'ok');
          }
          return answer;
        };
      }
    }
    return stores;
  }

  // The per-address limits' refusals: connections at the handshake, events in their budget.
  watchLimits(addressLimits) {
    const allowRequest = addressLimits.allowRequest.bind(addressLimits);
    addressLimits.allowRequest = (req, callback) => allowRequest(req, (err, ok) => {
      if (!ok) this.refusals.inc({ reason: 'connections_per_address' });
      callback(err, ok);
    });
    const takeEvent = addressLimits.takeEvent.bind(addressLimits);
    addressLimits.takeEvent = (key) => {
      const verdict = takeEvent(key);
      if (verdict !== 'ok') this.refusals.inc({ reason: 'events_per_address' });
      return verdict;
    };
  }

  watchIo(io) {
    this.sources.io = io;
    io.on('connection', (socket) => {
      // Any listeners see every event before the checks.
      socket.onAny((name) => this.eventsReceived.inc({ event: eventLabel(name) }));
    });
  }

  // Before the game server attaches: its event handlers, made by guard(), run only for the
  // events that passed its checks.
  watchGame(game) {
    this.sources.game = game;
    const guard = game.guard.bind(game);
    game.guard = (name, handler) => guard(name, KNOWN_EVENTS.has(name) ? (...args) => {
      this.eventsAccepted.inc({ event: name });
      return handler(...args);
    } : handler);
    const deliver = game.deliver.bind(game);
    // Every argument is passed on: delivery takes more than the two counted here.
    game.deliver = (sessions, data, ...rest) => {
      const pages = Array.isArray(sessions) ? sessions.length : 0;
      this.updates.inc(pages);
      if (data && (data.gotoLocation !== undefined || data.shootAt !== undefined)) this.relayed.inc(pages);
      return deliver(sessions, data, ...rest);
    };
  }

  async route(req, res) {
    const body = await this.registry.metrics();
    res.writeHead(200, { 'Content-Type': this.registry.contentType, 'Cache-Control': 'no-store' });
    res.end(req.method === 'HEAD' ? undefined : body);
  }
}

module.exports = { Metrics };
