// The web page's weight and speed in the system's Chromium, headless: the size of each file
// the page loads (as sent, and gzipped as a server would), the time from navigation to the
// first frame drawn and to the board ready, over several fresh loads, and the game's own cost
// of a frame (updates and drawing, not the browser's compositing) while idling and while a
// piece is dragged. Medians are quoted.
//
//   node bench/web_page.cjs [build/web/web] [loads]
//
// Needs the web build (scripts/web --build-only) and tests/web's driver (npm ci there).
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const root = path.resolve(__dirname, '..');
const puppeteer = require(path.join(root, 'tests/web/node_modules/puppeteer-core'));
const folder = path.resolve(process.argv[2] || path.join(root, 'build/web/web'));
const loads = Number(process.argv[3] || 9);

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  const n = v.length;
  return n === 0 ? NaN : n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

async function main() {
  for (const f of ['index.html', 'index.js', 'index.wasm']) {
    const bytes = fs.readFileSync(path.join(folder, f));
    console.log(`${f}: ${bytes.length} B, gzipped ${zlib.gzipSync(bytes, {level: 9}).length} B`);
  }
  const server = http.createServer((req, res) => {
    const name = new URL(req.url, 'http://x').pathname.replace(/^\/+/, '') || 'index.html';
    const file = path.join(folder, path.basename(name));
    if (!fs.existsSync(file)) {
      res.writeHead(404);
      res.end();
      return;
    }
    const type = file.endsWith('.wasm') ? 'application/wasm'
               : file.endsWith('.js') ? 'text/javascript' : 'text/html';
    res.writeHead(200, {'Content-Type': type, 'Cache-Control': 'no-store'});
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const address = `http://127.0.0.1:${server.address().port}/index.html?seed=11`;
  const flags = ['--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  const first = [];
  const ready = [];
  let idle = [];
  let drag = [];
  for (let i = 0; i < loads; i++) {
    // A fresh profile each time: nothing cached, no stored game.
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'brixa-bench-'));
    const browser = await puppeteer.launch({
      executablePath: process.env.BRIXA_CHROMIUM || '/usr/bin/chromium', headless: true,
      userDataDir: profile, args: flags});
    try {
      const page = await browser.newPage();
      await page.setViewport({width: 432, height: 768, deviceScaleFactor: 2});
      await page.goto(address, {waitUntil: 'load'});
      await page.waitForFunction(() => {
        const s = window.brixa && window.brixa.state();
        if (s && s.layout && s.enabled.some(Boolean) && !window.readyAt) {
          window.readyAt = performance.now();
        }
        return window.readyAt;
      }, {polling: 'raf', timeout: 30000});
      first.push(await page.evaluate(() => window.brixa.firstFrameMs));
      ready.push(await page.evaluate(() => window.readyAt));
      if (i === 0) {
        const costs = () => page.evaluate(() => {
          const n = Math.min(window.brixa.frameCostCount, 600);
          return Array.from(window.brixa.frameCosts.subarray(0, n));
        });
        await new Promise((r) => setTimeout(r, 3000));
        idle = await costs();
        // A piece held and moved about for three seconds: placement tests and previews.
        const s = await page.evaluate(() => window.brixa.state());
        const piece = s.layout.pieces[s.enabled.indexOf(true)];
        await page.mouse.move(piece.at[0] / 2, piece.at[1] / 2);
        await page.mouse.down();
        await page.evaluate(() => { window.brixa.frameCostCount = 0; });
        for (let k = 0; k < 180; k++) {
          const t = k / 180;
          await page.mouse.move(60 + 300 * t, 200 + 200 * Math.sin(t * 6));
          await new Promise((r) => setTimeout(r, 16));
        }
        drag = await costs();
        await page.mouse.up();
      }
    } finally {
      await browser.close();
      fs.rmSync(profile, {recursive: true, force: true});
    }
  }
  server.close();
  const ms = (v) => `${v.toFixed(1)} ms`;
  console.log(`first frame after navigation: median ${ms(median(first))} over ${loads} loads ` +
              `(min ${ms(Math.min(...first))}, max ${ms(Math.max(...first))})`);
  console.log(`board ready (first hand dealt): median ${ms(median(ready))}`);
  console.log(`game frame cost, idle: median ${ms(median(idle))} over ${idle.length} frames`);
  console.log(`game frame cost, dragging: median ${ms(median(drag))} over ${drag.length} frames`);
}

main().catch((e) => {
  console.error(e && e.stack ? e.stack : String(e));
  process.exit(1);
});
