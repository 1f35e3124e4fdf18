// The page as an installed app: its web app manifest and icons, and its offline copy.
// Loaded once, the page opens with its server gone and shows the native demo's frames;
// a new release's version makes a new copy, which replaces the old one whole.
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { canvasPixels, firstDifference, freePort, nativeFrames, open, start, startPastNotice, top } from './harness.mjs';

let session;
before(async () => { session = await start(); });
after(async () => { if (session) await session.stop(); });

const VERSION = /^project\(quib VERSION ([0-9.]+)/m.exec(readFileSync(path.join(top, 'CMakeLists.txt'), 'utf8'))[1];

// What ImageMagick (not the browser) makes of a picture: its format, size, and the
// colour inside the disc, left of the Q, and at a corner.
function picture(bytes) {
  const [format, width, height] = execFileSync('identify', ['-format', '%m %w %h', '-'], { input: bytes, encoding: 'utf8' })
    .split(' ');
  const w = Number(width), h = Number(height);
  const rgba = execFileSync('convert', ['-', '-depth', '8', 'rgba:-'], { input: bytes, maxBuffer: 64 << 20 });
  const at = (x, y) => [...rgba.subarray((y * w + x) * 4, (y * w + x) * 4 + 4)];
  return { format, width: w, height: h, disc: at(Math.round(w * 0.12), h >> 1), corner: at(0, 0) };
}

test('the web app manifest names the demo, fills the screen in black, and its icons decode at their sizes',
  { timeout: 60000 }, async () => {
    const page = await open(session, '', undefined, { keepNotice: true });
    const seen = await page.evaluate(() => ({
      manifest: document.querySelector('link[rel=manifest]').href,
      appleIcon: document.querySelector('link[rel=apple-touch-icon]').href,
      theme: document.querySelector('meta[name=theme-color]').content,
    }));
    await page.close();
    const answer = await fetch(seen.manifest);
    assert.equal(answer.status, 200);
    assert.match(answer.headers.get('content-type'), /^application\/manifest\+json/);
    const manifest = await answer.json();
    assert.equal(manifest.name, 'Quib Is Best');
    assert.equal(manifest.short_name, 'Quib');
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.theme_color, '#000000');
    assert.equal(manifest.background_color, '#000000');
    assert.equal(seen.theme, '#000000');
    assert.equal(new URL(manifest.start_url, seen.manifest).href, session.base);
    // Android asks for 192 and 512, iOS for 180 (its link, not the manifest's).
    const icons = [...manifest.icons.map((icon) => ({ src: new URL(icon.src, seen.manifest).href, sizes: icon.sizes })),
      { src: seen.appleIcon, sizes: '180x180' }];
    const sizes = new Set(icons.map((icon) => icon.sizes));
    for (const wanted of ['180x180', '192x192', '512x512']) assert.ok(sizes.has(wanted), `an icon of ${wanted}`);
    for (const icon of icons) {
      const bytes = Buffer.from(await (await fetch(icon.src)).arrayBuffer());
      const shown = picture(bytes);
      assert.equal(`${shown.width}x${shown.height}`, icon.sizes, icon.src);
      assert.equal(shown.format, 'PNG', icon.src);
      // The desktop icon's drawing: the yellow disc on the page's black.
      assert.deepEqual(shown.corner, [0, 0, 0, 255], `${icon.src}: black at the corner`);
      const [r, g, b] = shown.disc;
      assert.ok(r > 150 && g > 150 && b < 60, `${icon.src}: yellow in the disc, not ${shown.disc}`);
    }
  });

// A server of the page's own on a copy of build-web/, so that the test can take it
// away and put a new release in its place, at the same address.
function serve(dir, port) {
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', dir],
    { stdio: 'ignore' });
  return server;
}
async function answers(url) {
  try {
    return (await fetch(url)).ok;
  } catch {
    return false;
  }
}
async function until(what, check, seconds = 60) {
  for (let i = 0; i < seconds * 10; ++i) {
    if (await check()) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`waited ${seconds} s for ${what}`);
}

test('loaded once, the page opens offline with exact frames, and a new release replaces its files',
  { timeout: 300000 }, async (t) => {
    const dir = mkdtempSync(path.join(os.tmpdir(), 'quib-web-release-'));
    const port = await freePort();
    const base = `http://127.0.0.1:${port}/`;
    let server = null;
    try {
      cpSync(path.join(top, 'build-web'), dir, { recursive: true });
      server = serve(dir, port);
      await until('the page\'s server', () => answers(base));
      const page = await open(session, '?hold=1,199', undefined, { keepNotice: true, base });
      if (!(await page.evaluate(() => 'serviceWorker' in navigator))) {
        await page.close();
        t.skip('this browser offers this page no service worker');
        return;
      }
      const kept = () => page.evaluate(async () => {
        const names = await caches.keys();
        const files = await Promise.all(names.map(async (name) => (await (await caches.open(name)).keys()).length));
        return { names, files, controlled: navigator.serviceWorker.controller !== null };
      });
      await page.waitForFunction(async (name) => navigator.serviceWorker.controller !== null &&
        (await caches.keys()).includes(name), { timeout: 60000, polling: 200 }, `quib-${VERSION}`);
      assert.deepEqual(await kept(), { names: [`quib-${VERSION}`], files: [11], controlled: true });

      // The network gone: the server stopped, nothing answers at its address.
      server.kill('SIGTERM');
      await until('the server to stop', async () => !(await answers(base)));
      await page.reload();
      await startPastNotice(page);
      const native = nativeFrames([1, 199]);
      for (const frame of [1, 199]) {
        await page.waitForFunction((n) => window.quib.held === n, { timeout: 120000, polling: 20 }, frame);
        assert.equal(firstDifference(await canvasPixels(page), native.get(frame)), null, `frame ${frame}, offline`);
        await page.evaluate(() => window.quibRelease());
      }

      // The next release at the same address: a new version, a changed page.
      const next = `${VERSION}-next`;
      const worker = readFileSync(path.join(dir, 'service-worker.js'), 'utf8');
      assert.ok(worker.includes(`'quib-${VERSION}'`), 'the worker is named by the release');
      writeFileSync(path.join(dir, 'service-worker.js'), worker.replace(`'quib-${VERSION}'`, `'quib-${next}'`));
      const html = readFileSync(path.join(dir, 'index.html'), 'utf8');
      writeFileSync(path.join(dir, 'index.html'), html.replace('<title>', '<meta name="release" content="next">\n<title>'));
      server = serve(dir, port);
      await until('the server again', () => answers(base));
      await page.reload();
      await page.waitForFunction(async (name) => {
        const names = await caches.keys();
        return names.length === 1 && names[0] === name;
      }, { timeout: 60000, polling: 200 }, `quib-${next}`);
      assert.deepEqual((await kept()).files, [11], 'the new release kept whole');
      await page.reload();
      await page.waitForFunction(() => document.querySelector('meta[name=release]') !== null, { timeout: 30000 });
      await page.close();
    } finally {
      if (server) server.kill('SIGTERM');
      rmSync(dir, { recursive: true, force: true });
    }
  });
