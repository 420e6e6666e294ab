// ESLint over the browser side's JavaScript: the page's scripts, the tools,
// the browser tests and the benchmark.
'use strict';
const js = require('@eslint/js');
const globals = require('globals');

// What the test build's page offers the browser tests and the benchmark
// (web/test_main.js), which hand functions to the page (page.evaluate).
const browserPage = {...globals.browser, lettervloedTest: 'readonly'};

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
    // The page's modules, bundled into lettervloed.js (web/CMakeLists.txt):
    // they import what they use and define no globals.
    files: ['console/web/**/*.js', 'web/**/*.js'],
    ignores: ['web/service_worker.js'],
    languageOptions: {sourceType: 'module', globals: globals.browser},
  },
  {
    files: ['web/service_worker.js'],
    languageOptions: {sourceType: 'script', globals: globals.browser},
  },
  {
    files: ['eslint.config.js', 'tools/**/*.js', 'tests/web/**/*.js', 'bench/web/**/*.js'],
    languageOptions: {sourceType: 'commonjs', globals: globals.node},
  },
  {
    // The tests and the benchmark hand functions to the page (page.evaluate),
    // which run there, with the page's globals.
    files: ['tests/web/**/*.js', 'bench/web/**/*.js'],
    languageOptions: {globals: browserPage},
  },
];
