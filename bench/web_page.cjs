// The web page's weight and speed in the system's Chromium, headless: the size of each file
// the page loads (as sent, and gzipped as a server would), the time from navigation to the
// first frame drawn and to the board ready, over several fresh loads, and the game's own cost
// of a frame (updates, and drawing when the frame is drawn; not the browser's compositing)
// while idling and while a piece is dragged, with how many of those frames were drawn and how
// many canvas calls they made. Medians are quoted. A game that opens on a menu is played from
// it: any test ad over it is closed and Play pressed, as a player would.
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

// The page's clock is coarse (a tenth of a millisecond in Chromium), so means are given too.
function mean(values) {
  return values.length === 0 ? NaN : values.reduce((a, b) => a + b, 0) / values.length;
}

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  const n = v.length;
  return n === 0 ? NaN : n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// From the menu (if the game opens on one) to the board: a test ad over it is closed, Play is
// pressed with the mouse. Positions come from the state's layout, in canvas pixels.
async function toBoard(page) {
  const end = Date.now() + 30000;
  for (;;) {
    const s = await page.evaluate(() => (window.brixa ? window.brixa.state() : null));
    const ad = (s && s.ads && s.ads.testAd) || {};
    const buttons = (s && s.layout && s.layout.buttons) || {};
    const at = ad.showing ? ad.close : s && s.layout && !s.layout.pieces ? buttons.ButtonPlay : null;
    if (s && s.layout && s.layout.pieces && !ad.showing) return;
    if (Date.now() > end) throw new Error(`no board: ${JSON.stringify(s)}`);
    if (at) {
      const scale = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        const r = c.getBoundingClientRect();
        return [r.left, r.top, r.width / c.width];
      });
      await page.mouse.move(scale[0] + at[0] * scale[2], scale[1] + at[1] * scale[2]);
      await page.mouse.down();
      await new Promise((r) => setTimeout(r, 100));
      await page.mouse.up();
    }
    await new Promise((r) => setTimeout(r, 100));
  }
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
      await toBoard(page);
      await page.waitForFunction(() => {
        const s = window.brixa && window.brixa.state();
        if (s && s.layout && s.layout.pieces && s.enabled.some(Boolean) && !window.readyAt) {
          window.readyAt = performance.now();
        }
        return window.readyAt;
      }, {polling: 'raf', timeout: 30000});
      first.push(await page.evaluate(() => window.brixa.firstFrameMs));
      ready.push(await page.evaluate(() => window.readyAt));
      if (i === 0) {
        const costs = () => page.evaluate(() => {
          const b = window.brixa;
          const n = Math.min(b.frameCostCount, 600);
          return {all: Array.from(b.frameCosts.subarray(0, n)),
                  drawn: b.frameDrawn ? Array.from(b.frameDrawn.subarray(0, n)) : null,
                  calls: b.canvasCalls};
        });
        await new Promise((r) => setTimeout(r, 1000));  // the first hand settles
        await page.evaluate(() => { window.brixa.frameCostCount = 0; });
        const callsBefore = (await costs()).calls;
        await new Promise((r) => setTimeout(r, 3000));
        idle = await costs();
        idle.calls -= callsBefore;
        // A piece held and moved about for three seconds: placement tests and previews.
        const s = await page.evaluate(() => window.brixa.state());
        const piece = s.layout.pieces[s.enabled.indexOf(true)];
        await page.mouse.move(piece.at[0] / 2, piece.at[1] / 2);
        await page.mouse.down();
        await page.evaluate(() => { window.brixa.frameCostCount = 0; });
        const dragCallsBefore = (await costs()).calls;
        for (let k = 0; k < 180; k++) {
          const t = k / 180;
          await page.mouse.move(60 + 300 * t, 200 + 200 * Math.sin(t * 6));
          await new Promise((r) => setTimeout(r, 16));
        }
        drag = await costs();
        drag.calls -= dragCallsBefore;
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
  const report = (what, c) => {
    const drawn = c.drawn ? c.all.filter((_, k) => c.drawn[k]) : c.all;
    const us = (v) => `${(v * 1000).toFixed(0)} µs`;
    console.log(`game frame cost, ${what}: median ${ms(median(c.all))}, mean ${us(mean(c.all))} ` +
                `over ${c.all.length} frames; ${drawn.length} of them drawn (median ` +
                `${ms(median(drawn))}, mean ${us(mean(drawn))}), ` +
                `${c.calls === undefined ? '?' : c.calls} canvas calls`);
  };
  report('idle', idle);
  report('dragging', drag);
}

main().catch((e) => {
  console.error(e && e.stack ? e.stack : String(e));
  process.exit(1);
});
