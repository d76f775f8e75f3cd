'use strict';
// Liveness and readiness. GET /livez: "ok" while the process answers at all (a supervisor
// restarts it otherwise). GET /readyz, and GET /health for scripts/run.sh and load balancers:
// "ok" while every store this process depends on answers a cheap check within a second, else
// 503 naming those that do not, and 503 "stopping" once a stop began, so that no players are
// sent to a process that cannot serve them. The embedded SQLite file counts as answering while
// it is the file opened and takes a small write.
const { sendText } = require('./respond');

const CHECK_MS = 1000;

class HealthCheck {
  // probes: { name: () => promise }, e.g. { redis: () => redis.ping() }.
  constructor(probes, { timeoutMs = CHECK_MS } = {}) {
    this.probes = Object.entries(probes);
    this.timeoutMs = timeoutMs;
    // name → { answered: promise of true or false, startedAt }. One check per store at a time:
    // requests arriving meanwhile share it, and one still unanswered is not joined by another.
    this.running = new Map();
    this.stopping = false;
  }

  // Resolves to true when store `name` answers within the check time of its check's start.
  answers(name, probe) {
    let check = this.running.get(name);
    if (!check) {
      const answered = Promise.resolve().then(probe).then(() => true, () => false);
      check = { answered, startedAt: Date.now() };
      this.running.set(name, check);
      answered.then(() => this.running.delete(name));
    }
    const left = check.startedAt + this.timeoutMs - Date.now();
    if (left <= 0) return Promise.resolve(false);
    let timer;
    const late = new Promise((resolve) => { timer = setTimeout(() => resolve(false), left); });
    return Promise.race([check.answered, late]).finally(() => clearTimeout(timer));
  }

  // The names of the stores that do not answer.
  async down() {
    const answers = await Promise.all(this.probes.map(([name, probe]) => this.answers(name, probe)));
    return this.probes.filter((_, i) => !answers[i]).map(([name]) => name);
  }

  async route(req, res) {
    if (this.stopping) return sendText(res, 503, 'stopping');
    if (this.probes.length === 0) return sendText(res, 200, 'ok');
    const down = await this.down();
    if (down.length === 0) return sendText(res, 200, 'ok');
    return sendText(res, 503, `${down.join(' and ')} not answering`);
  }

  live(req, res) {
    return sendText(res, 200, 'ok');
  }
}

module.exports = { HealthCheck };
