'use strict';
// Country of a caller. Without a geolocation database the server only knows that loopback and
// private-network callers are where the host is (the configured default country).
const net = require('node:net');

function isLocalAddress(address) {
  if (typeof address !== 'string') return false;
  let a = address;
  if (a.startsWith('::ffff:') && net.isIPv4(a.slice(7))) a = a.slice(7);
  if (net.isIPv4(a)) {
    const [p, q] = a.split('.').map(Number);
    return p === 127 || p === 10 || (p === 172 && q >= 16 && q <= 31) ||
      (p === 192 && q === 168) || (p === 169 && q === 254);
  }
  if (net.isIPv6(a)) {
    const lower = a.toLowerCase();
    return lower === '::1' || lower.startsWith('fc') || lower.startsWith('fd') || lower.startsWith('fe80:');
  }
  return false;
}

function countryOf(address, defaultCountry) {
  return isLocalAddress(address) ? defaultCountry : '';
}

module.exports = { isLocalAddress, countryOf };
