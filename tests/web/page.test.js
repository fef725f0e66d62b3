// The game's page in headless Chromium: it loads and starts, a drag on the canvas moves the
// character, the money button's coins show on the counter and are stored, and the stored record
// survives a reload and a restart of the browser.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const puppeteer = require('puppeteer-core');
const { builds, tempFolder, servePage } = require('./support');

// SwiftShader through ANGLE is the WebGL 2 a machine without a graphics card has.
const chromiumFlags = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
                       '--window-size=1280,720'];
const started = () => {
  const status = window.prospector.status();
  return window.prospector.failure || (window.prospector.firstFrameAt && status &&
                                       status.position && status.moneyText !== null);
};

/// Opens the page in a browser whose profile is `profile`; resolves with the browser and page
/// once the game has drawn its first frame and shows the game screen.
async function openGame(url, profile) {
  const browser = await puppeteer.launch({
    executablePath: builds.chromium, headless: true, userDataDir: profile, args: chromiumFlags,
  });
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 720 });
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  await page.goto(url);
  await page.waitForFunction(started, { timeout: 60000 });
  const failure = await page.evaluate(() => window.prospector.failure);
  assert.equal(failure, null, `the game did not start: ${failure} ${problems.join(' ')}`);
  return { browser, page };
}

const status = (page) => page.evaluate(() => window.prospector.status());

/// A point of the game's screen (pixels from the top left) in the page's CSS pixels.
async function onPage(page, point) {
  const { screen } = await status(page);
  const box = await page.evaluate(() => {
    const rect = document.getElementById('canvas').getBoundingClientRect();
    return { left: rect.left, top: rect.top, width: rect.width, height: rect.height };
  });
  return { x: box.left + point[0] * box.width / screen[0],
           y: box.top + point[1] * box.height / screen[1] };
}

/// Waits (a few seconds of play at most: the game screen fills its counters once start-up is
/// done) until the money counter shows `money`; resolves with the status then.
async function counterShows(page, money) {
  try {
    await page.waitForFunction((text) => window.prospector.status().moneyText === text,
                               { timeout: 15000 }, String(money));
  } catch (error) {
    const now = await status(page);
    assert.fail(`the money counter shows ${now.moneyText}, not ${money}`);
  }
  return status(page);
}

/// Waits until the game time has gone on by `seconds` (the page may run slowly).
async function playFor(page, seconds) {
  const from = (await status(page)).time;
  await page.waitForFunction((until) => window.prospector.status().time >= until,
                             { timeout: 60000 }, from + seconds);
}

test('the page plays, stores and keeps the record over a reload and a browser restart',
     { timeout: 300000 }, async () => {
  const server = await servePage();
  const profile = tempFolder('chromium');
  try {
    let { browser, page } = await openGame(server.url, profile);
    let now = await counterShows(page, 0);
    assert.equal(now.money, 0, 'a fresh game has no money');

    // A drag on the lower half of the canvas is the floating joystick: the character walks.
    const from = now.position;
    const press = await onPage(page, [now.screen[0] / 2, now.screen[1] * 0.75]);
    await page.mouse.move(press.x, press.y);
    await page.mouse.down();
    for (let step = 1; step <= 10; ++step) await page.mouse.move(press.x + 12 * step, press.y);
    await playFor(page, 1.5);
    await page.mouse.up();
    now = await status(page);
    const walked = Math.hypot(now.position[0] - from[0], now.position[2] - from[2]);
    assert.ok(walked > 0.5, `the character walked ${walked} from ${from} to ${now.position}`);

    // The money button adds its coins to the record, and the counter shows the stored money.
    assert.ok(now.moneyButton, 'the money button is shown');
    const button = await onPage(page, now.moneyButton);
    await page.mouse.click(button.x, button.y);
    now = await counterShows(page, 100);
    assert.equal(now.money, 100);
    await page.waitForFunction(() => window.prospector.stored(), { timeout: 10000 });

    await page.reload();
    await page.waitForFunction(started, { timeout: 60000 });
    now = await counterShows(page, 100);
    assert.equal(now.money, 100, 'the stored money after a reload');
    await browser.close();

    ({ browser, page } = await openGame(server.url, profile));
    now = await counterShows(page, 100);
    assert.equal(now.money, 100, 'the stored money after the browser was restarted');
    await browser.close();
  } finally {
    server.stop();
  }
});

test('a browser without WebGL 2 is told so, and the game is not loaded', { timeout: 120000 },
     async () => {
  const server = await servePage();
  const browser = await puppeteer.launch({
    executablePath: builds.chromium, headless: true, userDataDir: tempFolder('chromium-nogl'),
    args: [...chromiumFlags, '--disable-3d-apis'],
  });
  try {
    const page = await browser.newPage();
    await page.goto(server.url);
    await page.waitForSelector('#problem', { visible: true, timeout: 30000 });
    const shown = await page.evaluate(() => ({
      text: document.getElementById('problem').innerText,
      loading: getComputedStyle(document.getElementById('loading')).display,
      program: Boolean(document.querySelector('script[src="prospector.js"]')),
    }));
    assert.match(shown.text, /WebGL 2/);
    assert.equal(shown.loading, 'none', 'the loading bar is gone');
    assert.equal(shown.program, false, 'the game was not loaded');
  } finally {
    await browser.close();
    server.stop();
  }
});
