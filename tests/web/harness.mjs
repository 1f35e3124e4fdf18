// What the page tests share: the page served by tools/serve-web.sh on 127.0.0.1,
// the browser WEB_TEST_BROWSER names (Debian's chromium, the default, firefox-esr, or
// WebKitGTK's MiniBrowser), with a fresh profile, and the native quib's frames.
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { freePort } from './free_port.mjs';
import { Lacking, launchWebKit } from './webdriver.mjs';

export { freePort };

export const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// The driver is installed from tests/web/package-lock.json into build-web-test/ by
// tools/run-web-tests.sh, so that nothing installed lands among the sources.
const puppeteer = createRequire(path.join(top, 'build-web-test/'))('puppeteer-core');
export const MODE_W = 640;
export const MODE_H = 480;

async function waitForServer(port, child) {
  for (let tries = 0; tries < 300; ++tries) {
    if (child.exitCode !== null) throw new Error(`tools/serve-web.sh ended with status ${child.exitCode}`);
    const up = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => { socket.end(); resolve(true); });
      socket.once('error', () => resolve(false));
    });
    if (up) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error('tools/serve-web.sh did not start listening');
}

// How each browser is launched: Chromium over its DevTools protocol, Firefox over
// WebDriver BiDi (puppeteer makes its profile), WebKitGTK over classic WebDriver on an
// Xvfb screen (webdriver.mjs); extraArgs go to the browser as well. What a browser's
// driver cannot do is in lacks, with the reason a case skipped for it gives.
const CHROMIUM_ONLY = 'touch, the mobile emulation and media features are Chromium\'s DevTools calls';
const BROWSERS = {
  chromium: {
    command: 'chromium',
    profilePrefix: 'quib-chromium-',
    options(profile, extraArgs) {
      const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
      // The sandbox needs an unprivileged user; as root chromium refuses to start with it.
      if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
      return { browser: 'chrome', args: [...args, ...extraArgs] };
    },
  },
  firefox: {
    command: 'firefox-esr',
    profilePrefix: null,
    options(profile, extraArgs) {
      // No updates, studies or reports to reach for; fullscreen without its
      // transition, so a test sees the switch when it is made.
      const extraPrefsFirefox = {
        'app.update.disabledForTesting': true,
        'datareporting.policy.dataSubmissionEnabled': false,
        'full-screen-api.transition-duration.enter': '0 0',
        'full-screen-api.transition-duration.leave': '0 0',
        'full-screen-api.warning.timeout': 0,
      };
      return { browser: 'firefox', args: extraArgs, extraPrefsFirefox };
    },
    lacks: {
      emulation: CHROMIUM_ONLY,
    },
  },
  webkit: {
    launch: launchWebKit,
    lacks: {
      pixelRatio: 'WebDriver cannot set a device pixel ratio',
      emulation: CHROMIUM_ONLY,
      console: 'classic WebDriver has no console: the page\'s own record of its errors stands in',
      initScript: 'classic WebDriver cannot run a script of the test\'s before the page\'s own',
    },
  },
};
BROWSERS.chromium.lacks = {};

export const browserName = process.env.WEB_TEST_BROWSER || 'chromium';

// Why this browser cannot run a case needing feature, or false when it can: a test's skip.
export function lacks(feature) {
  const kind = BROWSERS[browserName];
  return (kind && kind.lacks[feature]) || false;
}

// Runs a case's body, or skips it with the reason this browser's driver cannot.
export async function unless(t, body) {
  try {
    return await body();
  } catch (error) {
    if (!(error instanceof Lacking)) throw error;
    t.skip(`${browserName}: ${error.message}`);
    return undefined;
  }
}

// The server and the browser, started once for a file of tests.
export async function start(extraArgs = []) {
  const kind = BROWSERS[browserName];
  if (!kind) throw new Error(`WEB_TEST_BROWSER=${browserName}: want ${Object.keys(BROWSERS).join(' or ')}`);
  const port = await freePort();
  const server = spawn('bash', [path.join(top, 'tools/serve-web.sh')], {
    env: { ...process.env, PORT: String(port) },
    stdio: 'ignore',  // its request log would only bury the results
  });
  await waitForServer(port, server);
  const profile = kind.profilePrefix && mkdtempSync(path.join(os.tmpdir(), kind.profilePrefix));
  let browser;
  if (kind.launch) {
    browser = await kind.launch(extraArgs);
  } else {
    const executablePath = execFileSync('bash', ['-c', `command -v ${kind.command}`], { encoding: 'utf8' }).trim();
    browser = await puppeteer.launch({
      executablePath, headless: true, protocolTimeout: 300000, ...kind.options(profile, extraArgs),
    });
  }
  return {
    base: `http://127.0.0.1:${port}/`,
    browser,
    async stop() {
      await browser.close();
      server.kill('SIGTERM');
      if (profile) rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A new page at 1920x1080 (one CSS pixel a device pixel) that keeps its console lines.
// Before its first frame the page shows the photosensitivity notice; as a visitor
// does, open starts the demo with the notice's button, unless told to keep it. before
// runs ahead of the address (an emulation, a script of the test's own). Closing the
// page fails the case on any error it had: an exception, a rejected promise, a line
// on the console's error level, in whichever browser.
export async function open(session, query, viewport = { width: 1920, height: 1080, deviceScaleFactor: 1 },
  { keepNotice = false, before = null, base = session.base } = {}) {
  const page = await session.browser.newPage();
  if (viewport) await page.setViewport(viewport);
  page.consoleLines = [];
  page.problems = [];
  page.on('console', (message) => {
    page.consoleLines.push(message.text());
    if (message.type() === 'error') page.problems.push(`console error: ${message.text()}`);
  });
  page.on('pageerror', (error) => {
    page.consoleLines.push(`page error: ${error.message}`);
    page.problems.push(`page error: ${error.message}`);
  });
  const close = page.close.bind(page);
  page.close = async () => {
    const own = await page.evaluate(() => window.quibPageErrors || []).catch(() => []);
    await close();
    const problems = [...page.problems, ...own.map((line) => `page error (its own record): ${line}`)];
    if (problems.length) throw new Error(`the page had errors:\n${problems.join('\n')}`);
  };
  if (before) await before(page);
  await page.goto(base + query);
  if (!keepNotice) await startPastNotice(page);
  return page;
}

// Clicks the notice's button, if the notice is still up: a page that ended first
// (?help, a refused setting) has taken it down.
export async function startPastNotice(page) {
  // A message box of a failed set-up covers the notice: the visitor answers it first.
  if (await page.evaluate(() => document.getElementById('box').open)) return;
  const button = await page.$('#warning:not([hidden]) #start');
  if (!button) return;
  try {
    await button.click();
  } catch (error) {
    // The box may have come up between the look and the click.
    const covered = await page.evaluate(() => document.getElementById('box').open);
    if (!covered && await page.$('#warning:not([hidden])')) throw error;
  }
}

export async function waitForState(page, state, timeout = 60000) {
  await page.waitForFunction((wanted) => window.quib && window.quib.state === wanted, { timeout, polling: 50 }, state);
}

// The canvas's pixels, RGBA, as the page shows them.
export async function canvasPixels(page) {
  const encoded = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const bytes = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return Buffer.from(encoded, 'base64');
}

// A PNG file's pixels, RGBA, decoded by ImageMagick (not by the browser under test).
export function pngPixels(file) {
  return execFileSync('convert', [file, '-depth', '8', 'rgba:-'], { maxBuffer: 64 << 20 });
}

// The frames the native quib captures headless: frame number -> the PNG file's bytes.
export function nativeFramesPng(frames) {
  const binary = process.env.QUIB_BINARY || path.join(top, 'build/quib');
  const dir = mkdtempSync(path.join(os.tmpdir(), 'quib-frames-'));
  try {
    // The demo sees only the settings given here, not those of the shell that runs the tests.
    const env = Object.fromEntries(Object.entries(process.env).filter(([name]) => !name.startsWith('QUIB_')));
    execFileSync(binary, [], {
      env: { ...env, QUIB_VIDEO: 'headless', QUIB_CAPTURE: dir, QUIB_CAPTURE_FRAMES: frames.join(','),
        QUIB_ESCAPE_AFTER: String(Math.max(...frames)) },
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    const out = new Map();
    for (const name of readdirSync(dir)) out.set(Number(name.replace('.png', '')), readFileSync(path.join(dir, name)));
    return out;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The same frames as RGBA pixels, decoded by ImageMagick.
export function nativeFrames(frames) {
  const out = new Map();
  for (const [frame, png] of nativeFramesPng(frames)) {
    out.set(frame, execFileSync('convert', ['png:-', '-depth', '8', 'rgba:-'], { input: png, maxBuffer: 64 << 20 }));
  }
  return out;
}

// The first pixel at which two RGBA pictures of the mode differ, or null.
export function firstDifference(a, b, width = MODE_W) {
  if (a.length !== b.length) return `sizes differ: ${a.length} and ${b.length} bytes`;
  for (let i = 0; i < a.length; ++i) {
    if (a[i] !== b[i]) {
      const pixel = i >> 2;
      return `pixel (${pixel % width}, ${Math.floor(pixel / width)}) channel ${i & 3}: ${a[i]} against ${b[i]}`;
    }
  }
  return null;
}
