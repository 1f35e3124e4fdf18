// bench/web/measure.sh's measurements, printed as a table.
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { nativeFramesPng, open, start, top, waitForState } from '../../tests/web/harness.mjs';

// An 8-bit indexed PNG (as QUIB_CAPTURE writes them): its indices and its palette.
function readIndexedPng(bytes) {
  let at = 8, width = 0, height = 0, palette = null;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at), type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 3) throw new Error('not an 8-bit indexed PNG');
    } else if (type === 'PLTE') {
      palette = new Uint8Array(256 * 4);
      for (let i = 0; i < length / 3; ++i) palette.set([body[3 * i], body[3 * i + 1], body[3 * i + 2], 0], 4 * i);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const indices = new Uint8Array(width * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (width + 1)];
    for (let x = 0; x < width; ++x) {
      const v = raw[y * (width + 1) + 1 + x];
      const a = x ? indices[y * width + x - 1] : 0, b = y ? indices[(y - 1) * width + x] : 0;
      const c = x && y ? indices[(y - 1) * width + x - 1] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      indices[y * width + x] = (v + predictor) & 0xff;
    }
  }
  return { indices, palette };
}

const digest = (bytes) => { let h = 0; for (let i = 0; i < bytes.length; ++i) h = (h * 31 + bytes[i]) | 0; return h; };

function sizes() {
  console.log('what the page weighs, as sent (bytes)');
  console.log('file              raw  gzip -9   brotli');
  const row = (name) => {
    const bytes = readFileSync(path.join(top, 'build-web', name));
    return [bytes.length, zlib.gzipSync(bytes, { level: 9 }).length,
      zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length];
  };
  const print = (name, r) => console.log(`${name.padEnd(16)}${r.map((n) => String(n).padStart(9)).join('')}`);
  for (const [label, script] of [['with SIMD', 'quib'], ['plain', 'quib-plain']]) {
    let total = [0, 0, 0];
    for (const name of ['index.html', `${script}.js`, `${script}.wasm`, 'quib.png']) {
      const r = row(name);
      total = total.map((t, i) => t + r[i]);
      print(name, r);
    }
    print(`all, ${label}`, total);
  }
}

// As a returning visitor loads it: the photosensitivity notice read and not to be
// shown again, so that nothing waits for a click.
async function firstFrame(session) {
  const times = [];
  const first = await open(session, '?frames=1', undefined, { keepNotice: true });
  await first.evaluate(() => localStorage.setItem('quib.photosensitivity-notice-read', '1'));
  await first.close();
  for (let run = 0; run < 7; ++run) {
    const page = await open(session, '');
    await waitForState(page, 'running');
    times.push(await page.evaluate(() => window.quib.firstFrameMs));
    await page.close();
  }
  const last = await open(session, '?frames=1', undefined, { keepNotice: true });
  await last.evaluate(() => localStorage.clear());
  await last.close();
  times.sort((a, b) => a - b);
  console.log(`\nload to first frame (ms, 7 loads from 127.0.0.1): median ${times[3].toFixed(1)}, ` +
    `fastest ${times[0].toFixed(1)}, slowest ${times[6].toFixed(1)}`);
}

async function paletteStep(session) {
  const frame = 540;
  const png = nativeFramesPng([frame]).get(frame);
  const { indices, palette } = readIndexedPng(png);
  const expected = new Uint8Array(640 * 480 * 4);
  for (let i = 0; i < indices.length; ++i) {
    expected.set([palette[4 * indices[i]], palette[4 * indices[i] + 1], palette[4 * indices[i] + 2], 255], 4 * i);
  }
  const port = 8700 + Math.floor(Math.random() * 200);
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory',
    path.join(top, 'build-web-bench')], { stdio: 'ignore' });
  try {
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const page = await session.browser.newPage();
    await page.goto(`http://127.0.0.1:${port}/palette.html`);
    const result = await page.evaluate((i, p) => window.measure(i, p, 300),
      Buffer.from(indices).toString('base64'), Buffer.from(palette).toString('base64'));
    const want = digest(expected);
    console.log(`\none flip's palette step, frame ${frame} (ms a frame, 300 frames)`);
    console.log('variant                      lookup   lookup+canvas   pixels');
    for (const name of ['plain', 'simd']) {
      const r = result[name];
      console.log(`${(name === 'plain' ? 'WebAssembly' : 'WebAssembly SIMD').padEnd(27)}${r.lookupMs.toFixed(3).padStart(8)}` +
        `${r.presentMs.toFixed(3).padStart(16)}   ${r.digest === want ? 'as captured' : 'WRONG'}`);
    }
    if (result.webgl) {
      console.log(`${'WebGL shader'.padEnd(27)}${'-'.padStart(8)}${result.webgl.presentMs.toFixed(3).padStart(16)}   ` +
        `${result.webgl.digest === want ? 'as captured' : 'WRONG'}  (${result.webgl.renderer})`);
    } else {
      console.log('WebGL shader: no WebGL in this browser');
    }
    await page.close();
  } finally {
    server.kill('SIGTERM');
  }
}

const session = await start(process.env.QUIB_BENCH_BROWSER_ARGS ? process.env.QUIB_BENCH_BROWSER_ARGS.split(' ') : []);
try {
  sizes();
  await firstFrame(session);
  await paletteStep(session);
} finally {
  await session.stop();
}
