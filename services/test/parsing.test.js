'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { parseLocation } = require('../lib/game/location');
const { isValidEvent } = require('../lib/game/events');
const { periodStart } = require('../lib/store/ResultStore');

test('locations are three finite numbers, clamped into the arena', () => {
  const cases = [
    ['0.5,0,-1', { x: 0.5, y: 0, z: -1 }],
    [' 0.25 , 3 , .5 ', { x: 0.25, y: 3, z: 0.5 }],
    ['2,0,-3', { x: 1, y: 0, z: -1 }],
    ['1e1,-1e9,0', { x: 1, y: -200, z: 0 }],
    ['1,2', null],
    ['1,2,3,4', null],
    ['NaN,0,0', null],
    ['Infinity,0,0', null],
    ['0x10,0,0', null],
    [',,', null],
  ];
  for (const [text, expected] of cases) assert.deepEqual(parseLocation(text), expected, text);
});

test('events are checked against their argument lists', () => {
  const cases = [
    [['registerPlayer', 'tank', '1vs1'], true],
    [['registerDevice', 'Windows', 'tanks', 7], true],
    [['registerDevice', 'Windows', 'tanks', '7'], false],
    [['unregisterPlayer'], true],
    [['unregisterPlayer', 1], false],
    [['BSRegisterPickup', { playerID: '1', pickupType: 'health', pickupID: '0' }], true],
    [['BSRegisterPickup', Object.assign(Object.create({ evil: 1 }), { playerID: '1', pickupType: 'health', pickupID: '0' })], false],
    [['BSRegisterFacebook', '100012345678901', ''], true],
    [['toString'], false],
    [['constructor', 'x'], false],
    [[42], false],
    ['login', false],
  ];
  for (const [packet, valid] of cases) assert.equal(isValidEvent(packet), valid, JSON.stringify(packet));
});

test('leaderboard periods start at UTC midnight and on Monday', () => {
  const thursdayNoon = Date.UTC(2024, 4, 16, 12, 30);
  assert.equal(periodStart('daily', thursdayNoon), Date.UTC(2024, 4, 16));
  assert.equal(periodStart('weekly', thursdayNoon), Date.UTC(2024, 4, 13));
  assert.equal(periodStart('weekly', Date.UTC(2024, 4, 13, 0, 0, 1)), Date.UTC(2024, 4, 13));
  assert.equal(periodStart('weekly', Date.UTC(2024, 4, 19, 23)), Date.UTC(2024, 4, 13));
  assert.equal(periodStart('all', thursdayNoon), 0);
});
