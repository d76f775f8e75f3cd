// The game's page client. The native game evaluates the calls below in a hidden web view and
// collects what the server sent with pollNativeAppUpdates(), which answers a JSON array text.
// Written for the game's embedded QtWebKit: no async/await, object spread, ?., ??,
// Object.entries or fetch.
'use strict';
/* exported login, serviceLoginID, pollNativeAppUpdates, forceDisconnect, VozedevAvirez, korvelinConnectionInfo */

var IDENTITY_KEY = 'korvelin.identity';
// Updates are only collected while the game polls; a game that stopped polling must not make
// the page grow without bound.
var MAX_QUEUED_UPDATES = 5000;

var queuedUpdates = [];

function queueUpdate(update) {
  if (queuedUpdates.length >= MAX_QUEUED_UPDATES) queuedUpdates.shift();
  queuedUpdates.push(update);
}

function loadStoredIdentity() {
  try {
    var text = window.localStorage ? window.localStorage.getItem(IDENTITY_KEY) : null;
    var value = text ? JSON.parse(text) : null;
    if (value && typeof value.userID === 'string' && typeof value.secret === 'string') return value;
  } catch (e) {
    // Storage switched off or damaged: play under a new identity.
  }
  return null;
}

function storeIdentity(identity) {
  try {
    if (window.localStorage) window.localStorage.setItem(IDENTITY_KEY, JSON.stringify(identity));
  } catch (e) {
    // Not remembered; the next run gets a new identity.
  }
}

// The identity is kept in memory too: a second game on the same machine shares the stored one,
// and the server hands that game an identity of its own for as long as the page lives.
var identity = loadStoredIdentity();
// Lets the server tell this page reconnecting from another page holding the same identity.
var pageInstance = String(Math.random()).slice(2) + String(Date.now());

var connection = io({
  reconnectionDelayMax: 5000,
  auth: function (answer) {
    answer({
      userID: identity ? identity.userID : '',
      secret: identity ? identity.secret : '',
      instance: pageInstance
    });
  }
});

connection.on('welcome', function (info) {
  if (!info || typeof info.userID !== 'string') return;
  if (typeof info.secret === 'string') {
    identity = { userID: info.userID, secret: info.secret };
    if (info.persist === true) storeIdentity(identity);
  }
  queueUpdate({ id: 'connected', data: info.userID });
});

connection.on('disconnect', function () {
  queueUpdate({ id: 'disconnected' });
});

connection.on('services', function (list) {
  queueUpdate({ id: 'services', list: list });
});

connection.on('serviceLoggedIn', function (serviceID) {
  queueUpdate({ id: 'DedaduzLoggedIn', service: serviceID });
});

connection.on('update', function (data) {
  queueUpdate({ id: 'DedaduzGameUpdate', data: data });
});

// Updates the server decided in one go arrive in one frame; each is queued on its own, in order.
connection.on('updates', function (list) {
  if (!list || typeof list.length !== 'number') return;
  for (var i = 0; i < list.length; i++) queueUpdate({ id: 'DedaduzGameUpdate', data: list[i] });
});

// The game emits some events on `socket` itself. Events are dropped while disconnected instead
// of being buffered: hits and pickups replayed into a later match would be wrong.
var socket = {
  emit: function () {
    if (connection.connected) connection.emit.apply(connection, arguments);
  }
};

function login(loginID) {
  socket.emit('login', String(loginID));
}

function serviceLoginID(serviceID) {
  socket.emit('serviceLogin', String(serviceID));
}

function pollNativeAppUpdates() {
  if (queuedUpdates.length === 0) return '[]';
  var text = JSON.stringify(queuedUpdates);
  queuedUpdates = [];
  return text;
}

function forceDisconnect() {
  connection.disconnect();
}

var VozedevAvirez = {
  registerDevice: function (device, clientID, version) {
    socket.emit('registerDevice', String(device), String(clientID), Number(version));
  },
  registerPlayer: function (characterType, mode) {
    socket.emit('registerPlayer', String(characterType), String(mode));
  },
  unregisterPlayer: function () {
    socket.emit('unregisterPlayer');
  },
  enteredGame: function (gameID) {
    socket.emit('enteredGame', String(gameID));
  },
  exitedGame: function () {
    socket.emit('exitedGame');
  },
  gotoLocation: function (location) {
    socket.emit('gotoLocation', String(location));
  },
  shootAt: function (targetID) {
    socket.emit('shootAt', String(targetID));
  },
  getLeaderboards: function (period) {
    socket.emit('getLeaderboards', String(period));
  }
};

// For diagnostics and tests: the connection's state as JSON text.
function korvelinConnectionInfo() {
  var engine = connection.io.engine;
  return JSON.stringify({
    connected: connection.connected,
    transport: engine && engine.transport ? engine.transport.name : '',
    userID: identity ? identity.userID : ''
  });
}
