'use strict';
// The address a request comes from. Behind a reverse proxy every request arrives from the
// proxy, so the per-address limits would count all players as one: a request from a trusted
// proxy is taken to come from the address the proxy put in X-Forwarded-For (the nearest hop
// that is not itself a trusted proxy). From anyone else the header is ignored, so a forged one
// changes nothing.
const net = require('node:net');

function plain(address) {
  if (typeof address !== 'string') return '';
  const a = address.trim();
  if (a.startsWith('::ffff:') && net.isIPv4(a.slice(7))) return a.slice(7);
  return a;
}

class TrustedProxies {
  // list: "127.0.0.1, 10.0.0.0/8, ::1" (addresses or networks); empty trusts nobody.
  constructor(list = '') {
    this.blocks = new net.BlockList();
    this.count = 0;
    for (const entry of String(list).split(',').map((s) => s.trim()).filter(Boolean)) {
      const [address, bits, extra] = entry.split('/');
      const family = net.isIPv4(address) ? 'ipv4' : net.isIPv6(address) ? 'ipv6' : null;
      const max = family === 'ipv4' ? 32 : 128;
      const prefix = bits === undefined ? max : Number(bits);
      if (!family || extra !== undefined || !/^\d*$/.test(bits || '') || !(prefix >= 0 && prefix <= max)) {
        throw new Error(`KORVELIN_TRUSTED_PROXIES must list addresses or networks (a.b.c.d/n), got "${entry}"`);
      }
      this.blocks.addSubnet(address, prefix, family);
      this.count += 1;
    }
  }

  trusts(address) {
    const a = plain(address);
    if (net.isIPv4(a)) return this.blocks.check(a, 'ipv4');
    if (net.isIPv6(a.split('%')[0])) return this.blocks.check(a.split('%')[0], 'ipv6');
    return false;
  }

  // The client's address for a request (an http.IncomingMessage).
  resolve(req) {
    const peer = plain(req.socket && req.socket.remoteAddress);
    if (this.count === 0 || !this.trusts(peer)) return peer;
    const header = req.headers['x-forwarded-for'];
    const hops = (Array.isArray(header) ? header.join(',') : header || '').split(',').map(plain).filter(Boolean);
    let client = peer;
    // From the nearest hop outwards, through proxies we trust, to the first address we do not.
    for (let i = hops.length - 1; i >= 0; i -= 1) {
      if (!net.isIP(hops[i])) break;
      client = hops[i];
      if (!this.trusts(client)) break;
    }
    return client;
  }
}

// Set once per request by the server (see app.js); the socket's address until then.
function clientAddress(req) {
  if (!req) return '';
  if (req.clientAddress === undefined) return plain(req.socket && req.socket.remoteAddress);
  return req.clientAddress;
}

module.exports = { TrustedProxies, clientAddress };
