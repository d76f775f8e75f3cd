'use strict';
// What each event from a page may carry. Every argument is checked for type and length before
// a handler sees it; an event that does not fit is dropped whole.

// eslint-disable-next-line no-control-regex -- control characters are what it looks for
const CONTROL_CHARACTERS = /[\u0000-\u001f\u007f]/;

const text = (min, max) => ({ kind: 'string', min, max });
const number = () => ({ kind: 'number' });
const record = (fields) => ({ kind: 'object', fields });

const ID = text(1, 32);

const EVENT_ARGUMENTS = Object.freeze({
  login: [ID],
  serviceLogin: [ID],
  registerDevice: [text(0, 32), text(0, 32), number()],
  registerPlayer: [ID, text(1, 16)],
  unregisterPlayer: [],
  enteredGame: [text(1, 64)],
  exitedGame: [],
  gotoLocation: [text(5, 64)],
  shootAt: [ID],
  getLeaderboards: [text(1, 16)],
  BSRegisterFacebook: [text(1, 64), text(0, 64)],
  BSRegisterPickup: [record({ playerID: ID, pickupType: ID, pickupID: ID })],
  BSRegisterAttackDamage: [ID, ID, number()],
});

// Events a page may send before it has finished logging in.
const LOGIN_EVENTS = new Set(['login', 'serviceLogin']);

function fits(value, shape) {
  switch (shape.kind) {
    case 'string':
      return typeof value === 'string' && value.length >= shape.min && value.length <= shape.max &&
        !CONTROL_CHARACTERS.test(value);
    case 'number':
      return typeof value === 'number' && Number.isFinite(value);
    case 'object': {
      if (value === null || typeof value !== 'object' || Object.getPrototypeOf(value) !== Object.prototype) return false;
      const keys = Object.keys(value);
      const names = Object.keys(shape.fields);
      return keys.length === names.length && names.every((name) => fits(value[name], shape.fields[name]));
    }
    default:
      return false;
  }
}

// One check per event, made once from its shapes: (packet) → whether its arguments fit.
function compile(shapes) {
  const count = shapes.length + 1;
  return (packet) => {
    if (packet.length !== count) return false;
    for (let i = 1; i < count; i++) if (!fits(packet[i], shapes[i - 1])) return false;
    return true;
  };
}

const CHECKS = new Map(Object.entries(EVENT_ARGUMENTS).map(([name, shapes]) => [name, compile(shapes)]));

// packet: [eventName, ...args] as socket.io hands it to middleware.
function isValidEvent(packet) {
  if (!Array.isArray(packet) || typeof packet[0] !== 'string') return false;
  const check = CHECKS.get(packet[0]);
  return check !== undefined && check(packet);
}

module.exports = { EVENT_ARGUMENTS, LOGIN_EVENTS, isValidEvent };
