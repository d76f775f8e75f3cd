'use strict';
// Country names sent beside the two-letter code. Codes are those of the game's flag pictures,
// which name the United Kingdom "uk".
const NAMES = Object.freeze({
  uk: 'United Kingdom', us: 'United States', dz: 'Algeria', se: 'Sweden', ca: 'Canada',
  za: 'South Africa', cn: 'China', th: 'Thailand', id: 'Indonesia', co: 'Colombia',
  kr: 'Korea, Republic of', my: 'Malaysia', il: 'Israel', de: 'Germany', fr: 'France',
  es: 'Spain', it: 'Italy', nl: 'Netherlands', ie: 'Ireland', au: 'Australia', jp: 'Japan',
  br: 'Brazil', in: 'India', pl: 'Poland', pt: 'Portugal', no: 'Norway', dk: 'Denmark', fi: 'Finland',
});

function countryName(code) {
  return Object.prototype.hasOwnProperty.call(NAMES, code) ? NAMES[code] : '';
}

module.exports = { countryName };
