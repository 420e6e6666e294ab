// The page as an app in chromium and Firefox: its manifest and icons, the
// service worker that keeps it, a visit without the network, and a new
// build taken up on the visit after it is put on the host.
'use strict';
const {describe, test} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const d = require('./driver.js');
const {hashSite, workerBuild} = require('../../tools/hash-site.js');
const {serve} = require('../../tools/serve-web.js');
const {hashedNameOf, isHashedName} = require('../../tools/hashed_name.js');

const kInstructions = 'DEELNEMERS : 1, 2, 3 of 4';

function cssColour(rgb) {
  return '#' + rgb.toString(16).padStart(6, '0');
}

// Runs `body` on the test build's page made a site of its own, as the build
// does, in a temporary folder where it can be built again: own.page is the
// page as linked, own.site the site, served by own.server; own.cut() stops
// the server and takes the tab offline (chromium: DevTools; Firefox:
// WebDriver BiDi).
async function withOwnSite(browser, body) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lettervloed-offline-'));
  const own = {page: path.join(dir, 'page'), site: path.join(dir, 'site')};
  fs.cpSync(d.kLinkedTestSite, own.page, {recursive: true});
  hashSite(own.page, own.site);
  own.server = await serve(own.site);
  let served = true;
  let tab = null;
  own.cut = async () => {
    served = false;
    await own.server.close();
    await tab.setOfflineMode(true);
  };
  try {
    tab = await d.openGame(browser, own.server);
    await body(own, tab);
  } finally {
    if (tab) await tab.close();
    if (served) await own.server.close();
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

async function workerActivated(page) {
  await page.waitForFunction(
    async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return Boolean(
        registration && registration.active && registration.active.state === 'activated',
      );
    },
    {polling: 50},
  );
}

async function reloadGame(page) {
  await page.reload();
  await d.atTitle(page);
}

// The title screen, and "2" opens the instructions.
async function plays(page) {
  await d.waitForText(page, 'Kies een mogelijkheid');
  await d.press(page, '2');
  await d.waitForText(page, kInstructions);
}

// The picture's size and its colours, 0xRRGGBB, as the page decodes it.
function decoded(page, url) {
  return page.evaluate(async (address) => {
    const image = new Image();
    image.src = address;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.naturalWidth;
    canvas.height = image.naturalHeight;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const colours = new Set();
    for (let i = 0; i < data.length; i += 4) {
      colours.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    }
    return {size: `${canvas.width}x${canvas.height}`, colours: [...colours].sort((a, b) => a - b)};
  }, url);
}

// Runs `body` on a tab of the site that is shipped, once its worker is active.
async function withShippedPage(browser, body) {
  const shipped = await d.serveShippedSite();
  const page = await browser.newPage();
  try {
    await d.loadShipped(page, shipped);
    await workerActivated(page);
    await body(page);
  } finally {
    await page.close();
    await shipped.close();
  }
}

// The page's manifest: its text, and its icons' addresses and sizes.
// Chromium's as it parsed it (DevTools), without errors; Firefox gives no
// parsed manifest over WebDriver BiDi, so there the file the page links.
async function manifestOf(page) {
  if (d.kEngine !== 'firefox') {
    const session = await page.createCDPSession();
    const {errors, data, manifest} = await session.send('Page.getAppManifest');
    assert.deepEqual(errors, []);
    return {data, icons: manifest.icons};
  }
  return page.evaluate(async () => {
    const url = new URL(document.querySelector('link[rel="manifest"]').href);
    const data = await (await fetch(url)).text();
    const icons = JSON.parse(data).icons.map((icon) => ({
      url: new URL(icon.src, url).href,
      sizes: icon.sizes,
    }));
    return {data, icons};
  });
}

describe('the page as an app', d.skipIfMissing(), () => {
  const suite = d.servedSite();

  test('has a manifest in Dutch, standalone, landscape, in the game colours, with its icons', async () => {
    await withShippedPage(suite.browser, async (page) => {
      const manifest = await manifestOf(page);
      const json = JSON.parse(manifest.data);
      const {palette} = suite.facts;
      assert.deepEqual(
        {...json, description: typeof json.description, icons: json.icons.length},
        {
          name: 'Lettervloed',
          short_name: 'Lettervloed',
          description: 'string',
          lang: 'nl',
          start_url: './',
          scope: './',
          display: 'standalone',
          orientation: 'landscape',
          background_color: cssColour(palette[0]),
          theme_color: cssColour(palette[1]),
          icons: 2,
        },
      );
      assert.match(json.description, /^Woordspel voor één tot vier spelers/);
      const meta = await page.$eval('meta[name="theme-color"]', (element) => element.content);
      assert.equal(meta, json.theme_color);

      // The icons as the browser parsed them, the tab's and the home
      // screen's of iOS: PNGs of their sizes in the title's colours.
      const [white, red, blue] = [palette[15], palette[4], palette[1]];
      const icons = manifest.icons.map((icon) => [icon.url, icon.sizes, [blue, red, white]]);
      const linked = await page.$$eval('link[rel="icon"], link[rel="apple-touch-icon"]', (links) =>
        links.map((link) => [link.rel, link.href]),
      );
      assert.deepEqual(
        linked.map(([rel]) => rel),
        ['icon', 'apple-touch-icon'],
      );
      icons.push([linked[0][1], '32x32', [blue, white]]);
      icons.push([linked[1][1], '192x192', [blue, red, white]]);
      assert.deepEqual(
        manifest.icons.map((icon) => icon.sizes),
        ['192x192', '512x512'],
      );
      for (const [url, size, colours] of icons) {
        assert.deepEqual(
          await decoded(page, url),
          {size, colours: colours.sort((a, b) => a - b)},
          url,
        );
      }
    });
  });

  test(
    'is installable as chromium sees it: the manifest, the icons, the worker',
    {
      skip:
        d.kEngine === 'firefox' &&
        "needs chromium's DevTools (Page.getInstallabilityErrors): Firefox installs no web apps and has no such check over WebDriver BiDi",
    },
    async () => {
      await withShippedPage(suite.browser, async (page) => {
        const session = await page.createCDPSession();
        const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors, []);
      });
    },
  );

  test('is kept by its service worker and plays after a reload without the network', async () => {
    await withOwnSite(suite.browser, async (own, page) => {
      await workerActivated(page);
      // The worker's cache holds the build's files, index.html as the folder.
      const build = workerBuild(own.site);
      const kept = await page.evaluate(async () => {
        const names = await caches.keys();
        const requests = await (await caches.open(names[0])).keys();
        return {names, urls: requests.map((request) => request.url).sort()};
      });
      assert.deepEqual(kept, {
        names: [`lettervloed ${own.server.url} ${build.id}`],
        urls: build.files.map((file) => new URL(file, own.server.url).href).sort(),
      });
      assert.ok(build.files.some((file) => hashedNameOf('lettervloed.wasm').test(file)));
      await reloadGame(page);
      assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null));

      await own.cut();
      await reloadGame(page);
      await plays(page);
    });
  });

  test('takes up a rebuilt site on the next visit, and keeps that one', async () => {
    await withOwnSite(suite.browser, async (own, page) => {
      await workerActivated(page);
      const before = workerBuild(own.site).files;
      // The program changes; the build names and lists its files anew.
      fs.appendFileSync(path.join(own.page, 'lettervloed.js'), '\nwindow.rebuilt = true;\n');
      hashSite(own.page, own.site);
      const after = workerBuild(own.site).files;
      const program = (files) => files.find((file) => /^lettervloed\.\w+\.js$/.test(file));
      assert.notEqual(program(after), program(before));
      assert.ok(!after.includes(program(before)));

      // The next visit runs the new build, and its worker drops the old one's cache.
      await reloadGame(page);
      assert.equal(await page.evaluate(() => window.rebuilt), true);
      await page.waitForFunction(
        async (wanted) => {
          const names = await caches.keys();
          return names.length === 1 && names[0].endsWith(` ${wanted}`);
        },
        {polling: 50},
        workerBuild(own.site).id,
      );

      await own.cut();
      await reloadGame(page);
      assert.equal(await page.evaluate(() => window.rebuilt), true);
      await plays(page);
    });
  });

  test('plays through every step of deploys: offline, two builds, half a build, none, the build whole', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lettervloed-deploys-'));
    const page = path.join(dir, 'page');
    fs.cpSync(d.kLinkedTestSite, page, {recursive: true});
    const program = fs.readFileSync(path.join(page, 'lettervloed.js'));
    // Build n: the same page, its program marked with n.
    const folder = (name) => path.join(dir, name);
    for (const n of [1, 2, 3]) {
      fs.writeFileSync(
        path.join(page, 'lettervloed.js'),
        Buffer.concat([program, Buffer.from(`\nwindow.build = ${n};\n`)]),
      );
      hashSite(page, folder(`build${n}`));
    }
    const program3 = workerBuild(folder('build3')).files.find((name) =>
      hashedNameOf('lettervloed.js').test(name),
    );
    // Half of build 3: its page and worker, but not the file by contents
    // that is new in it (its program).
    fs.cpSync(folder('build3'), folder('half3'), {recursive: true});
    const before = fs.readdirSync(folder('build2'));
    const fresh = fs.readdirSync(folder('half3')).filter((name) => !before.includes(name));
    assert.deepEqual(fresh.filter(isHashedName), [program3]);
    fs.rmSync(path.join(folder('half3'), program3));
    fs.mkdirSync(folder('empty'));
    // The site served: a symlink turned at once from one folder to the next.
    const site = folder('site');
    const put = (name) => {
      fs.symlinkSync(name, `${site}.link`);
      fs.renameSync(`${site}.link`, site);
    };
    put('build1');
    const server = await serve(site);
    let tab = null;
    try {
      tab = await d.openGame(suite.browser, server);
      const runs = async (build) => {
        await reloadGame(tab);
        assert.equal(await tab.evaluate(() => window.build), build);
        await plays(tab);
      };
      // Each step: the folder served (null: offline), and the build that plays.
      for (const [name, build] of [
        ['build1', 1],
        [null, 1],
        ['build2', 2],
        ['half3', 2],
        ['empty', 2],
        ['build3', 3],
      ]) {
        await tab.setOfflineMode(name === null);
        if (name) put(name);
        await runs(build);
        if (name === null) continue;
        // Once the worker of the build that plays has taken over, the next step.
        await tab.waitForFunction(
          async (wanted) => {
            const names = await caches.keys();
            return names.length === 1 && names[0].endsWith(` ${wanted}`);
          },
          {polling: 50},
          workerBuild(folder(`build${build}`)).id,
        );
      }
    } finally {
      if (tab) await tab.close();
      await server.close();
      fs.rmSync(dir, {recursive: true, force: true});
    }
  });

  test('plays where the browser has no service workers', async () => {
    const server = await d.serveTestSite();
    const page = await suite.browser.newPage();
    try {
      await page.evaluateOnNewDocument(() => {
        delete Navigator.prototype.serviceWorker;
      });
      await page.goto(server.url);
      await d.atTitle(page);
      await plays(page);
      assert.equal(await page.evaluate(() => 'serviceWorker' in navigator), false);
      assert.ok(!server.stats.requests.includes('/sw.js'));
    } finally {
      await page.close();
      await server.close();
    }
  });
});
