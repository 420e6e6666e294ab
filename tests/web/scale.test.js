// The screen's size and sharpness on the windows where people play, read
// from the browser's own screenshots in device pixels. SCREENSHOTS=DIR in
// the environment keeps each window's screenshot there.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const {describe, before, after, test} = require('node:test');
const assert = require('node:assert/strict');
const d = require('./driver.js');

// Desktops and laptops, then a phone both ways and a tablet, with touch;
// `scale` is the device pixels a CSS pixel.
const kWindows = [
  {width: 1366, height: 768, scale: 1},
  {width: 1920, height: 1080, scale: 1},
  {width: 2560, height: 1440, scale: 2},
  {width: 1280, height: 720, scale: 1.25},
  {width: 1280, height: 720, scale: 1.5},
  {width: 390, height: 844, scale: 3, touch: true},
  {width: 844, height: 390, scale: 3, touch: true},
  {width: 1024, height: 768, scale: 2, touch: true},
];

const kGoalShare = 0.95;
// CSS pixels are kept in 64ths: a device pixel's place comes out this close.
const kLayoutSlack = 0.05;
// A stroke one screen pixel wide, scaled smoothly, keeps this close to the scale.
const kStrokeSlack = 0.25;

function windowName(view) {
  return `${view.width} × ${view.height} @${view.scale}${view.touch ? ' (touch)' : ''}`;
}

// The space for the screen and the canvas on the page, in device pixels.
async function layout(page, facts) {
  return page.evaluate((widthPx) => {
    const ratio = window.devicePixelRatio;
    const device = (rect) => ({
      left: rect.left * ratio,
      top: rect.top * ratio,
      width: rect.width * ratio,
      height: rect.height * ratio,
    });
    return {
      ratio,
      space: device(document.getElementById('top').getBoundingClientRect()),
      canvas: device(document.getElementById('screen').getBoundingClientRect()),
      scale: document.getElementById('screen').width / widthPx,
    };
  }, facts.widthPx);
}

// The largest size of the screen's shape that fits the space, and the
// share of it the canvas fills.
function shareOfFit({space, canvas}, {widthPx, heightPx}) {
  const fits = Math.min(Math.floor(space.width) / widthPx, Math.floor(space.height) / heightPx);
  return {fits, share: (canvas.width * canvas.height) / (widthPx * fits * heightPx * fits)};
}

function onDevicePixel(value) {
  return Math.abs(value - Math.round(value)) <= kLayoutSlack;
}

// The screenshot of the canvas with a device pixel around it, decoded in
// `decoder` (a blank page): {rgb(x, y), outside}, x and y from the canvas's
// corner, outside.left and outside.top whether the shot holds the line of
// pixels before that edge.
async function shotAround(page, decoder, box, file) {
  const left = Math.round(box.canvas.left) - 1;
  const top = Math.round(box.canvas.top) - 1;
  const width = Math.round(box.canvas.width) + 2;
  const height = Math.round(box.canvas.height) + 2;
  const png = await page.screenshot({encoding: 'base64'});
  if (file) fs.writeFileSync(file, Buffer.from(png, 'base64'));
  const encoded = await decoder.evaluate(
    async (data, clip) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + data;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = clip.width;
      canvas.height = clip.height;
      const context = canvas.getContext('2d');
      context.drawImage(image, -clip.left, -clip.top);
      const rgba = context.getImageData(0, 0, clip.width, clip.height).data;
      let text = '';
      for (let i = 0; i < rgba.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, rgba.subarray(i, i + 0x8000));
      }
      return btoa(text);
    },
    png,
    {left: Math.max(0, left), top: Math.max(0, top), width, height},
  );
  const rgba = Buffer.from(encoded, 'base64');
  // Where the screenshot starts at the page's edge, the outer line is missing.
  const dx = left < 0 ? 0 : 1;
  const dy = top < 0 ? 0 : 1;
  return {
    rgb(x, y) {
      const i = 4 * ((y + dy) * width + (x + dx));
      return (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2];
    },
    outside: {left: dx === 1, top: dy === 1},
  };
}

// A device pixel counts as an edge when it is neither stroke nor ground.
const kEdge = [0.1, 0.9];

// The lines of glyph `code` with ink (`across` 'lines'), or its columns.
function inkOf(facts, code, across) {
  const glyph = facts.font[code];
  if (across === 'lines') return glyph.flatMap((bits, line) => (bits ? [line] : []));
  const columns = [];
  for (let x = 0; x < facts.glyphWidth; ++x) if (glyph[0] & (0x80 >> x)) columns.push(x);
  return columns;
}

// The title screen's frame is a double line (═ and ║) of white strokes one
// screen pixel wide on red, along rows 2 and 23 and columns 4 and 76.
// At every screen pixel along each stroke, across it from the middle of
// the gap before to the middle of the gap after: its width in device
// pixels (the white summed) and its edge pixels.
function frameStrokes(shot, facts, scaleX, scaleY) {
  const {glyphWidth, glyphHeight} = facts;
  const white = (x, y) => ((shot.rgb(x, y) >> 8) & 0xff) / 255;
  const across = (at, scale, whiteAt) => {
    const stroke = {width: 0, edges: 0};
    const first = Math.ceil((at - 0.5) * scale - 0.5);
    const last = Math.ceil((at + 1.5) * scale - 0.5);
    for (let p = first; p < last; ++p) {
      const part = whiteAt(p);
      stroke.width += part;
      if (part > kEdge[0] && part < kEdge[1]) ++stroke.edges;
    }
    return stroke;
  };
  const strokes = {horizontal: [], vertical: []};
  const lines = inkOf(facts, 205, 'lines');
  const columns = inkOf(facts, 186, 'columns');
  for (const y of [1, 22].flatMap((row) => lines.map((line) => row * glyphHeight + line))) {
    for (let x = 5 * glyphWidth; x < 75 * glyphWidth; ++x) {
      const column = Math.floor((x + 0.5) * scaleX);
      strokes.horizontal.push(across(y, scaleY, (p) => white(column, p)));
    }
  }
  for (const x of [3, 75].flatMap((col) => columns.map((bit) => col * glyphWidth + bit))) {
    for (let y = 3 * glyphHeight; y < 22 * glyphHeight; ++y) {
      const row = Math.floor((y + 0.5) * scaleY);
      strokes.vertical.push(across(x, scaleX, (p) => white(p, row)));
    }
  }
  return strokes;
}

function spread(values) {
  return {min: Math.min(...values), max: Math.max(...values)};
}

describe('the screen fills the window, sharply', d.skipIfMissing(), () => {
  const suite = d.servedSite();
  let decoder;
  const table = [];
  // A browser for each device scale, and touch screen or not.
  const browsers = new Map();
  async function browserAt({scale, touch = false}) {
    const key = `${scale} ${touch}`;
    if (!browsers.has(key)) browsers.set(key, await d.launch({scale, touch}));
    return browsers.get(key);
  }
  before(async () => {
    decoder = await suite.browser.newPage();
  });
  after(async () => {
    for (const browser of browsers.values()) await browser.close();
    console.log(
      [
        '| window | device px for the screen | scale | canvas (device px) | share of the fit | strokes (device px) |',
        '|---|---|---|---|---|---|',
        ...table,
      ].join('\n'),
    );
  });

  for (const view of kWindows) {
    test(windowName(view), async () => {
      const page = await (await browserAt(view)).newPage();
      await d.setWindow(page, view);
      await page.goto(suite.site.url);
      await d.atTitle(page);
      const {widthPx, heightPx} = suite.facts;
      const box = await layout(page, suite.facts);
      const {fits, share} = shareOfFit(box, suite.facts);
      assert.ok(share >= kGoalShare, `share ${share}`);
      for (const side of ['left', 'top', 'width', 'height']) {
        assert.ok(onDevicePixel(box.canvas[side]), `${side} ${box.canvas[side]} device px`);
      }
      const file =
        process.env.SCREENSHOTS &&
        path.join(process.env.SCREENSHOTS, `screen-${view.width}x${view.height}@${view.scale}.png`);
      const shot = await shotAround(page, decoder, box, file);
      const width = Math.round(box.canvas.width);
      const height = Math.round(box.canvas.height);
      // Nothing of the screen spills over its edges: the page is black there.
      if (shot.outside.left) {
        for (let y = 0; y < height; ++y) assert.equal(shot.rgb(-1, y), 0, `left of row ${y}`);
      }
      if (shot.outside.top) {
        for (let x = 0; x < width; ++x) assert.equal(shot.rgb(x, -1), 0, `above column ${x}`);
      }
      let measured;
      const whole = width / widthPx;
      if (Number.isInteger(whole)) {
        // A whole scale: each screen pixel is a square of device pixels.
        const pixels = await d.canvasPixels(page, suite.facts);
        let unlike = 0;
        for (let y = 0; y < height; ++y) {
          for (let x = 0; x < width; ++x) {
            const wanted = pixels[Math.floor(y / whole) * widthPx + Math.floor(x / whole)];
            if (shot.rgb(x, y) !== wanted) ++unlike;
          }
        }
        assert.equal(unlike, 0);
        measured = `${whole} exactly`;
      } else {
        assert.equal(box.scale, Math.ceil(fits));
        const strokes = frameStrokes(shot, suite.facts, width / widthPx, height / heightPx);
        for (const [direction, scale] of [
          ['horizontal', height / heightPx],
          ['vertical', width / widthPx],
        ]) {
          const widths = spread(strokes[direction].map((stroke) => stroke.width));
          assert.ok(
            widths.min >= scale - kStrokeSlack && widths.max <= scale + kStrokeSlack,
            `${direction} strokes ${widths.min.toFixed(3)}..${widths.max.toFixed(3)} at ${scale.toFixed(3)}`,
          );
          // Sharp: a soft pixel at each edge at most.
          const edges = spread(strokes[direction].map((stroke) => stroke.edges));
          assert.ok(edges.max <= 2, `${direction} strokes with ${edges.max} edge pixels`);
        }
        const all = [...strokes.horizontal, ...strokes.vertical];
        const widths = spread(all.map((stroke) => stroke.width));
        const edges = spread(all.map((stroke) => stroke.edges));
        measured =
          `${widths.min.toFixed(2)}–${widths.max.toFixed(2)} wide at ${(width / widthPx).toFixed(3)}, ` +
          `${edges.max} edge pixels at most`;
      }
      table.push(
        `| ${windowName(view)} | ` +
          `${Math.floor(box.space.width)} × ${Math.floor(box.space.height)} | ` +
          `${Number.isInteger(whole) ? `whole ${whole}` : `sharp ${box.scale}`} | ` +
          `${width} × ${height} | ${(100 * share).toFixed(1)} % | ${measured} |`,
      );
      await page.close();
    });
  }

  test('updates drawn at a scale that is not whole give the pixels a whole scale gives', async () => {
    // Two tabs through the same screens, one at the next whole scale (1366 ×
    // 768: a screen pixel as 2 × 2, scaled down by the browser), one pixel
    // for pixel: each update there is the changed rectangle alone, scaled
    // band by band.
    const shown = [];
    for (const view of [
      {width: 1366, height: 768},
      {width: 1280, height: 900},
    ]) {
      const page = await suite.browser.newPage();
      await d.setWindow(page, view);
      await page.goto(suite.site.url);
      await d.atTitle(page);
      for (const [key, shows] of [
        ['2', 'DEELNEMERS : 1, 2, 3 of 4'],
        ['PageDown', 'U moet zo snel mogelijk het woord raden.'],
        ['PageUp', 'DEELNEMERS : 1, 2, 3 of 4'],
        ['Escape', 'Kies een mogelijkheid'],
        ['1', 'Kies het aantal spelers'],
      ]) {
        await d.press(page, key);
        await d.waitForText(page, shows);
      }
      await d.settle();
      const box = await layout(page, suite.facts);
      shown.push({scale: box.scale, pixels: await d.canvasPixels(page, suite.facts)});
      await page.close();
    }
    assert.deepEqual(
      shown.map(({scale}) => scale),
      [2, 1],
    );
    assert.ok(!shown[0].pixels.includes(-1), 'each screen pixel a square of the canvas');
    assert.deepEqual(shown[0].pixels, shown[1].pixels);
  });

  test('the screen fits again when the window changes, and on browser zoom', async () => {
    const page = await d.openGame(suite.browser, suite.site);
    const controls = () =>
      page.evaluate(
        () => document.getElementById('below').getBoundingClientRect().height * devicePixelRatio,
      );
    const unzoomed = await controls();
    // Zoom keeps the window's device pixels and makes CSS pixels larger.
    for (const view of [
      {width: 700, height: 500, deviceScaleFactor: 1},
      {width: 2000, height: 1300, deviceScaleFactor: 1},
      {width: 1280, height: 900, deviceScaleFactor: 1},
      {width: 853, height: 600, deviceScaleFactor: 1.5},
      {width: 640, height: 450, deviceScaleFactor: 2},
    ]) {
      await page.setViewport(view);
      // The page refits before it paints again.
      await page.evaluate(
        () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
      );
      const box = await layout(page, suite.facts);
      const name = `${view.width} x ${view.height} @${view.deviceScaleFactor}`;
      assert.equal(box.ratio, view.deviceScaleFactor, name);
      const {fits, share} = shareOfFit(box, suite.facts);
      assert.ok(share >= kGoalShare, `${name}: share ${share}`);
      const width = Math.round(box.canvas.width);
      // A whole scale of the screen's pixels, else drawn at the next one.
      if (width !== suite.facts.widthPx * Math.floor(fits))
        assert.equal(box.scale, Math.ceil(fits), name);
      // The screen's pixels come through the new scale whole.
      assert.ok(!(await d.canvasPixels(page, suite.facts)).includes(-1), name);
      // The controls grow with the zoom.
      const grown = await controls();
      assert.ok(
        Math.abs(grown - unzoomed * view.deviceScaleFactor) < 1,
        `${name}: controls ${grown}`,
      );
    }
    await page.close();
  });
});
