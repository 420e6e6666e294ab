// WebKit, the engine of every browser on an iPhone, as Debian's WebKitGTK
// has it: its WebDriver server (WebKitWebDriver, Debian package
// webkit2gtk-driver) starts MiniBrowser on an X display of its own (Xvfb),
// and selenium-webdriver speaks classic WebDriver to it. The session's
// window stands in for a puppeteer page in the driver's helpers.
'use strict';
const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const d = require('./driver.js');

const kWebDriver = d.findProgram('WEBKIT_WEBDRIVER', 'WebKitWebDriver');
const kXvfb = d.findProgram('XVFB', 'Xvfb');

// MiniBrowser sits in the library's folder, under the machine's multiarch name.
function findMiniBrowser() {
  if (process.env.MINIBROWSER) return process.env.MINIBROWSER;
  const found = fs
    .readdirSync('/usr/lib')
    .map((dir) => path.join('/usr/lib', dir, 'webkit2gtk-4.1', 'MiniBrowser'))
    .find((file) => fs.existsSync(file));
  return found || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
}
const kMiniBrowser = findMiniBrowser();

function hasSelenium() {
  try {
    require.resolve('selenium-webdriver');
    return true;
  } catch {
    return false;
  }
}

// Why the WebKit tests cannot run here, or null.
function missingWebKit() {
  if (!hasSelenium()) return 'no selenium-webdriver (scripts/setup-deps installs it with npm)';
  if (!fs.existsSync(kWebDriver)) return 'no WebKitWebDriver (Debian package webkit2gtk-driver)';
  if (!fs.existsSync(kMiniBrowser))
    return `no ${kMiniBrowser} (Debian package libwebkit2gtk-4.1-0)`;
  if (!fs.existsSync(kXvfb)) return 'no Xvfb (Debian package xvfb)';
  return d.missingPages();
}

// Xvfb on a display it picks itself (-displayfd), so that runs side by side
// do not meet: resolves to {display, process} once it serves it.
function startXvfb() {
  const xvfb = childProcess.spawn(
    kXvfb,
    ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
    {stdio: ['ignore', 'ignore', 'pipe', 'pipe']},
  );
  // MiniBrowser ends with its display: so nothing is left, whatever way
  // the tests end.
  process.on('exit', () => xvfb.kill());
  let said = '';
  xvfb.stderr.on('data', (chunk) => (said += chunk));
  return new Promise((resolve, reject) => {
    let number = '';
    xvfb.stdio[3].on('data', (chunk) => {
      number += chunk;
      if (number.includes('\n')) resolve({display: `:${number.trim()}`, process: xvfb});
    });
    xvfb.on('error', reject);
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended (${code}) with no display:\n${said}`)));
  });
}

// puppeteer's name of a key (Enter, PageDown, a character) as WebDriver's.
function webDriverKey(key) {
  if ([...key].length === 1) return key;
  const {Key} = require('selenium-webdriver');
  const named = Key[key.replace(/([a-z])([A-Z])/g, '$1_$2').toUpperCase()];
  if (!named) throw new Error(`no WebDriver key for ${key}`);
  return named;
}

// A WebDriver session's window as the driver's helpers use a page: scripts
// run in it, a condition polled for, keys typed as the keyboard sends them.
function pageOf(session) {
  return {
    goto: (url) => session.get(url),
    evaluate: (script, ...args) => session.executeScript(script, ...args),
    async waitForFunction(script, {timeout = 30000, polling = 100} = {}, ...args) {
      await session.wait(() => session.executeScript(script, ...args), timeout, '', polling);
    },
    keyboard: {press: (key) => session.actions().sendKeys(webDriverKey(key)).perform()},
    // The session's one window stays; it leaves the page.
    close: () => session.get('about:blank'),
  };
}

// MiniBrowser driven through WebKitWebDriver on its own Xvfb display:
// {browser, close}, where browser.newPage() gives the session's window.
// MiniBrowser takes WebDriver's commands only in its automation mode.
async function startWebKit() {
  const {Builder} = require('selenium-webdriver');
  const remote = require('selenium-webdriver/remote');
  const xvfb = await startXvfb();
  let service = null;
  try {
    service = new remote.DriverService.Builder(kWebDriver)
      .setLoopback(true)
      .setEnvironment({...process.env, DISPLAY: xvfb.display})
      .build();
    const session = await new Builder()
      .usingServer(await service.start())
      .withCapabilities({
        browserName: 'MiniBrowser',
        'webkitgtk:browserOptions': {binary: kMiniBrowser, args: ['--automation']},
      })
      .build();
    const page = pageOf(session);
    const close = async () => {
      await session.quit();
      await service.kill();
      xvfb.process.kill();
    };
    return {browser: {newPage: async () => page}, close};
  } catch (error) {
    if (service) await service.kill();
    xvfb.process.kill();
    throw error;
  }
}

module.exports = {missingWebKit, startWebKit};
