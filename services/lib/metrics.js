'use strict';
// Prometheus metrics (prom-client) of one services process, answered at GET /metrics: HTTP
// requests, open connections, matches and waiting players, events received and accepted,
// refusals, store call times and relayed match messages. The game server, the per-address
// limits and the stores report what they do to `observer` (see lib/observer.js); the gauges
// read the numbers handed to read().
const client = require('prom-client');
const { EVENT_ARGUMENTS } = require('./game/events');

// Events by name: each known event, and 'other' for anything else a page sent.
const eventCounts = () => new Map([...Object.keys(EVENT_ARGUMENTS), 'other'].map((name) => [name, 0]));

function countEvent(counts, name) {
  const n = typeof name === 'string' ? counts.get(name) : undefined;
  if (n === undefined) counts.set('other', counts.get('other') + 1);
  else counts.set(name, n + 1);
}

class Metrics {
  constructor() {
    this.registry = new client.Registry();
    const registers = [this.registry];
    client.collectDefaultMetrics({ register: this.registry, prefix: 'korvelin_' });
    this.requests = new client.Counter({ name: 'korvelin_http_requests_total', help: 'HTTP requests answered',
      labelNames: ['route', 'method', 'status'], registers });
    this.requestSeconds = new client.Histogram({ name: 'korvelin_http_request_seconds', help: 'Time to answer an HTTP request',
      labelNames: ['route'], buckets: [0.005, 0.01, 0.05, 0.1, 0.5, 1, 5], registers });
    // Events are counted in plain numbers as they come (every relayed move is one) and handed to
    // the counters when the metrics are read: a labelled counter's own increment looks its
    // labels up each time.
    const received = eventCounts();
    const accepted = eventCounts();
    const counted = (counts) => function collect() {
      this.reset();
      for (const [event, n] of counts) if (n > 0) this.inc({ event }, n);
    };
    this.eventsReceived = new client.Counter({ name: 'korvelin_events_received_total',
      help: 'Events received from pages, before any check', labelNames: ['event'], registers, collect: counted(received) });
    this.eventsAccepted = new client.Counter({ name: 'korvelin_events_accepted_total',
      help: 'Events that passed the rate limits and checks', labelNames: ['event'], registers, collect: counted(accepted) });
    this.refusals = new client.Counter({ name: 'korvelin_refusals_total',
      help: 'Connections refused and events dropped by the per-address limits', labelNames: ['reason'], registers });
    this.storeSeconds = new client.Histogram({ name: 'korvelin_store_seconds', help: 'Time of a store call',
      labelNames: ['store', 'operation', 'outcome'], buckets: [0.0005, 0.001, 0.005, 0.01, 0.05, 0.1, 0.5, 1, 5], registers });
    const sent = { updates: 0, relayed: 0 };
    const total = (name) => function collect() {
      this.reset();
      if (sent[name] > 0) this.inc(sent[name]);
    };
    this.relayed = new client.Counter({ name: 'korvelin_relayed_messages_total',
      help: 'Moves and shots relayed to the other players of a match (one per receiving page)', registers, collect: total('relayed') });
    this.updates = new client.Counter({ name: 'korvelin_updates_sent_total',
      help: 'Game updates sent to pages (one per receiving page)', registers, collect: total('updates') });
    this.readings = { connections: () => 0, matches: () => 0, waiting: () => [] };
    const gauge = (name, help, labelNames, collect) => new client.Gauge({ name, help, labelNames, registers, collect });
    const readings = this.readings;
    gauge('korvelin_connections', 'Open game server connections', [], function collect() {
      this.set(readings.connections());
    });
    gauge('korvelin_matches', 'Matches running in this process', [], function collect() {
      this.set(readings.matches());
    });
    gauge('korvelin_players_waiting', 'Players in the waiting lines', ['mode', 'theme'], function collect() {
      this.reset();
      for (const { mode, theme, count } of readings.waiting()) this.set({ mode, theme }, count);
    });
    this.observer = {
      eventReceived: (name) => countEvent(received, name),
      eventAccepted: (name) => countEvent(accepted, name),
      updatesSent: (pages, relayed) => {
        sent.updates += pages;
        if (relayed) sent.relayed += pages;
      },
      refused: (reason) => this.refusals.inc({ reason }),
      storeCall: (store, operation, outcome, seconds) => this.storeSeconds.observe({ store, operation, outcome }, seconds),
    };
  }

  // Where the gauges read from: { connections(), matches(), waiting() → [{ mode, theme, count }] }.
  read(readings) {
    Object.assign(this.readings, readings);
  }

  // Counts the answer to a request once it is sent.
  request(req, res, route) {
    const end = this.requestSeconds.startTimer({ route });
    res.once('finish', () => {
      end();
      this.requests.inc({ route, method: req.method, status: res.statusCode });
    });
  }

  async route(req, res) {
    const body = await this.registry.metrics();
    res.writeHead(200, { 'Content-Type': this.registry.contentType, 'Cache-Control': 'no-store' });
    res.end(req.method === 'HEAD' ? undefined : body);
  }
}

module.exports = { Metrics };
