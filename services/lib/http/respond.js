'use strict';
// Small helpers shared by the HTTP routes.

const BASE_HEADERS = { 'X-Content-Type-Options': 'nosniff' };

function send(res, status, contentType, body, headers = {}) {
  const buffer = Buffer.isBuffer(body) ? body : Buffer.from(String(body), 'utf8');
  res.writeHead(status, {
    ...BASE_HEADERS,
    'Content-Type': contentType,
    'Content-Length': buffer.length,
    ...headers,
  });
  res.end(res.req && res.req.method === 'HEAD' ? undefined : buffer);
}

function sendText(res, status, text, headers) {
  send(res, status, 'text/plain; charset=utf-8', text, headers);
}

function sendJson(res, status, value, headers) {
  send(res, status, 'application/json; charset=utf-8', JSON.stringify(value), headers);
}

function sendHtml(res, status, html, headers) {
  send(res, status, 'text/html; charset=utf-8', html, headers);
}

function notFound(res) {
  sendText(res, 404, 'not found\n');
}

function redirect(res, location) {
  res.writeHead(302, { ...BASE_HEADERS, Location: location, 'Content-Length': 0, 'Cache-Control': 'no-store' });
  res.end();
}

function escapeHtml(text) {
  return String(text).replace(/[&<>"']/g, (c) => ({
    '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;',
  })[c]);
}

// Reads a request body of at most `limit` bytes; resolves to null as soon as it is larger,
// reading no more of it and marking the request so that its connection is closed once the
// answer is out. Rejects with code CLIENT_ABORTED when the client goes before the body ends.
function readBody(req, limit) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    let done = false;
    const finish = (settle, value) => {
      if (done) return;
      done = true;
      req.off('data', onData);
      settle(value);
    };
    const onData = (chunk) => {
      size += chunk.length;
      if (size <= limit) {
        chunks.push(chunk);
        return;
      }
      req.bodyTooLarge = true;
      req.pause();
      finish(resolve, null);
    };
    const aborted = () => {
      const err = new Error('the client closed the connection before sending its request');
      err.code = 'CLIENT_ABORTED';
      finish(reject, err);
    };
    req.on('data', onData);
    req.on('end', () => finish(resolve, Buffer.concat(chunks).toString('utf8')));
    req.on('error', aborted);
    req.on('close', aborted); // closed before its end; after the end it changes nothing
  });
}

module.exports = { send, sendText, sendJson, sendHtml, notFound, redirect, escapeHtml, readBody };
