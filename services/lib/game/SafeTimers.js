'use strict';
// Timers owned by one object and cleared together. A callback that throws is logged and never
// reaches the process.

class SafeTimers {
  constructor(log, label) {
    this.log = log;
    this.label = label;
    this.handles = new Set();
  }

  guard(fn) {
    return () => {
      try {
        fn();
      } catch (err) {
        this.log.error(`${this.label}: timer failed: ${err && err.stack ? err.stack : err}`);
      }
    };
  }

  after(seconds, fn) {
    const guarded = this.guard(fn);
    const handle = setTimeout(() => {
      this.handles.delete(handle);
      guarded();
    }, seconds * 1000);
    this.handles.add(handle);
    return handle;
  }

  every(seconds, fn) {
    const handle = setInterval(this.guard(fn), seconds * 1000);
    this.handles.add(handle);
    return handle;
  }

  cancel(handle) {
    if (!handle) return;
    clearTimeout(handle);
    clearInterval(handle);
    this.handles.delete(handle);
  }

  clear() {
    for (const handle of this.handles) {
      clearTimeout(handle);
      clearInterval(handle);
    }
    this.handles.clear();
  }
}

module.exports = { SafeTimers };
