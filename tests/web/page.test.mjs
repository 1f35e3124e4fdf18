// The web build in a real browser: the frames it shows are the native demo's, pixel
// for pixel; Escape ends it and the page says so; a bad setting in the address is
// refused on the page; at 1920x1080 the picture is an exact 2x centred on black.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  browserName, canvasPixels, firstDifference, lacks, nativeFrames, open, pngPixels, start, startPastNotice, top, unless,
  waitForState, MODE_H, MODE_W,
} from './harness.mjs';

let session;
before(async () => { session = await start(); });
after(async () => { if (session) await session.stop(); });

const FRAMES = [1, 2, 199, 540, 1079, 2177];

// The module for WebAssembly SIMD, which this browser runs, and the plain one.
const MODULES = [{ query: '', script: 'quib.js' }, { query: 'module=plain&', script: 'quib-plain.js' }];
let native;

for (const { query, script } of MODULES) {
  test(`${script} shows the frames the native demo captures, pixel for pixel`, { timeout: 300000 }, async () => {
    native ??= nativeFrames(FRAMES);
    assert.deepEqual([...native.keys()].sort((a, b) => a - b), FRAMES);
    const page = await open(session, `?${query}hold=${FRAMES.join(',')}`);
    for (const frame of FRAMES) {
      await page.waitForFunction((n) => window.quib.held === n, { timeout: 120000, polling: 20 }, frame);
      assert.equal(await page.evaluate(() => window.quib.module), script);
      const shown = await canvasPixels(page);
      assert.equal(firstDifference(shown, native.get(frame)), null, `frame ${frame}`);
      await page.evaluate(() => window.quibRelease());
    }
    await page.close();
  });
}

test('Escape ends the demo, and the page says so and offers to start again', { timeout: 120000 }, async () => {
  const page = await open(session, '');
  await waitForState(page, 'running');
  // The pointer over the picture: the demo's window procedure hides it.
  await page.mouse.move(960, 540);
  await page.mouse.move(970, 545);
  await page.waitForFunction(() => getComputedStyle(document.body).cursor === 'none', { timeout: 10000 });
  await page.keyboard.press('Escape');
  await waitForState(page, 'ended');
  assert.equal(await page.evaluate(() => window.quib.exitCode), 0);
  const notice = await page.$eval('#ended', (e) => ({ hidden: e.hidden, text: e.innerText }));
  assert.equal(notice.hidden, false);
  assert.match(notice.text, /The demo has ended/);
  assert.match(notice.text, /Start again/);
  assert.notEqual(await page.evaluate(() => getComputedStyle(document.body).cursor), 'none');
  await page.close();
});

// Each refused as the desktop refuses its option, named as the address names it.
const REFUSED = [
  { query: '?scale=huge', reason: /^scale=huge is not valid: want auto, integer or fit$/ },
  { query: '?refresh=0', reason: /^refresh=0 is not valid: want a rate in Hz/ },
  { query: '?frames=-3', reason: /^frames=-3 is not valid: want a whole number of flips, 1 or more$/ },
  { query: '?colour=blue', reason: /^unknown option colour$/ },
  { query: '?capture=frames', reason: /^capture=frames: a page has no folder to write frames into$/ },
  // As typed: a value's own dashes stay, and a name of dashes alone is named.
  { query: '?scale=a--b', reason: /^scale=a--b is not valid: want auto, integer or fit$/ },
  { query: '?--=x', reason: /^unknown option --$/ },
];

for (const { query, reason } of REFUSED) {
  test(`${query} is refused on the page with its reason`, { timeout: 60000 }, async () => {
    const page = await open(session, query);
    await waitForState(page, 'refused');
    assert.equal(await page.$eval('#refused', (e) => e.hidden), false);
    assert.match(await page.$eval('#reason', (e) => e.textContent), reason);
    assert.equal(await page.evaluate(() => window.quib.frame), 0, 'no frame was shown');
    await page.close();
  });
}

test('a failed set-up shows its message box as a dialog, and its line on the console', { timeout: 60000 }, async () => {
  const page = await open(session, '?fault=SetDisplayMode');
  await page.waitForFunction(() => document.getElementById('box').open, { timeout: 30000 });
  const box = await page.$eval('#box', (e) => e.innerText);
  assert.match(box, /Error Handler/);
  assert.match(box, /Couldn't set display mode\./);
  // Where the driver has no console, the lines the page sent it (standard error's).
  const lines = lacks('console') ? await page.evaluate(() => window.quib.errors) : page.consoleLines;
  assert.ok(lines.includes("Error Handler: Couldn't set display mode."), lines.join('\n'));
  assert.equal(await page.evaluate(() => window.quib.state), 'loading', 'the demo waits while the box is open');
  await page.click('#box button');
  await waitForState(page, 'ended');
  assert.equal(await page.evaluate(() => window.quib.exitCode), 1);
  await page.close();
});

// The picture's place in device pixels for each page size, pixel ratio and scale.
const PLACES = [
  { name: '1920x1080', viewport: { width: 1920, height: 1080, deviceScaleFactor: 1 }, query: '',
    rect: { x: 320, y: 60, w: 1280, h: 960 } },
  { name: '960x540 at twice the pixels (HiDPI)', viewport: { width: 960, height: 540, deviceScaleFactor: 2 }, query: '',
    rect: { x: 320, y: 60, w: 1280, h: 960 } },
  { name: '1366x768 (the fit wins)', viewport: { width: 1366, height: 768, deviceScaleFactor: 1 }, query: '',
    rect: { x: 171, y: 0, w: 1024, h: 768 } },
  { name: '1366x768 with scale=integer', viewport: { width: 1366, height: 768, deviceScaleFactor: 1 },
    query: 'scale=integer&', rect: { x: 363, y: 144, w: 640, h: 480 } },
  { name: '1920x1080 with scale=fit', viewport: { width: 1920, height: 1080, deviceScaleFactor: 1 }, query: 'scale=fit&',
    rect: { x: 240, y: 0, w: 1440, h: 1080 } },
];

for (const { name, viewport, query, rect } of PLACES) {
  test(`${name}: the picture is where it belongs, on black`, { timeout: 300000 }, (t) => unless(t, async () => {
    const page = await open(session, `?${query}hold=540`, viewport);
    await page.waitForFunction(() => window.quib.held === 540, { timeout: 60000, polling: 20 });
    // The notice's button was clicked: a pointer that moved shows the full-screen button
    // for 2.5 s, and the shot is to have nothing but the picture on black.
    await page.waitForFunction(() => getComputedStyle(document.getElementById('fullscreen')).opacity === '0',
      { timeout: 30000, polling: 50 });
    const frame = await canvasPixels(page);
    const box = await page.$eval('#screen', (e) => {
      const r = e.getBoundingClientRect();
      return [r.left, r.top, r.width, r.height].map((v) => v * devicePixelRatio);
    });
    assert.deepEqual(box, [rect.x, rect.y, rect.w, rect.h]);
    const dir = path.join(top, 'build-web-test', browserName);
    mkdirSync(dir, { recursive: true });
    // build-web-test/chromium/page-1920x1080.png is doc/design.md's picture (doc/pictures/web.png).
    const size = `${viewport.width * viewport.deviceScaleFactor}x${viewport.height * viewport.deviceScaleFactor}`;
    const ratio = viewport.deviceScaleFactor > 1 ? `-ratio${viewport.deviceScaleFactor}` : '';
    const file = path.join(dir, `page-${size}${ratio}${query ? '-' + query.replace(/\W/g, '') : ''}.png`);
    await page.screenshot({ path: file });
    await page.close();

    // Every screen pixel: black outside the picture; inside a whole multiple, the
    // frame's pixel under it, each an equal square block.
    const W = viewport.width * viewport.deviceScaleFactor, H = viewport.height * viewport.deviceScaleFactor;
    const shot = pngPixels(file);
    assert.equal(shot.length, W * H * 4);
    const multiple = rect.w % MODE_W === 0 ? rect.w / MODE_W : 0;
    let wrong = null;
    for (let y = 0; y < H && !wrong; ++y) {
      for (let x = 0; x < W && !wrong; ++x) {
        const at = (y * W + x) * 4;
        const inside = x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
        if (inside && !multiple) continue;  // the fit: the browser's own sampling
        const from = inside ? (Math.floor((y - rect.y) / multiple) * MODE_W + Math.floor((x - rect.x) / multiple)) * 4 : -1;
        for (let c = 0; c < 3 && !wrong; ++c) {
          const want = inside ? frame[from + c] : 0;
          if (shot[at + c] !== want) wrong = `(${x}, ${y}) channel ${c}: ${shot[at + c]}, want ${want}`;
        }
      }
    }
    assert.equal(wrong, null);
  }));
}

// ?help is what a page takes, by the address's names, and the keys it has; it fits
// the page at 1280x800, and no notice of an ended demo sits under it.
test('?help lists only what a page takes, on a page of its own', { timeout: 60000 }, async () => {
  const page = await open(session, '?help', { width: 1280, height: 800, deviceScaleFactor: 1 });
  await waitForState(page, 'ended');
  assert.equal(await page.evaluate(() => window.quib.exitCode), 0);
  const said = await page.$eval('#said', (e) => e.textContent);
  for (const taken of [/\n {2}scale=/, /\n {2}refresh=/, /\n {2}frames=/, /\n {2}F9 /, /\n {2}Pause /, /F12 is the browser's/]) {
    assert.match(said, taken);
  }
  for (const desktop of ['headless', 'config=', 'capture', 'present', 'vsync', 'video=', 'window=', '--window',
    '--fullscreen', 'QUIB_', 'Alt+F4']) {
    assert.equal(said.includes(desktop), false, `${desktop} in ?help:\n${said}`);
  }
  assert.equal(await page.$eval('#ended', (e) => e.hidden), true, 'the demo has not "ended": it never ran');
  assert.equal(await page.$eval('#warning', (e) => e.hidden), true);
  const box = await page.$eval('#help', (e) => {
    const r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, hidden: e.hidden };
  });
  assert.equal(box.hidden, false);
  assert.ok(box.left >= 0 && box.top >= 0 && box.right <= 1280 && box.bottom <= 800, JSON.stringify(box));
  await page.close();
});

test('Alt+Enter and F11 switch the page to full screen and back, and the demo goes on', { timeout: 60000 }, async () => {
  const page = await open(session, '');
  await waitForState(page, 'running');
  const fullscreen = () => page.evaluate(() => document.fullscreenElement !== null);
  await page.keyboard.down('Alt');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Alt');
  await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 10000 });
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 10000 });
  assert.equal(await fullscreen(), false);
  assert.equal(await page.evaluate(() => window.quib.state), 'running');
  await page.close();
});

// A hidden tab paints nothing; when it shows again the demo goes on from where it
// was, one step per animation frame, without racing through the time it was hidden.
test('a hidden tab pauses the demo, which then goes on without racing', { timeout: 60000 }, async () => {
  const page = await open(session, '');
  await waitForState(page, 'running');
  const other = await session.browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'hidden', { timeout: 10000 });
  const hidden = await page.evaluate(() => window.quib.frame);
  await new Promise((resolve) => setTimeout(resolve, 3000));
  assert.ok((await page.evaluate(() => window.quib.frame)) - hidden <= 1, 'no frames while hidden');
  await page.bringToFront();
  await other.close();
  const steps = await page.evaluate(() => new Promise((resolve) => {
    const seen = [window.quib.frame];
    const next = () => requestAnimationFrame(() => {
      seen.push(window.quib.frame);
      if (seen.length < 30) next(); else resolve(seen);
    });
    next();
  }));
  for (let i = 1; i < steps.length; ++i) assert.ok(steps[i] - steps[i - 1] <= 1, `frames ${steps.join(' ')}`);
  assert.ok(steps[steps.length - 1] > steps[0], `the demo went on: ${steps.join(' ')}`);
  assert.ok(steps[0] - hidden < 60, `from frame ${hidden} to ${steps[0]}: three hidden seconds are not caught up`);
  await page.close();
});
