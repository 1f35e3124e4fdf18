// The page on a phone, in Chromium's mobile emulation (a phone's size, touch, three
// device pixels a CSS pixel, a phone's user agent), upright and on its side: a tap
// pauses and goes on, two fingers change the scale, the touch controls show and hide,
// nothing scrolls or zooms while the demo plays, and the picture is refitted at each
// turn. Then what holds on any screen: the wake lock while playing, and the notice
// when the system asks for reduced motion.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { lacks, open, start, waitForState } from './harness.mjs';

let session;
before(async () => { session = await start(); });
after(async () => { if (session) await session.stop(); });

const PHONE_AGENT = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
  'Chrome/126.0.0.0 Mobile Safari/537.36';
// The picture's place in device pixels at each scale: auto, then integer and fit as F9 moves it on.
const ORIENTATIONS = [
  { name: 'portrait', viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    scales: { auto: [0, 827, 1170, 877], integer: [265, 1026, 640, 480], fit: [0, 827, 1170, 877] } },
  { name: 'landscape',
    viewport: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true },
    scales: { auto: [626, 105, 1280, 960], integer: [626, 105, 1280, 960], fit: [486, 0, 1560, 1170] } },
];
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function openPhone(viewport, query = '', options = {}) {
  return open(session, query, viewport, { ...options, before: (page) => page.setUserAgent(PHONE_AGENT) });
}

// Touches through DevTools, which can put two fingers down at once: points in CSS pixels.
async function touch(page, type, points) {
  page.cdp ??= await page.createCDPSession();
  await page.cdp.send('Input.dispatchTouchEvent',
    { type, touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 1, radiusY: 1, force: 1 })) });
}
async function tap(page, points, holdMs = 40) {
  await touch(page, 'touchStart', points);
  await pause(holdMs);
  await touch(page, 'touchEnd', []);
}
const middle = (viewport) => [viewport.width / 2, viewport.height / 2];

// The picture's box in device pixels, each side on a whole one: the box is laid out
// in 1/64 of a CSS pixel, so at three device pixels a CSS pixel it is within 3/64
// of the device pixel it is painted on.
async function place(page) {
  const box = await page.$eval('#screen', (e) => {
    const r = e.getBoundingClientRect();
    return [r.left, r.top, r.width, r.height].map((v) => v * devicePixelRatio);
  });
  for (const v of box) assert.ok(Math.abs(v - Math.round(v)) <= 3 / 64, `${box}: on whole device pixels`);
  return box.map(Math.round);
}

async function framesMove(page, from) {
  await page.waitForFunction((n) => window.quib.frame > n + 5, { timeout: 30000 }, from);
}

for (const { name, viewport, scales } of ORIENTATIONS) {
  test(`${name}: a tap pauses the demo and another goes on`, { skip: lacks('emulation'), timeout: 120000 }, async () => {
    const page = await openPhone(viewport);
    await waitForState(page, 'running');
    await framesMove(page, 0);
    await tap(page, [middle(viewport)]);
    await page.waitForFunction(() => window.quib.paused === true, { timeout: 10000 });
    // The flip under way when the tap came shows; the next one holds.
    const atTap = await page.evaluate(() => window.quib.frame);
    await pause(500);
    const held = await page.evaluate(() => window.quib.frame);
    assert.ok(held - atTap <= 1, `frame ${atTap} at the tap, ${held} after it`);
    await pause(1000);
    assert.equal(await page.evaluate(() => window.quib.frame), held, 'the frame count holds while paused');
    await tap(page, [middle(viewport)]);
    await page.waitForFunction(() => window.quib.paused === false, { timeout: 10000 });
    await framesMove(page, held);
    await page.close();
  });

  test(`${name}: a two-finger tap moves the scale on, as F9 does`, { skip: lacks('emulation'), timeout: 120000 },
    async () => {
      const page = await openPhone(viewport);
      await waitForState(page, 'running');
      const [x, y] = middle(viewport);
      assert.deepEqual(await place(page), scales.auto, 'auto');
      for (const scale of ['integer', 'fit']) {
        await tap(page, [[x - 40, y], [x + 40, y]]);
        await page.waitForFunction((s) => document.title.endsWith(`scale ${s}`), { timeout: 10000 }, scale);
        await page.waitForFunction((width) => Math.round(document.getElementById('screen').getBoundingClientRect().width *
          devicePixelRatio) === width, { timeout: 10000 }, scales[scale][2]);
        assert.deepEqual(await place(page), scales[scale], scale);
      }
      assert.equal(await page.evaluate(() => window.quib.paused), false, 'two fingers are not a pause');
      await page.close();
    });

  test(`${name}: the touch controls show on a touch, offer the keys' work, and hide after 3 s`,
    { skip: lacks('emulation'), timeout: 120000 }, async () => {
      const page = await openPhone(viewport);
      await waitForState(page, 'running');
      const shown = (id) => page.$eval(id, (e) => !e.hidden && e.getBoundingClientRect().width > 0);
      assert.equal(await shown('#touch-button'), false, 'no button before a touch');
      // A swipe: a touch that is no tap, so the demo goes on.
      await touch(page, 'touchStart', [[100, 100]]);
      await touch(page, 'touchMove', [[160, 180]]);
      await touch(page, 'touchEnd', []);
      assert.equal(await shown('#touch-button'), true, 'the button shows on a touch');
      await page.waitForFunction(() => document.getElementById('touch-button').hidden, { timeout: 15000 });
      assert.equal(await page.evaluate(() => window.quib.paused), false);
      // A long press opens the menu, and its items do what the keys do.
      await tap(page, [middle(viewport)], 900);
      await page.waitForFunction(() => !document.getElementById('touch-menu').hidden, { timeout: 10000 });
      const items = await page.$$eval('#touch-menu button', (all) => all.map((b) => b.textContent));
      assert.deepEqual(items, ['Full screen', 'Next scale', 'Pause', 'End']);
      assert.equal(await page.evaluate(() => window.quib.paused), false, 'a long press is not a tap');
      await page.tap('#menu-pause');
      await page.waitForFunction(() => window.quib.paused === true, { timeout: 10000 });
      await tap(page, [middle(viewport)], 900);
      await page.waitForFunction(() => !document.getElementById('touch-menu').hidden, { timeout: 10000 });
      assert.equal(await page.$eval('#menu-pause', (b) => b.textContent), 'Go on');
      await page.tap('#menu-end');
      await waitForState(page, 'ended');
      assert.match(await page.$eval('#ended', (e) => e.innerText), /The demo has ended/);
      assert.equal(await shown('#touch-button'), false, 'the controls go with the demo');
      await page.close();
    });

  test(`${name}: nothing scrolls or zooms the page while the demo plays`, { skip: lacks('emulation'), timeout: 120000 },
    async () => {
      const page = await openPhone(viewport);
      await waitForState(page, 'running');
      const state = () => page.evaluate(() => ({
        scroll: [scrollX, scrollY, visualViewport.offsetLeft, visualViewport.offsetTop],
        scale: visualViewport.scale,
        touchAction: getComputedStyle(document.body).touchAction,
        viewport: document.querySelector('meta[name=viewport]').content,
      }));
      const playing = await state();
      assert.equal(playing.touchAction, 'none');
      assert.match(playing.viewport, /user-scalable=no/);
      // A swipe, a pinch apart and a double tap, each of which would move or zoom a page.
      await touch(page, 'touchStart', [[200, 300]]);
      for (let step = 1; step <= 5; ++step) await touch(page, 'touchMove', [[200 - step * 30, 300 - step * 40]]);
      await touch(page, 'touchEnd', []);
      const [x, y] = middle(viewport);
      await touch(page, 'touchStart', [[x - 10, y], [x + 10, y]]);
      for (let step = 1; step <= 5; ++step) await touch(page, 'touchMove', [[x - 10 - step * 25, y], [x + 10 + step * 25, y]]);
      await touch(page, 'touchEnd', []);
      const after = await state();
      assert.deepEqual(after.scroll, [0, 0, 0, 0]);
      assert.equal(after.scale, 1);
      await page.keyboard.press('Escape');
      await waitForState(page, 'ended');
      const ended = await state();
      assert.doesNotMatch(ended.viewport, /user-scalable=no/, 'the page is the visitor\'s again once the demo ends');
      await page.close();
    });
}

test('the picture is refitted at each turn of the phone, on whole device pixels', { skip: lacks('emulation'),
  timeout: 120000 }, async () => {
  const [upright, side] = ORIENTATIONS;
  const page = await openPhone(upright.viewport);
  await waitForState(page, 'running');
  assert.deepEqual(await place(page), upright.scales.auto, 'upright');
  for (const turned of [side, upright, side]) {
    await page.setViewport(turned.viewport);
    await page.waitForFunction((width) => Math.round(document.getElementById('screen').getBoundingClientRect().width *
      devicePixelRatio) === width, { timeout: 10000 }, turned.scales.auto[2]);
    assert.deepEqual(await place(page), turned.scales.auto, turned.name);
  }
  await page.close();
});

test('on a touch screen the notice and ?help say what touch does', { skip: lacks('emulation'), timeout: 60000 },
  async () => {
    const page = await openPhone(ORIENTATIONS[0].viewport, '', { keepNotice: true });
    await page.waitForFunction(() => window.quib.waitingToStart === true, { timeout: 30000 });
    const notice = await page.$eval('#warning', (e) => e.innerText);
    assert.match(notice, /On a touch screen: tap the picture to pause/);
    await page.tap('#start');
    await waitForState(page, 'running');
    await page.goto(session.base + '?help');
    await waitForState(page, 'ended');
    assert.match(await page.$eval('#said', (e) => e.textContent), /On a touch screen:\n {2}a tap +Pause\n {2}a two-finger tap +F9/);
    await page.close();
  });

// The harness's view of navigator.wakeLock: each request the page makes and each
// lock's release, whether the browser grants it (held) or not.
function watchWakeLock(page) {
  return page.evaluateOnNewDocument(() => {
    const locks = [];
    window.wakeLocks = { held: () => locks.filter((l) => !l.released).length, requests: 0 };
    const sentinel = () => {
      const lock = new EventTarget();
      lock.type = 'screen';
      lock.released = false;
      lock.release = () => {
        if (!lock.released) {
          lock.released = true;
          lock.dispatchEvent(new Event('release'));
        }
        return Promise.resolve();
      };
      locks.push(lock);
      return lock;
    };
    Object.defineProperty(navigator, 'wakeLock', { configurable: true,
      value: { request: (type) => { window.wakeLocks.requests++; return Promise.resolve(sentinel(type)); } } });
    // As a browser does: a hidden page's locks are released.
    document.addEventListener('visibilitychange', () => {
      if (document.hidden) for (const lock of locks) lock.release();
    });
  });
}

test('the screen is kept awake while the demo plays: not when paused, hidden or ended', { skip: lacks('initScript'),
  timeout: 120000 }, async () => {
  const page = await open(session, '', undefined, { keepNotice: true, before: watchWakeLock });
  await page.waitForFunction(() => window.quib.waitingToStart === true, { timeout: 30000 });
  const held = () => page.evaluate(() => window.wakeLocks.held());
  assert.equal(await held(), 0, 'not while the notice shows');
  await page.click('#start');
  await waitForState(page, 'running');
  await page.waitForFunction(() => window.wakeLocks.held() === 1, { timeout: 10000 });
  await page.keyboard.press('Pause');
  await page.waitForFunction(() => window.wakeLocks.held() === 0, { timeout: 10000 });
  await page.keyboard.press('Pause');
  await page.waitForFunction(() => window.wakeLocks.held() === 1, { timeout: 10000 });
  const other = await session.browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.hidden && window.wakeLocks.held() === 0, { timeout: 10000 });
  await page.bringToFront();
  await other.close();
  await page.waitForFunction(() => !document.hidden && window.wakeLocks.held() === 1, { timeout: 10000 });
  await page.keyboard.press('Escape');
  await waitForState(page, 'ended');
  await page.waitForFunction(() => window.wakeLocks.held() === 0, { timeout: 10000 });
  assert.equal(await page.evaluate(() => window.wakeLocks.requests), 3, 'one lock each time it played');
  await page.close();
});

test('asked for reduced motion, the notice says so and shows every time', { skip: lacks('emulation'),
  timeout: 60000 }, async () => {
  const calm = (page) => page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  const page = await open(session, '', undefined, { keepNotice: true, before: calm });
  await page.waitForFunction(() => window.quib.waitingToStart === true, { timeout: 30000 });
  // Read before, on this browser: it counts for nothing now.
  await page.evaluate(() => localStorage.setItem('quib.photosensitivity-notice-read', '1'));
  await page.reload();
  await page.waitForFunction(() => window.quib.waitingToStart === true, { timeout: 30000 });
  const notice = await page.$eval('#warning', (e) => ({ hidden: e.hidden, text: e.innerText }));
  assert.equal(notice.hidden, false, 'the notice shows');
  assert.match(notice.text, /Your system asks for reduced motion/);
  assert.doesNotMatch(notice.text, /Don't show this again/);
  assert.equal(await page.evaluate(() => window.quib.frame), 0);
  await page.evaluate(() => localStorage.clear());
  await page.close();
});
