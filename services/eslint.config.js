'use strict';
// Lint of the services: ESLint's recommended rules and a few more, on Node.js for the server
// side and on the game's embedded browser for the page's client.
const js = require('@eslint/js');
const globals = require('globals');

module.exports = [
  { ignores: ['node_modules/', 'data/'] },
  js.configs.recommended,
  {
    files: ['**/*.js'],
    languageOptions: {
      // What Node.js 18 runs in full.
      ecmaVersion: 2022,
      sourceType: 'commonjs',
      globals: globals.node,
    },
    rules: {
      // Beyond the recommended set: mistakes this code has no use for.
      eqeqeq: ['error', 'always', { null: 'ignore' }],
      'no-var': 'error',
      'prefer-const': 'error',
      'no-shadow': 'error',
      'no-throw-literal': 'error',
      'no-self-compare': 'error',
    },
  },
  {
    // The page's client runs in the game's QtWebKit: plain ES5 scripts sharing the page's
    // globals, with socket.io's client loaded before it.
    files: ['public/**/*.js'],
    languageOptions: {
      ecmaVersion: 5,
      sourceType: 'script',
      globals: { ...globals.browser, io: 'readonly' },
    },
    rules: {
      // ES5 has only var.
      'no-var': 'off',
      // ES5 has no catch without a binding: a storage error that changes nothing is caught as e.
      'no-unused-vars': ['error', { caughtErrors: 'none' }],
    },
  },
];
