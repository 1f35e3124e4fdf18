// The web build in a real browser: the frames it shows are the native demo's, pixel
// for pixel; Escape ends it and the page says so; a bad setting in the address is
// refused on the page; at 1920x1080 the picture is an exact 2x centred on black.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { canvasPixels, firstDifference, nativeFrames, open, pngPixels, start, top, waitForState, MODE_H, MODE_W }
  from './harness.mjs';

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

// Each refused as the desktop refuses its QUIB_ variable, named as the address names it.
const REFUSED = [
  { query: '?scale=huge', reason: /scale=huge is not valid: want auto, integer or fit/ },
  { query: '?refresh=0', reason: /refresh=0 is not valid/ },
  { query: '?frames=-3', reason: /frames=-3 is not valid: want a whole number/ },
  { query: '?colour=blue', reason: /unknown setting colour/ },
  { query: '?capture=frames', reason: /capture=frames: a page has no folder to write frames into/ },
];

for (const { query, reason } of REFUSED) {
  test(`${query} is refused on the page with its reason`, { timeout: 60000 }, async () => {
    const page = await open(session, query);
    await waitForState(page, 'refused');
    const notice = await page.$eval('#refused', (e) => ({ hidden: e.hidden, text: e.innerText }));
    assert.equal(notice.hidden, false);
    assert.match(notice.text, reason);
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
  assert.ok(page.consoleLines.includes("Error Handler: Couldn't set display mode."), page.consoleLines.join('\n'));
  assert.equal(await page.evaluate(() => window.quib.state), 'loading', 'the demo waits while the box is open');
  await page.click('#box button');
  await waitForState(page, 'ended');
  assert.equal(await page.evaluate(() => window.quib.exitCode), 1);
  await page.close();
});

test('at 1920x1080 the picture is an exact 2x, centred on black', { timeout: 120000 }, async () => {
  const page = await open(session, '?hold=540');
  await page.waitForFunction(() => window.quib.held === 540, { timeout: 60000, polling: 20 });
  const frame = await canvasPixels(page);
  const dir = path.join(top, 'build-web-test');
  mkdirSync(dir, { recursive: true });
  const file = path.join(dir, 'page-1920x1080.png');
  await page.screenshot({ path: file });
  await page.close();

  const shot = pngPixels(file);
  const W = 1920, H = 1080, left = (W - 2 * MODE_W) / 2, topEdge = (H - 2 * MODE_H) / 2;
  assert.equal(shot.length, W * H * 4);
  let wrong = null;
  for (let y = 0; y < H && !wrong; ++y) {
    for (let x = 0; x < W; ++x) {
      const at = (y * W + x) * 4;
      const inside = x >= left && x < left + 2 * MODE_W && y >= topEdge && y < topEdge + 2 * MODE_H;
      const from = inside ? (((y - topEdge) >> 1) * MODE_W + ((x - left) >> 1)) * 4 : -1;
      for (let c = 0; c < 3; ++c) {
        const want = inside ? frame[from + c] : 0;
        if (shot[at + c] !== want) { wrong = `(${x}, ${y}) channel ${c}: ${shot[at + c]}, want ${want}`; break; }
      }
      if (wrong) break;
    }
  }
  assert.equal(wrong, null);
});
