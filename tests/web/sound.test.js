// The tones in chromium and Firefox: the audio context runs only while they
// play, and every tone keeps its place on the audio clock across a suspend.
'use strict';
const {describe, test} = require('node:test');
const assert = require('node:assert/strict');
const d = require('./driver.js');

// "About a second" of silence on the audio clock before the context sleeps.
const kLeastIdleS = 0.9;
// Console time counts nanoseconds: each end of a tone is rounded to one.
const kExactS = 2e-9;

function audioClock(page) {
  return page.evaluate(() => lettervloedTest.audio());
}

// Presses `key` and returns the tones it queued, once there are `count`.
function tonesOf(page, key, count) {
  return d.tonesAfter(page, () => d.press(page, key), count);
}

// Waits until the context is suspended and its clock stands still; returns
// where it stands.
async function asleep(page) {
  await page.waitForFunction(() => lettervloedTest.audio().state === 'suspended', {
    timeout: 10000,
  });
  const clock = await audioClock(page);
  await new Promise((resolve) => setTimeout(resolve, 100));
  assert.deepEqual(await audioClock(page), clock);
  return clock.time;
}

// Waits until the audio clock has run past `time`: it ran through the tones
// before it.
async function ranPast(page, time) {
  await page.waitForFunction((at) => lettervloedTest.audio().time > at, {timeout: 10000}, time);
}

// A tone's length in seconds over its length in the queue's units.
function unitS(tone) {
  return (tone.audioStop - tone.audioStart) / tone.lengthUnits;
}

// Each tone of a chain starts where the one before it stopped, as the
// queue's units say.
function assertChained(chain) {
  for (let i = 1; i < chain.length; ++i) {
    assert.equal(chain[i].startUnits, chain[i - 1].startUnits + chain[i - 1].lengthUnits);
    assert.ok(Math.abs(chain[i].audioStart - chain[i - 1].audioStop) < kExactS, `tone ${i}`);
  }
}

// The program reads its running clock once to place a tone on the queue's
// units and once more to hand it over; on a busy machine the two can lie
// this far apart.
const kClockReadsApartS = 0.02;

// The first tone after a suspend starts a new chain where the clock stood,
// less the part of a unit of the queue already gone at its start.
function assertStartsAt(tone, clockS) {
  assert.ok(tone.audioStart <= clockS, `${tone.audioStart} after ${clockS}`);
  const earliest = clockS - unitS(tone) - kClockReadsApartS;
  assert.ok(tone.audioStart > earliest, `${tone.audioStart} before ${clockS}`);
}

describe('the sound', d.skipIfMissing(), () => {
  const suite = d.servedSite();

  test('sleeps a second after the last tone; the next starts where its clock stood', async () => {
    const page = await d.openGame(suite.browser, suite.site);
    assert.equal(await audioClock(page), null);
    const [first] = await tonesOf(page, 'x', 1);
    // The context starts as it plays the first tone (in Firefox after a while).
    await ranPast(page, first.audioStop);
    const firstAsleep = await asleep(page);
    assert.ok(firstAsleep >= first.audioStop + kLeastIdleS, `${firstAsleep}`);

    const [beep] = await tonesOf(page, 'x', 1);
    assert.equal(beep.frequency, 200);
    assert.equal(beep.lengthUnits, first.lengthUnits);
    const length = (tone) => tone.audioStop - tone.audioStart;
    assert.ok(Math.abs(length(beep) - length(first)) < kExactS);
    assertStartsAt(beep, firstAsleep);
    await ranPast(page, beep.audioStop);
    assert.ok((await asleep(page)) >= beep.audioStop + kLeastIdleS);
    await page.close();
  });

  test('a chain of tones keeps its times across a suspend', async () => {
    const page = await d.openGame(suite.browser, suite.site);
    // The call to the keyboard at the ready prompt: three tones and their gaps.
    const readyChain = async () => {
      await d.press(page, '1');
      await d.waitForText(page, 'Kies het aantal spelers');
      const chain = await tonesOf(page, '1', 6);
      await d.waitForText(page, 'Druk op een toets');
      return chain;
    };
    const before = await readyChain();
    const beforeEnd = before[5].audioStop;
    await ranPast(page, beforeEnd);
    const sleptAt = await asleep(page);
    assert.ok(sleptAt >= beforeEnd + kLeastIdleS);
    await d.press(page, 'Escape');
    await d.waitForText(page, 'Spel afbreken? (J/N)');
    await d.press(page, 'j');
    await d.waitForText(page, 'Kies een mogelijkheid');

    const after = await readyChain();
    assert.deepEqual(
      after.map((tone) => [tone.frequency, tone.lengthUnits]),
      before.map((tone) => [tone.frequency, tone.lengthUnits]),
    );
    assertStartsAt(after[0], sleptAt);
    assertChained(before);
    assertChained(after);
    for (let i = 0; i < 6; ++i) {
      for (const key of ['audioStart', 'audioStop']) {
        const moved = after[i][key] - after[0].audioStart - (before[i][key] - before[0].audioStart);
        assert.ok(Math.abs(moved) < kExactS, `tone ${i} ${key}: ${moved}`);
      }
    }
    // No suspend cuts the chain: the clock runs to its end, then on for a second.
    await ranPast(page, after[5].audioStop);
    assert.ok((await asleep(page)) >= after[5].audioStop + kLeastIdleS);
    await page.close();
  });

  test('shown again with nothing to play, or switched off, the context stays asleep', async () => {
    const page = await d.openGame(suite.browser, suite.site);
    const [first] = await tonesOf(page, 'x', 1);
    await ranPast(page, first.audioStop);
    const sleptAt = await asleep(page);
    const other = await suite.browser.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.hidden);
    await page.bringToFront();
    await page.waitForFunction(() => !document.hidden);
    assert.equal(await asleep(page), sleptAt);
    await other.close();

    // Switched off, a tone is not played: the clock stays where it stood.
    await page.click('#sound');
    const [silent] = await tonesOf(page, 'x', 1);
    assert.equal(silent.audioStart, null);
    assert.equal(await asleep(page), sleptAt);
    await page.click('#sound');
    const [heard] = await tonesOf(page, 'x', 1);
    assertStartsAt(heard, sleptAt);
    await ranPast(page, heard.audioStop);
    assert.ok((await asleep(page)) >= heard.audioStop + kLeastIdleS);
    await page.close();
  });
});
