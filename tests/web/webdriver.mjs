// WebKitGTK for the page's tests: WebKitWebDriver (Debian's webkit2gtk-driver) driving
// MiniBrowser on an Xvfb screen of its own, over the plain W3C WebDriver protocol. It
// offers the few calls of puppeteer's browser and page that the tests make, so that a
// case reads the same in every engine; what WebDriver has no way to do is refused with
// a Lacking error that says why, and the case is skipped with that reason.
import { spawn } from 'node:child_process';
import { existsSync, writeFileSync } from 'node:fs';

import { freePort } from './free_port.mjs';

export class Lacking extends Error {}

const KEYS = {
  Enter: '\uE007', Escape: '\uE00C', Space: ' ', Alt: '\uE00A', Control: '\uE009', Shift: '\uE008',
  Pause: '\uE00B', F9: '\uE039', F11: '\uE03B',
};

function keyValue(name) {
  if (KEYS[name]) return KEYS[name];
  if (name.length === 1) return name;
  throw new Lacking(`no WebDriver key for ${name}`);
}

const delay = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// MiniBrowser ships with the WebKitGTK library, under its API version's folder.
export function miniBrowser() {
  for (const api of ['4.1', '4.0', '6.0']) {
    const file = `/usr/lib/x86_64-linux-gnu/webkit2gtk-${api}/MiniBrowser`;
    if (existsSync(file)) return file;
  }
  return null;
}

// An Xvfb screen large enough for the tests' 1920x1080 pages and MiniBrowser's bar.
function startXvfb() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '2048x1280x24', '-nolisten', 'tcp', '-noreset'],
      { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    let said = '';
    xvfb.stdio[3].on('data', (chunk) => {
      said += chunk;
      if (said.includes('\n')) resolve({ xvfb, display: `:${said.trim()}` });
    });
    xvfb.once('exit', (code) => reject(new Error(`Xvfb ended with status ${code} before it had a display`)));
  });
}

class Driver {
  constructor(port) { this.url = `http://127.0.0.1:${port}`; }

  async call(method, route, body) {
    const answer = await fetch(this.url + route, {
      method, headers: { 'content-type': 'application/json' },
      body: method === 'POST' ? JSON.stringify(body || {}) : undefined,
    });
    const { value } = await answer.json();
    if (!answer.ok) throw new Error(`WebDriver ${method} ${route}: ${value.error}: ${value.message}`);
    return value;
  }
}

// Puppeteer's page, over one top-level browsing context of the session.
class Page {
  constructor(browser, handle) {
    this.browser = browser;
    this.handle = handle;
    this.consoleLines = [];
    this.keyboard = {
      press: (name) => this.keys([[keyValue(name), 'down'], [keyValue(name), 'up']]),
      down: (name) => this.keys([[keyValue(name), 'down']]),
      up: (name) => this.keys([[keyValue(name), 'up']]),
    };
    this.mouse = {
      move: (x, y) => this.act([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
        actions: [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y), duration: 0 }] }]),
    };
  }

  // Every call is made in this page's context: WebDriver has one current context.
  async call(method, route, body) {
    await this.browser.focus(this);
    return this.browser.driver.call(method, `/session/${this.browser.id}${route}`, body);
  }

  on() {}  // no console in classic WebDriver: the page's own record of its errors stands in (open)

  async keys(steps) {
    await this.act([{ type: 'key', id: 'keyboard',
      actions: steps.map(([value, way]) => ({ type: way === 'down' ? 'keyDown' : 'keyUp', value })) }]);
  }

  // Keys stay down between calls, as puppeteer's do (Alt, then Enter), until let up.
  async act(actions) {
    await this.call('POST', '/actions', { actions });
  }

  async setViewport({ width, height, deviceScaleFactor = 1 }) {
    if (deviceScaleFactor !== 1) throw new Lacking('WebDriver cannot set a device pixel ratio');
    // The window is the page plus MiniBrowser's own bar: measure that, then size it.
    for (let tries = 0; tries < 3; ++tries) {
      const [innerW, innerH, outerW, outerH] =
        await this.evaluate(() => [innerWidth, innerHeight, outerWidth, outerHeight]);
      if (innerW === width && innerH === height) return;
      this.rect = { x: 0, y: 0, width: width + outerW - innerW, height: height + outerH - innerH };
      await this.call('POST', '/window/rect', this.rect);
    }
    const [w, h] = await this.evaluate(() => [innerWidth, innerHeight]);
    if (w !== width || h !== height) throw new Lacking(`MiniBrowser's page is ${w}x${h}, not ${width}x${height}`);
  }

  async goto(url) { await this.call('POST', '/url', { url }); }

  async reload() { await this.call('POST', '/refresh'); }

  async evaluate(fn, ...args) {
    const script = `return (${fn.toString()}).apply(null, arguments)`;
    return this.call('POST', '/execute/sync', { script, args });
  }

  async waitForFunction(fn, { timeout = 30000, polling = 50 } = {}, ...args) {
    const until = Date.now() + timeout;
    for (;;) {
      if (await this.evaluate(fn, ...args)) return;
      if (Date.now() > until) throw new Error(`waited ${timeout} ms for ${fn.toString()}`);
      await delay(typeof polling === 'number' ? polling : 50);
    }
  }

  async $(selector) {
    const found = await this.evaluate((s) => document.querySelector(s) !== null, selector);
    return found ? { click: () => this.click(selector) } : null;
  }

  async $eval(selector, fn, ...args) {
    const script = `return (${fn.toString()}).apply(null, [document.querySelector(arguments[0])].concat([].slice.call(arguments, 1)))`;
    return this.call('POST', '/execute/sync', { script, args: [selector, ...args] });
  }

  async click(selector) {
    const element = await this.call('POST', '/element', { using: 'css selector', value: selector });
    await this.call('POST', `/element/${Object.values(element)[0]}/click`, {});
  }

  async screenshot({ path }) {
    writeFileSync(path, Buffer.from(await this.call('GET', '/screenshot'), 'base64'));
  }

  // A window of its own each (MiniBrowser's other tabs are hidden, whichever is
  // switched to): the front one is the one shown, the others are minimised.
  async bringToFront() {
    for (const other of this.browser.pages) {
      if (other !== this) await other.call('POST', '/window/minimize');
    }
    await this.call('POST', '/window/rect', this.rect || {});
  }

  async close() {
    await this.call('DELETE', '/window');
    this.browser.pages.delete(this);
    // A new window is opened from a current one: the home window is that again. Asked
    // at once after the close, WebKitWebDriver may answer "unknown error" while the
    // closed window is still going (seen on two busy cores; the session was sound
    // after it): the switch is asked again then, for up to 10 s.
    const until = Date.now() + 10000;
    for (;;) {
      try {
        await this.browser.driver.call('POST', `/session/${this.browser.id}/window`, { handle: this.browser.home });
        break;
      } catch (error) {
        if (!/: unknown error: /.test(error.message) || Date.now() > until) throw error;
        await new Promise((resolve) => setTimeout(resolve, 200));
      }
    }
    this.browser.current = this.browser.home;
  }
}

class Browser {
  constructor(driver, id, home) {
    this.driver = driver;
    this.id = id;
    this.home = home;  // the window the session opened with stays, blank: the session ends with its last
    this.current = home;
    this.pages = new Set();
  }

  async focus(page, always = false) {
    if (!always && this.current === page.handle) return;
    await this.driver.call('POST', `/session/${this.id}/window`, { handle: page.handle });
    this.current = page.handle;
  }

  async newPage() {
    const { handle } = await this.driver.call('POST', `/session/${this.id}/window/new`, { type: 'window' });
    const page = new Page(this, handle);
    this.pages.add(page);
    await this.focus(page);
    return page;
  }
}

// The driver on an Xvfb screen of its own, and a session of MiniBrowser; stop ends
// both, whatever state they are in.
export async function launchWebKit() {
  const binary = miniBrowser();
  if (!binary) throw new Error('no MiniBrowser beside the WebKitGTK library (Debian package libwebkit2gtk-4.1-0)');
  const { xvfb, display } = await startXvfb();
  const port = await freePort();
  // Without a GPU, WebKitGTK paints through GL in software: its CPU painter runs the
  // page at 34 frames a second at 1920x1080 where that ran 21 (measured here, under
  // load). Compositing stays on: without it WebDriver's screenshot never answers.
  const server = spawn('WebKitWebDriver', [`--port=${port}`], {
    env: { ...process.env, DISPLAY: display, WEBKIT_SKIA_ENABLE_CPU_RENDERING: '1' }, stdio: 'ignore',
  });
  const driver = new Driver(port);
  const stop = async () => {
    server.kill('SIGTERM');
    xvfb.kill('SIGTERM');
  };
  // A run cut short leaves no screen or driver behind (the driver takes its browser along).
  process.once('exit', () => { server.kill('SIGTERM'); xvfb.kill('SIGTERM'); });
  try {
    for (let tries = 0; ; ++tries) {
      try {
        await driver.call('GET', '/status');
        break;
      } catch (error) {
        if (tries > 300 || server.exitCode !== null) throw new Error(`WebKitWebDriver did not answer: ${error.message}`);
        await delay(100);
      }
    }
    const session = await driver.call('POST', '/session', { capabilities: { alwaysMatch: {
      'webkitgtk:browserOptions': { binary, args: ['--automation'] } } } });
    const home = await driver.call('GET', `/session/${session.sessionId}/window`);
    const browser = new Browser(driver, session.sessionId, home);
    browser.version = session.capabilities.browserVersion;
    browser.close = async () => {
      try { await driver.call('DELETE', `/session/${session.sessionId}`); } finally { await stop(); }
    };
    return browser;
  } catch (error) {
    await stop();
    throw error;
  }
}
