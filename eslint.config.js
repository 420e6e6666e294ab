// ESLint over the browser side's JavaScript: the page's scripts, the server,
// the browser tests and the benchmark.
'use strict';
const js = require('@eslint/js');
const globals = require('globals');

// What Emscripten's output defines for the scripts it is linked with
// (--pre-js): the module, its memory and its string helpers.
const emscripten = {
  Module: 'readonly',
  HEAPU8: 'readonly',
  stringToUTF8: 'readonly',
  UTF8ToString: 'readonly',
};
// The page's own: the console's side, defined by console_web.js for the
// scripts after it, and the test build's hooks.
const page = {ConsoleWeb: 'readonly', lettervloedTest: 'readonly'};
const browserPage = {...globals.browser, ...emscripten, ...page};

module.exports = [
  {ignores: ['build*/', 'node_modules/']},
  js.configs.recommended,
  {
    rules: {
      // A name used above its declaration reads as a mistake, even where
      // the code runs only later.
      'no-use-before-define': ['error', {functions: false}],
      eqeqeq: 'error',
      'prefer-const': 'error',
      'no-var': 'error',
    },
  },
  {
    // The scripts linked into lettervloed.js: plain browser scripts.
    // console_web.js defines ConsoleWeb for those after it.
    files: ['console/web/**/*.js', 'web/**/*.js'],
    languageOptions: {sourceType: 'script', globals: {...globals.browser, ...emscripten}},
  },
  {
    files: ['web/**/*.js', 'console/web/test_hooks.js'],
    languageOptions: {globals: page},
  },
  {
    files: ['eslint.config.js', 'scripts/**/*.js', 'tests/web/**/*.js', 'bench/web/**/*.js'],
    languageOptions: {sourceType: 'commonjs', globals: globals.node},
  },
  {
    // The tests and the benchmark hand functions to the page (page.evaluate),
    // which run there, with the page's globals.
    files: ['tests/web/**/*.js', 'bench/web/**/*.js'],
    languageOptions: {globals: browserPage},
  },
];
