'use strict';
// The services' log: one JSON line per event (pino), with a level, a time and a message. Every
// line passes through scrub(), so a token, password, secret or URL password that reaches a
// message by mistake is written as "[redacted]".
const pino = require('pino');

const LEVELS = Object.freeze(['trace', 'debug', 'info', 'warn', 'error', 'fatal', 'silent']);

const SECRET_PATTERNS = [
  // key=value in query strings, fragments and forms
  [/\b((?:access_|id_|refresh_)?token|pass(?:word)?|secret|code|state)=([^&\s"#]+)/gi, '$1=[redacted]'],
  // user:password@ in URLs
  [/(\b[a-z][a-z0-9+.-]*:\/\/[^:/@\s"]*):([^@/\s"]+)@/gi, '$1:[redacted]@'],
  [/\b(Bearer|Basic)\s+[A-Za-z0-9._~+/=-]+/g, '$1 [redacted]'],
];

function scrub(text) {
  let out = String(text);
  for (const [pattern, replacement] of SECRET_PATTERNS) out = out.replace(pattern, replacement);
  return out;
}

function scrubValue(value, depth = 0) {
  if (typeof value === 'string') return scrub(value);
  if (depth > 4 || value === null || typeof value !== 'object') return value;
  if (value instanceof Error) return { type: value.name, message: scrub(value.message), stack: scrub(value.stack || '') };
  const out = Array.isArray(value) ? [] : {};
  for (const [key, item] of Object.entries(value)) out[key] = scrubValue(item, depth + 1);
  return out;
}

// options: { level (default 'info'), destination (a pino destination or stream; stdout) }.
// Answers a pino logger; its info/warn/error take a message, or an object and a message.
function createLogger({ level = 'info', destination } = {}) {
  return pino({
    level,
    base: { service: 'korvelin' },
    timestamp: pino.stdTimeFunctions.isoTime,
    formatters: { level: (label) => ({ level: label }) },
    // Fields that could carry a secret are dropped whatever their content.
    redact: { paths: ['password', 'pass', 'token', 'secret', 'req.headers.authorization', 'req.headers.cookie'],
      censor: '[redacted]' },
    hooks: {
      logMethod(args, method) {
        return method.apply(this, args.map((arg) => scrubValue(arg)));
      },
    },
  }, destination || pino.destination({ dest: 1, sync: true }));
}

// The { info, warn, error } of text lines that the rest of the services are handed.
function textLog(logger) {
  return {
    debug: (text) => logger.debug(text),
    info: (text) => logger.info(text),
    warn: (text) => logger.warn(text),
    error: (text) => logger.error(text),
    logger,
  };
}

function readLevel(text) {
  if (text === undefined || text === '') return 'info';
  if (!LEVELS.includes(text)) throw new Error(`KORVELIN_LOG_LEVEL must be one of ${LEVELS.join(', ')}, got "${text}"`);
  return text;
}

module.exports = { createLogger, textLog, scrub, readLevel, LEVELS };
