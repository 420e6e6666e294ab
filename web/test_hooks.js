// The test build's page only: the draws of a game code (web/test_hooks.cpp).
(function () {
  // The JSON lines of the first `turns` turns of `code`, as game_code_draws prints them.
  lettervloedTest.codeDraws = (code, turns) => {
    Module.handText(code);
    return UTF8ToString(Module._lettervloed_test_code_draws(turns));
  };
})();
