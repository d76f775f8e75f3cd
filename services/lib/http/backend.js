'use strict';
// The game's backend: the caller's country for its flag, and the Facebook picture and login
// endpoints. Tokens arrive in query strings; nothing here logs a request.
const { send, sendText, sendJson } = require('./respond');
const { countryOf } = require('../geo');
const { countryName } = require('../countries');
const { identiconJpeg } = require('../identicon');
const { clientAddress } = require('./clientAddress');

const PICTURE_ID = /^[A-Za-z0-9_.-]{1,64}$/;

function mapperRoute(config) {
  return (req, res) => {
    const code = countryOf(clientAddress(req), config.defaultCountry);
    if (!code) {
      return sendJson(res, 200, { statusCode: 'ERROR', statusMessage: 'no location known for this address', countryCode: '' });
    }
    sendJson(res, 200, { statusCode: 'OK', countryCode: code.toUpperCase(), countryName: countryName(code) });
  };
}

function facebookRoute() {
  return (req, res, url) => {
    const params = url.searchParams;
    if (params.has('profilethumb')) {
      const id = params.get('profilethumb');
      if (!PICTURE_ID.test(id)) return sendText(res, 404, 'no such picture\n');
      // Pictures are public, as profile pictures are; the token sent along is not needed.
      return send(res, 200, 'image/jpg', identiconJpeg(id), { 'Cache-Control': 'public, max-age=86400' });
    }
    if (params.has('post')) return sendText(res, 200, 'OK');
    sendText(res, 400, 'unknown request\n');
  };
}

module.exports = { mapperRoute, facebookRoute };
