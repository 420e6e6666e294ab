// The test build's page only: what the browser tests read and do through
// window.lettervloedTest (see test_hooks.cpp).
(function () {
  ConsoleWeb.toneLog = [];
  let facts = null;

  // The constants the page is built with: geometry, palette, font, tick rate.
  function readFacts() {
    if (facts === null) facts = JSON.parse(UTF8ToString(Module._lettervloed_test_facts()));
    return facts;
  }

  window.lettervloedTest = {
    // True once the program's functions can be called.
    ready: () => Boolean(Module.calledRun),
    facts: readFacts,
    // The cells the page shows: character codes, then attributes, a cell each.
    screen() {
      const at = Module._lettervloed_test_screen();
      const count = readFacts().cols * readFacts().rows;
      return {
        codes: Array.from(HEAPU8.subarray(at, at + count)),
        attrs: Array.from(HEAPU8.subarray(at + count, at + 2 * count)),
      };
    },
    text: () => UTF8ToString(Module._lettervloed_test_screen_text()),
    ticks: () => Module._lettervloed_test_ticks(),
    nowMs: () => Module._lettervloed_test_now_ms(),
    virtualTime: () => Module._lettervloed_test_virtual_time(),
    advance(ms) {
      Module._lettervloed_test_advance(ms);
      ConsoleWeb.wake();
    },
    tones: ConsoleWeb.toneLog,
    audio: () => ConsoleWeb.audioClock(),
  };
})();
