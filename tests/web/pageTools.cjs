// What the browser tests share: finding and starting the system's Chromium, serving a page's
// folder on loopback, reading the game's state line from the page and waiting for a state of
// the game (checked once a frame, never after a guessed time).
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const puppeteer = require('puppeteer-core');

// "browser test", "phone test": the name of the test that runs.
const NAME = path.basename(process.argv[1] || 'browser_test', '.cjs').replace(/_/g, ' ');

function fail(message) {
  console.error(`${NAME}: FAILED: ${message}`);
  process.exit(1);
}

// The promise's value, or a failure naming `what` when it has not settled within `ms` (a
// bound for a broken page, not a wait).
function within(promise, ms, what) {
  let timer = null;
  const bound = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: nothing within ${ms} ms`)), ms);
  });
  return Promise.race([promise, bound]).finally(() => clearTimeout(timer));
}

// The given Chromium, else the first on PATH.
function findChromium(given) {
  if (given) return given;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  fail('no chromium on PATH (or set BRIXA_CHROMIUM)');
  return null;
}

function launch(chromium, profile) {
  const flags = ['--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 '--autoplay-policy=no-user-gesture-required'];
  // Chromium refuses to start as root with its sandbox; nobody else needs this.
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  return puppeteer.launch({executablePath: chromium, headless: true, userDataDir: profile,
                           args: flags});
}

const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.data': 'application/octet-stream', '.png': 'image/png',
               '.webmanifest': 'application/manifest+json', '.json': 'application/json',
               '.woff2': 'font/woff2', '.ttf': 'font/ttf'};

// Serves `folder` on 127.0.0.1 (at `port`, or any free one). `answer(name, res)` may answer
// a path itself. `close()` stops it at once, open connections and all, as a server that went
// away; `setFolder` serves another build on the same address.
function serveFolder(folder, {port = 0, answer = null} = {}) {
  let base = folder;
  const sockets = new Set();
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '');
    if (answer && answer(name, res)) return;
    const file = path.join(base, name === '' ? 'index.html' : name);
    if (!file.startsWith(path.resolve(base) + path.sep) || !fs.existsSync(file) ||
        !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                        'Cache-Control': 'no-store'});
    fs.createReadStream(file).pipe(res);
  });
  server.on('connection', (s) => {
    sockets.add(s);
    s.on('close', () => sockets.delete(s));
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve({
      server,
      port: server.address().port,
      setFolder: (f) => { base = f; },
      close: () => new Promise((done) => {
        server.close(() => done());
        for (const s of sockets) s.destroy();
      }),
    }));
  });
}

async function state(page) {
  return page.evaluate(() => (window.brixa ? window.brixa.state() : null));
}

// Canvas pixels to page pixels.
async function pageMapping(page) {
  const rect = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return {left: r.left, top: r.top, scale: r.width / document.getElementById('canvas').width};
  });
  return (p) => [rect.left + p[0] * rect.scale, rect.top + p[1] * rect.scale];
}

// Resolves after the page's next animation frame: a step of the game, however long it takes.
function nextFrame(page) {
  return within(page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r()))), 30000,
                'the next frame');
}

// The first state that satisfies `predicate`, checked once a frame; fails with `what` when
// none has come within `timeout` ms (a bound for a broken page, not a wait).
async function waitForState(page, predicate, what, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    const s = await state(page);
    if (s && predicate(s)) return s;
    if (Date.now() > end) fail(`${what} (state ${JSON.stringify(s)})`);
    await nextFrame(page);
  }
}

// Waits until `frames` more frames of the game have run.
async function waitFrames(page, frames) {
  await page.waitForFunction((n) => {
    if (window.brixaFramesFrom === undefined) window.brixaFramesFrom = window.brixa.frames;
    if (window.brixa.frames - window.brixaFramesFrom < n) return false;
    window.brixaFramesFrom = undefined;
    return true;
  }, {polling: 'raf', timeout: 30000}, frames);
}

// Waits until the picture is still: nothing is scheduled (the page sleeps until outside input
// comes), or `frames` of the browser's animation frames in a row in which the game drew
// nothing (it draws every frame whose picture changed, so every animation has ended).
async function waitForStill(page, frames = 10) {
  await page.evaluate(() => { window.brixaStill = undefined; });
  await page.waitForFunction((n) => {
    const b = window.brixa;
    if (b.nextUpdate && b.nextUpdate() === null) return true;
    const w = window.brixaStill;
    if (!w || w.drawn !== b.framesDrawn) {
      window.brixaStill = {drawn: b.framesDrawn, ticks: 0};
      return false;
    }
    return ++w.ticks >= n;
  }, {polling: 'raf', timeout: 60000}, frames);
}

function cellAt(board, r, c) {
  return Number(board.split(';')[r].split(':')[c]);
}

// The first board cell, in reading order, where a piece of that shape text fits.
function firstFit(board, shape) {
  const grid = shape.split('\n').map((row) => row.split(':').map(Number));
  for (let r = 0; r + grid.length <= 9; r++) {
    for (let c = 0; c + grid[0].length <= 9; c++) {
      if (grid.every((row, i) => row.every((v, j) => v === 0 || cellAt(board, r + i, c + j) === 0))) {
        return [r, c];
      }
    }
  }
  return null;
}

// Closes the simulated network's test ad if one is on screen (an app-open ad comes up when
// the page comes back from the background).
async function closeTestAd(page, press, what) {
  const s = await state(page);
  const ad = (s && s.ads && s.ads.testAd) || {};
  if (!ad.showing) return;
  await press(page, (await pageMapping(page))(ad.close));
  await waitForState(page, (t) => !(t.ads.testAd || {}).showing, `${what}: the test ad did not close`);
}

// From the loading scene to the board: closes a test ad that comes up, presses Play with
// `press(page, [x, y])` and waits for a hand that can be picked up, its pieces settled.
async function openBoard(page, press, what) {
  const testAd = (s) => (s.ads && s.ads.testAd) || {};
  for (;;) {
    const s = await waitForState(page, (t) => t.scene === 'BrixaGame' && t.layout &&
                                 (testAd(t).showing || t.layout.buttons.ButtonPlay ||
                                  (t.enabled && t.enabled.some(Boolean))),
                                 `${what}: the main menu never came`);
    if (testAd(s).showing) {
      await press(page, (await pageMapping(page))(testAd(s).close));
      await waitForState(page, (t) => !testAd(t).showing, `${what}: the test ad did not close`);
    } else if (s.layout.buttons.ButtonPlay) {
      await press(page, (await pageMapping(page))(s.layout.buttons.ButtonPlay));
      await waitForState(page, (t) => testAd(t).showing || !t.layout.buttons.ButtonPlay,
                         `${what}: Play did nothing`);
    } else {
      await waitForStill(page);
      return state(page);
    }
  }
}

module.exports = {fail, within, findChromium, launch, serveFolder, state, pageMapping, nextFrame,
                  waitForState, waitFrames, waitForStill, closeTestAd, cellAt, firstFit, openBoard};
