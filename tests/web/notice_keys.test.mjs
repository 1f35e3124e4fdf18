// The photosensitivity notice and the page's keys, in a session of their own: in
// WebKitGTK on two busy cores, MiniBrowser ended a session ("page crash or hang") at
// about its twenty-second window in three runs of eight, with every later case of
// the file, whichever case that window was for.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { canvasPixels, open, start, waitForState } from './harness.mjs';

let session;
before(async () => { session = await start(); });
after(async () => { if (session) await session.stop(); });

// The notice comes first: the page has loaded the demo, which waits at its first flip
// with nothing drawn, until the visitor starts it.
test('before any click the notice shows and no frame is drawn; its button starts the demo', { timeout: 60000 },
  async () => {
    const page = await open(session, '', undefined, { keepNotice: true });
    await page.waitForFunction(() => window.quib.waitingToStart === true, { timeout: 30000 });
    await new Promise((resolve) => setTimeout(resolve, 500));
    const notice = await page.$eval('#warning', (e) => ({ hidden: e.hidden, text: e.innerText }));
    assert.equal(notice.hidden, false);
    assert.match(notice.text, /Photosensitivity/);
    assert.match(notice.text, /fine black-and-white grid/);
    assert.equal(await page.evaluate(() => window.quib.frame), 0);
    // Black everywhere (an opaque canvas reads back opaque), where any frame has the grid.
    assert.ok((await canvasPixels(page)).every((byte, i) => i % 4 === 3 || byte === 0), 'the canvas holds no frame');
    await page.click('#start');
    await waitForState(page, 'running');
    await page.waitForFunction(() => window.quib.frame > 30, { timeout: 30000 });
    assert.equal(await page.$eval('#warning', (e) => e.hidden), true);
    await page.close();
  });

test('Enter starts the demo too, and "don\'t show this again" is kept for the next visit', { timeout: 60000 },
  async () => {
    const page = await open(session, '', undefined, { keepNotice: true });
    await page.waitForFunction(() => window.quib.waitingToStart === true, { timeout: 30000 });
    await page.click('#remember');
    await page.keyboard.press('Enter');
    await waitForState(page, 'running');
    await page.reload();
    await waitForState(page, 'running');
    assert.equal(await page.$eval('#warning', (e) => e.hidden), true, 'no notice on the next visit');
    // The next tests meet the notice again.
    await page.evaluate(() => localStorage.clear());
    await page.close();
  });

// F9 moves the scale on, as on the desktop, and the title says which for two seconds.
test('F9 works on the page as on the desktop', { timeout: 60000 }, async () => {
  const page = await open(session, '', { width: 1366, height: 768, deviceScaleFactor: 1 });
  await waitForState(page, 'running');
  assert.deepEqual(await place(page), [171, 0, 1024, 768], 'auto: the fit');
  await page.keyboard.press('F9');
  await page.waitForFunction(() => document.getElementById('screen').getBoundingClientRect().width === 640,
    { timeout: 10000 });
  assert.deepEqual(await place(page), [363, 144, 640, 480], 'integer: 1x, centred');
  assert.equal(await page.evaluate(() => document.title), 'Quib Is Best \u2014 scale integer');
  await page.waitForFunction(() => document.title === 'Quib Is Best', { timeout: 10000 });
  assert.equal(await page.evaluate(() => window.quib.state), 'running');
  await page.close();
});

// F9's line on standard error, as on the desktop: said, and not under quiet.
for (const { query, said } of [{ query: '', said: true }, { query: '?quiet', said: false }]) {
  test(`F9 ${said ? 'says the scale' : 'says nothing'} on standard error${query ? ' under ' + query : ''}`,
    { timeout: 60000 }, async () => {
      const page = await open(session, query, { width: 1366, height: 768, deviceScaleFactor: 1 });
      await waitForState(page, 'running');
      await page.keyboard.press('F9');
      await page.waitForFunction(() => document.title === 'Quib Is Best \u2014 scale integer', { timeout: 10000 });
      const lines = await page.evaluate(() => window.quib.errors.filter((line) => line.startsWith('quib: scale ')));
      assert.deepEqual(lines, said ? ['quib: scale integer'] : []);
      await page.close();
    });
}

// Pause holds the picture (no flip) and says so in the page's title; F9 while paused
// redraws the held frame in its new place; Pause again goes on.
test('Pause works on the page as on the desktop, F9 with it', { timeout: 60000 }, async () => {
  const page = await open(session, '', { width: 1366, height: 768, deviceScaleFactor: 1 });
  await waitForState(page, 'running');
  await page.keyboard.press('Pause');
  await page.waitForFunction(() => document.title === 'Quib Is Best \u2014 paused', { timeout: 10000 });
  const held = await page.evaluate(() => window.quib.frame);
  await new Promise((resolve) => setTimeout(resolve, 1000));
  assert.equal(await page.evaluate(() => window.quib.frame), held, 'no flip while paused');
  await page.keyboard.press('F9');
  await page.waitForFunction(() => document.getElementById('screen').getBoundingClientRect().width === 640,
    { timeout: 10000 });
  assert.deepEqual(await place(page), [363, 144, 640, 480], 'integer: 1x, centred');
  assert.match(await page.evaluate(() => document.title), /paused, scale integer$/);
  assert.equal(await page.evaluate(() => window.quib.frame), held, 'the held frame, drawn again');
  await page.keyboard.press('Pause');
  await page.waitForFunction((n) => window.quib.frame > n + 10, { timeout: 10000 }, held);
  await page.close();
});

// The picture's box on the page, in CSS pixels.
function place(page) {
  return page.$eval('#screen', (e) => {
    const r = e.getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  });
}
