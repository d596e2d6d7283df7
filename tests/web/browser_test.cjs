// The game in a real browser: Debian's Chromium, headless, driven through the DevTools
// protocol. Serves the web build on 127.0.0.1, waits for the loading scene to hand over to the
// main menu and presses Play on it, checks that the page at rest draws nothing and drew every
// picture at screen size, drags a piece with real pointer events (mouse, then touch) and plays
// one from the keyboard, checks the cell's pixels on a screenshot, hides the page behind
// another tab and shows it again, reloads the page and checks that the saved game came back.
//
//   node browser_test.cjs --page DIR [--tests DIR] [--chromium PATH] [--screenshot PNG]
//
// With --tests (the web build's web-tests folder) it also runs the engine's downloads through
// the browser's fetch against the same server, and opens addresses through the engine.
//
// Prints one line of figures (file sizes, time to the first frame) when it passes; exits
// non-zero with the reason when it fails.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {findChromium, launch, state, pageMapping, cellAt, firstFit} = require('./pageTools.cjs');

const TARGET = [4, 4];       // where the mouse drops the first piece's top-left cell
const TOUCH_TARGET = [0, 0]; // where a finger drops the next one
const VIEW = {width: 432, height: 768, deviceScaleFactor: 2, hasTouch: true};  // a phone

function fail(message) {
  console.error(`browser test: FAILED: ${message}`);
  process.exit(1);
}

function args() {
  const out = {page: null, tests: null, chromium: process.env.BRIXA_CHROMIUM || '',
               screenshot: null};
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, '');
    if (!(key in out) || i + 1 >= argv.length) fail(`bad argument ${argv[i]}`);
    out[key] = argv[i + 1];
  }
  if (!out.page) fail('no --page folder');
  out.chromium = findChromium(out.chromium);
  return out;
}

// A PNG of w by h pixels, one colour.
function makePng(w, h) {
  const crc = (buf) => {
    let c = ~0;
    for (const b of buf) {
      c ^= b;
      for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
    }
    return ~c >>> 0;
  };
  const chunk = (type, data) => {
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    out.write(type, 4, 'latin1');
    data.copy(out, 8);
    out.writeUInt32BE(crc(out.subarray(4, 8 + data.length)), 8 + data.length);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(w, 0);
  header.writeUInt32BE(h, 4);
  header[8] = 8;
  header[9] = 2;
  const raw = Buffer.alloc((w * 3 + 1) * h);
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) raw.set([200, 60, 30], y * (w * 3 + 1) + 1 + x * 3);
  }
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                        chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

// What the downloads page fetches: each path answers in its own way.
function answerDownload(name, res) {
  const large = Buffer.alloc(300 * 1024, 120);
  switch (name) {
    case 'dl/ok':
      res.writeHead(200, {'Content-Type': 'text/plain'});
      res.end('hello');
      return true;
    case 'dl/large':
      res.writeHead(200, {'Content-Type': 'application/octet-stream'});
      res.end(large);
      return true;
    case 'dl/large-streamed':  // no length given: the size is found while the bytes arrive
      res.writeHead(200, {'Content-Type': 'application/octet-stream'});
      for (let i = 0; i < large.length; i += 16384) res.write(large.subarray(i, i + 16384));
      res.end();
      return true;
    case 'dl/silent':  // never answers
      return true;
    case 'dl/picture':
      res.writeHead(200, {'Content-Type': 'image/png'});
      res.end(makePng(3, 2));
      return true;
    default:
      return false;
  }
}

// The page's files, from the build folders only, on loopback.
function serve(folder, tests) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.data': 'application/octet-stream'};
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '');
    if (answerDownload(name, res)) return;
    let base = folder;
    if (tests && name.startsWith('tests/')) {
      base = tests;
      name = name.substring(6);
    }
    const file = path.join(base, name === '' ? 'index.html' : name);
    if (!file.startsWith(path.resolve(base) + path.sep) || !fs.existsSync(file)) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                        'Cache-Control': 'no-store'});
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The RGB of one pixel of a PNG screenshot (8-bit RGB or RGBA, not interlaced).
function pngPixel(png, x, y) {
  const width = png.readUInt32BE(16);
  const height = png.readUInt32BE(20);
  const depth = png[24];
  const colour = png[25];
  if (depth !== 8 || (colour !== 2 && colour !== 6) || png[28] !== 0) fail('unexpected PNG form');
  const channels = colour === 6 ? 4 : 3;
  const parts = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    if (type === 'IDAT') parts.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(parts));
  const stride = width * channels;
  const rows = [];
  let previous = Buffer.alloc(stride);
  for (let r = 0; r <= Math.min(y, height - 1); r++) {
    const filter = raw[r * (stride + 1)];
    const line = Buffer.from(raw.subarray(r * (stride + 1) + 1, (r + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = v & 255;
    }
    rows.push(line);
    previous = line;
  }
  const line = rows[Math.min(y, height - 1)];
  const i = Math.min(x, width - 1) * channels;
  return [line[i], line[i + 1], line[i + 2]];
}

// A press held for a few frames, as a finger does.
async function press(page, at) {
  await page.mouse.move(at[0], at[1]);
  await page.mouse.down();
  await frames(page, 3, 'a press');
  await page.mouse.up();
}

// Waits for the page at rest: nothing scheduled (no deadline, no routine waiting on a frame, an
// end of frame or a condition, no download in flight, no picture still to draw), so that it
// stays as it is until the test does something. Whatever runs on a timer (the promotion panel
// switches on ten seconds into the game) has run by then.
async function atRest(page, what) {
  try {
    await page.waitForFunction(() => window.brixa && window.brixa.nextUpdate() === null,
                               {polling: 'raf', timeout: 60000});
  } catch (e) {
    const next = await page.evaluate(() => window.brixa && window.brixa.nextUpdate());
    fail(`${what}: the page never comes to rest (next update in ${next} ms, ` +
         `state ${JSON.stringify(await state(page))})`);
  }
  return state(page);
}

// The game opens on its loading scene, which hands over to the main menu; the first app-open
// test ad may come up over it and is closed. Then Play, and the board with a hand that can be
// picked up, once the page is at rest.
async function waitForBoard(page, what) {
  const testAd = (s) => (s.ads && s.ads.testAd) || {};
  let menu = null;
  for (let closed = 0; !menu; closed++) {
    const s = await atRest(page, what);
    if (!s || s.scene !== 'BrixaGame' || !s.layout) {
      fail(`${what}: the main menu never came (state ${JSON.stringify(s)})`);
    }
    if (testAd(s).showing) {
      if (closed >= 3) fail(`${what}: the test ad does not close (state ${JSON.stringify(s)})`);
      await press(page, (await pageMapping(page))(testAd(s).close));
    } else if (s.layout.buttons.ButtonPlay) {
      menu = s;
    } else {
      fail(`${what}: at rest with no Play button (state ${JSON.stringify(s)})`);
    }
  }
  await checkLayout(page, `${what}: the main menu`);
  await press(page, (await pageMapping(page))(menu.layout.buttons.ButtonPlay));
  const board = await atRest(page, what);
  if (!board.layout || !board.enabled.some(Boolean)) {
    fail(`${what}: the board never came (state ${JSON.stringify(board)})`);
  }
  return board;
}

// What the page shows to read or press, measured by its canvas, holds as in the window: each
// text inside what holds it and on the screen, no text across another on one card or across
// a button's edge, no two buttons a press reaches overlapping, no button smaller than 0.07 of
// the screen's width.
async function checkLayout(page, what) {
  const layout = await page.evaluate(() => window.brixa.layout());
  if (!layout || !layout.items.length) fail(`${what}: no layout`);
  const [width, height] = layout.screen;
  const within = (a, b) => a[0] >= b[0] - 1 && a[1] >= b[1] - 1 && a[0] + a[2] <= b[0] + b[2] + 1 &&
                           a[1] + a[3] <= b[1] + b[3] + 1;
  const overlap = (a, b) => Math.min(a[0] + a[2], b[0] + b[2]) - Math.max(a[0], b[0]) > 1 &&
                            Math.min(a[1] + a[3], b[1] + b[3]) - Math.max(a[1], b[1]) > 1;
  const name = (i) => `${i.kind} ${i.name}${i.text ? ` '${i.text}'` : ''} ${JSON.stringify(i.box)}`;
  const faults = [];
  const items = layout.items;
  for (const i of items) {
    if (!within(i.box, [0, 0, width, height])) faults.push(`${name(i)} runs off the screen`);
    if (i.kind !== 'piece' && i.in.name !== 'screen' && !within(i.box, i.in.box)) {
      faults.push(`${name(i)} runs out of ${i.in.name}`);
    }
    if (i.kind === 'button' && Math.min(i.box[2], i.box[3]) < 0.07 * width) {
      faults.push(`${name(i)} is smaller than 0.07 of the screen's width`);
    }
  }
  const pressable = (i) => i.kind !== 'text' && i.reachable;
  for (let x = 0; x < items.length; x++) {
    for (let y = x + 1; y < items.length; y++) {
      const a = items[x], b = items[y];
      let compared;
      if (a.kind === 'text' && b.kind === 'text') {
        compared = a.in.name === b.in.name;
      } else if (a.kind === 'text' || b.kind === 'text') {
        const t = a.kind === 'text' ? a : b, o = a.kind === 'text' ? b : a;
        compared = o.kind === 'button' && o.reachable && t.in.name !== o.name &&
                   t.in.name === o.in.name && !within(t.box, o.box);
      } else {
        compared = pressable(a) && pressable(b) && a.in.name !== b.name && b.in.name !== a.name;
      }
      if (compared && overlap(a.box, b.box)) faults.push(`${name(a)} overlaps ${name(b)}`);
    }
  }
  if (faults.length) fail(`${what}: ${faults.slice(0, 5).join('; ')}`);
}

async function waitFor(page, predicate, timeout, what) {
  const end = Date.now() + timeout;
  for (;;) {
    const s = await state(page);
    if (s && predicate(s)) return s;
    if (Date.now() > end) fail(`${what} (state ${JSON.stringify(s)})`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Resolves once the page has run `count` more frames.
async function frames(page, count, what) {
  try {
    await page.waitForFunction((until) => window.brixa.frames >= until,
                               {polling: 'raf', timeout: 60000},
                               (await page.evaluate(() => window.brixa.frames)) + count);
  } catch (e) {
    fail(`${what}: the page ran no frames`);
  }
}

// A page at rest sleeps: while the browser runs sixty animation frames it runs none of its
// own, draws nothing and does not touch the canvas. The last frame it drew drew every picture
// at screen size on whole pixels.
async function checkIdle(page, what) {
  const counts = () => page.evaluate(() => [window.brixa.frames, window.brixa.framesDrawn,
                                            window.brixa.canvasCalls]);
  await atRest(page, what);
  const before = await counts();
  await page.evaluate(() => new Promise((done) => {
    let left = 60;
    const next = () => (--left <= 0 ? done() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }));
  const after = await counts();
  if (after[0] !== before[0] || after[1] !== before[1] || after[2] !== before[2]) {
    fail(`${what}: a page at rest ran ${after[0] - before[0]} frames and drew ` +
         `${after[1] - before[1]}, ${after[2] - before[2]} canvas calls ` +
         `(state ${JSON.stringify(await state(page))})`);
  }
  const scaled = await page.evaluate(() => window.brixa.scaledLastFrame);
  if (scaled !== 0) fail(`${what}: ${scaled} pictures drawn scaled or off whole pixels`);
}

// The music loops on an audio context of its own, while the sound effects' context rests
// between sounds (a still board costs the browser little). The sound switch stops the music
// and puts its context to rest; switched on again, the music plays again.
async function checkSound(page) {
  const audio = () => page.evaluate(() => window.brixa.audio());
  const until = async (predicate, what) => {
    try {
      await page.waitForFunction(predicate, {polling: 100, timeout: 30000});
    } catch (e) {
      fail(`${what} (sound ${JSON.stringify(await audio())})`);
    }
  };
  const a = await audio();
  if (!a.musicPlaying || !a.ownMusicContext || a.music !== 'running') {
    fail(`the board's music does not play on a context of its own: ${JSON.stringify(a)}`);
  }
  await until(() => window.brixa.audio().effects === 'suspended',
              'the sound effects\' context does not rest while the music plays alone');
  const toggle = async (from, to) => {
    const s = await state(page);
    if (!s.layout.buttons[from]) fail(`no ${from} on the board: ${JSON.stringify(s.layout.buttons)}`);
    await press(page, (await pageMapping(page))(s.layout.buttons[from]));
    await waitFor(page, (t) => t.layout && t.layout.buttons[to], 10000, `${from} did not switch`);
  };
  await toggle('ButtonSoundOnInGame', 'ButtonSoundOffInGame');
  await until(() => !window.brixa.audio().musicPlaying && window.brixa.audio().music === 'suspended',
              'the music or its context goes on with the sound switched off');
  await toggle('ButtonSoundOffInGame', 'ButtonSoundOnInGame');
  await until(() => window.brixa.audio().musicPlaying && window.brixa.audio().music === 'running',
              'the music does not come back with the sound switched on');
}

// Another size and density; resolves once a frame has been drawn at it.
async function resize(page, view, what) {
  const screen = (await state(page)).layout.screen;
  await page.setViewport(view);
  await waitFor(page, (s) => s.layout && JSON.stringify(s.layout.screen) !== JSON.stringify(screen),
                30000, `${what}: the game did not see the new size`);
}

// Opens one of the test pages and returns the JSON of the console line it prints after
// `prefix`.
async function testPageReport(browser, server, name, prefix) {
  const page = await browser.newPage();
  const line = new Promise((resolve) => {
    page.on('console', (m) => {
      if (m.text().startsWith(prefix)) resolve(m.text().substring(prefix.length));
    });
  });
  await page.bringToFront();  // a tab in the background gets no animation frames
  await page.goto(`http://127.0.0.1:${server.address().port}/tests/${name}`);
  const timer = new Promise((_, reject) => setTimeout(() => reject(new Error('timeout')), 20000));
  try {
    return JSON.parse(await Promise.race([line, timer]));
  } catch (e) {
    fail(`the page ${name} did not report: ${e.message}`);
  } finally {
    await page.close();
  }
  return null;
}

// The engine's downloads in the page: success, HTTP errors, the size limit with and without a
// declared length, the connection timeout, pictures, file:/// in the page's files, refusals.
async function checkDownloads(browser, server) {
  const r = await testPageReport(browser, server, 'downloads.html', 'downloads: ');
  const want = [
    ['ok', (c) => c.error === '' && c.bytes === 'hello'],
    ['missing', (c) => c.error.includes('HTTP status 404') && c.size === 0],
    ['large', (c) => c.error.includes('larger than 262144 bytes') && c.size === 0],
    ['largeStreamed', (c) => c.error.includes('larger than 262144 bytes') && c.size === 0],
    ['silent', (c) => c.error.includes('no answer within 300 ms')],
    ['picture', (c) => c.error === '' && JSON.stringify(c.image) === '[3,2]'],
    ['notPicture', (c) => c.error !== '' && c.image === undefined && c.size === 0],
    ['file', (c) => c.error === '' && c.bytes === 'local'],
    ['refused', (c) => c.error.includes('refused')],
  ];
  for (const [name, ok] of want) {
    if (!r[name] || !ok(r[name])) fail(`download case ${name}: ${JSON.stringify(r[name])}`);
  }
  return `, ${want.length} download cases`;
}

// The engine's OpenAddress in the page: https, http and market addresses go to a new tab with
// no hold on the game's (window.open with "noopener"), exactly as given; others are refused.
async function checkOpenAddress(browser, server) {
  const r = await testPageReport(browser, server, 'open.html', 'open: ');
  const allowed = ['https://example.com/app?id=1&x=\'"', 'HTTP://example.com/',
                   'market://details?id=a.b'];
  const opened = JSON.stringify(allowed.map((a) => [a, '_blank', 'noopener']));
  const answers = Object.entries(r.answers);
  if (JSON.stringify(r.opened) !== opened || answers.length !== 8 ||
      answers.some(([a, ok]) => ok !== allowed.includes(a))) {
    fail(`opening addresses: ${JSON.stringify(r)}`);
  }
  return `, ${answers.length} addresses opened or refused`;
}

async function main() {
  const opts = args();
  const folder = path.resolve(opts.page);
  for (const f of ['index.html', 'index.js', 'index.wasm']) {
    if (!fs.existsSync(path.join(folder, f))) fail(`no ${f} in ${folder}`);
  }
  const tests = opts.tests ? path.resolve(opts.tests) : null;
  const server = await serve(folder, tests);
  const address = `http://127.0.0.1:${server.address().port}/index.html?seed=11`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'brixa-chromium-'));
  const browser = await launch(opts.chromium, profile);
  const problems = [];
  try {
    const page = await browser.newPage();
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    page.on('console', (m) => {
      if (m.type() === 'error') problems.push(`console: ${m.text()}`);
    });
    await page.setViewport(VIEW);
    await page.goto(address, {waitUntil: 'load'});
    // The game opens on its loading scene (its bar filling), then the main menu.
    const opening = await (await page.waitForFunction(() => {
      const s = window.brixa && window.brixa.state();
      return s && {scene: s.scene, loading: s.loading};
    }, {polling: 'raf', timeout: 30000})).jsonValue();
    if (opening.scene !== 'Loading') fail(`the game opened on ${JSON.stringify(opening)}`);
    // The first frame shows the loading scene alone: its two pictures (the logo's cell and the
    // bar), each handed over once, at the size it is shown.
    const first = await page.evaluate(() => window.brixa.firstFrame);
    if (!first || first.uploads > 2 || first.scaled !== 0) {
      fail(`the first frame handed over ${first && first.uploads} pictures (the loading scene ` +
           `shows 2) and drew ${first && first.scaled} scaled`);
    }
    const start = await waitForBoard(page, 'first visit');
    await checkIdle(page, 'the board at rest');
    await checkSound(page);
    // Another size and density (a turned phone, another screen): the page draws the new size
    // once, and sharp once at rest, with no change of the game to prompt it.
    await resize(page, {...VIEW, width: 500, height: 760, deviceScaleFactor: 1.5}, 'a resize');
    await checkIdle(page, 'after a resize');
    await resize(page, VIEW, 'back at the first size');
    await checkIdle(page, 'back at the first size');
    // The question before an item's video, laid out in its card; its x closes it.
    await press(page, (await pageMapping(page))(start.layout.buttons.ButtonItem1));
    const asked = await waitFor(page, (s) => s.popup && s.layout.buttons.ButtonClose, 10000,
                                'the item question never came');
    await checkLayout(page, 'the item question');
    await press(page, (await pageMapping(page))(asked.layout.buttons.ButtonClose));
    await waitFor(page, (s) => !s.popup, 10000, 'the item question did not close');
    const firstFrameMs = await page.evaluate(() => window.brixa.firstFrameMs);
    const layout = start.layout;
    if (layout.screen[0] !== VIEW.width * VIEW.deviceScaleFactor) {
      fail(`the canvas is not drawn at the screen's density: ${layout.screen}`);
    }
    const toPage = await pageMapping(page);
    const cell = layout.cellPixels;
    const centre = [layout.cell00[0] + TARGET[1] * cell, layout.cell00[1] + TARGET[0] * cell];
    // Screenshot pixels are page pixels times the density.
    const shot = (p) => toPage(p).map((v) => Math.round(v * VIEW.deviceScaleFactor));
    const empty = pngPixel(await page.screenshot({type: 'png'}), ...shot(centre));

    const slot = start.enabled.indexOf(true);
    const piece = layout.pieces[slot];
    const from = toPage(piece.at);
    const to = toPage([piece.dragTo00[0] + TARGET[1] * cell, piece.dragTo00[1] + TARGET[0] * cell]);
    await page.mouse.move(from[0], from[1]);
    await page.mouse.down();
    const steps = 12;
    for (let i = 1; i <= steps; i++) {
      const t = i / steps;
      await page.mouse.move(from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t);
      await new Promise((r) => setTimeout(r, 30));
    }
    await page.mouse.up();
    const dropped = await waitFor(page, (s) => cellAt(s.board, ...TARGET) !== 0 &&
                                  s.score > start.score, 10000,
                                  `the piece in slot ${slot} did not land on ${TARGET}`);
    await atRest(page, 'after the drop');  // the drop's effects have run
    const after = await page.screenshot({type: 'png'});
    const shown = pngPixel(after, ...shot(centre));
    const number = cellAt(dropped.board, ...TARGET);
    const want = layout.palette[number - 1].map((c) => Math.round(255 * c));
    if (Math.max(...shown.map((v, i) => Math.abs(v - want[i]))) > 70) {
      fail(`cell ${TARGET} shows ${shown}, expected about ${want} (empty was ${empty})`);
    }
    if (opts.screenshot) fs.writeFileSync(opts.screenshot, after);

    // The next piece by finger: touch events become the same pointer.
    const touchSlot = dropped.enabled.indexOf(true);
    if (touchSlot < 0) fail(`no piece left to drag by touch: ${JSON.stringify(dropped)}`);
    const touchPiece = dropped.layout.pieces[touchSlot];
    const tFrom = toPage(touchPiece.at);
    const tTo = toPage([touchPiece.dragTo00[0] + TOUCH_TARGET[1] * cell,
                        touchPiece.dragTo00[1] + TOUCH_TARGET[0] * cell]);
    await page.touchscreen.touchStart(tFrom[0], tFrom[1]);
    for (let i = 1; i <= steps; i++) {
      const t = i / steps;
      await page.touchscreen.touchMove(tFrom[0] + (tTo[0] - tFrom[0]) * t,
                                       tFrom[1] + (tTo[1] - tFrom[1]) * t);
      await new Promise((r) => setTimeout(r, 30));
    }
    await page.touchscreen.touchEnd();
    const touched = await waitFor(page, (s) => cellAt(s.board, ...TOUCH_TARGET) !== 0 &&
                                  s.score > dropped.score, 10000,
                                  `the piece in slot ${touchSlot} did not land on ${TOUCH_TARGET} by touch`);
    await atRest(page, 'after the touch drag');

    // The third piece from the keyboard: Tab picks up the first piece that can be picked up,
    // the arrows push it into the top-left corner and then to its first place in reading
    // order, Enter drops it.
    const keySlot = touched.enabled.indexOf(true);
    if (keySlot < 0) fail(`no piece left to play by keys: ${JSON.stringify(touched)}`);
    const place = firstFit(touched.board, touched.hand[keySlot]);
    if (!place) fail(`the piece in slot ${keySlot} fits nowhere: ${JSON.stringify(touched)}`);
    const keys = ['Tab'];
    for (let i = 0; i < 9; i++) keys.push('ArrowUp', 'ArrowLeft');
    for (let i = 0; i < place[0]; i++) keys.push('ArrowDown');
    for (let i = 0; i < place[1]; i++) keys.push('ArrowRight');
    keys.push('Enter');
    for (const k of keys) {
      // One key a frame, as typed: a key wakes the page, which may run that frame at once.
      const at = await page.evaluate(() => window.brixa.frames);
      await page.keyboard.press(k);
      try {
        await page.waitForFunction((n) => window.brixa.frames > n, {polling: 'raf', timeout: 60000},
                                   at);
      } catch (e) {
        fail('a key press: the page ran no frame for it');
      }
    }
    // One point a cell at least (the third drop of a hand deals a new one).
    const cells = (touched.hand[keySlot].match(/1/g) || []).length;
    const keyed = await waitFor(page, (s) => s.score >= touched.score + cells, 10000,
                                `the piece in slot ${keySlot} did not drop at ${place} by keys`);
    await checkIdle(page, 'after the drop by keys');
    // Hidden behind another tab the game pauses (no frames), and it goes on when shown again.
    const frameCount = () => page.evaluate(() => window.brixa.frames);
    const other = await browser.newPage();
    await other.bringToFront();
    try {
      await page.waitForFunction(() => document.visibilityState === 'hidden', {timeout: 30000});
    } catch (e) {
      fail('the page behind another tab is not hidden');
    }
    // While the tab in front runs sixty frames, the hidden one runs none.
    const hiddenAt = await frameCount();
    await other.evaluate(() => new Promise((done) => {
      let left = 60;
      const next = () => (--left <= 0 ? done() : requestAnimationFrame(next));
      requestAnimationFrame(next);
    }));
    if (await frameCount() !== hiddenAt) fail('the page behind another tab still draws');
    await other.close();
    await page.bringToFront();
    try {
      await page.waitForFunction((at) => window.brixa.frames > at, {timeout: 30000}, hiddenAt);
    } catch (e) {
      fail('the game did not go on when the page was shown again');
    }

    const stored = await page.evaluate(() => Object.keys(window.localStorage));
    if (!stored.some((k) => k.startsWith('brixa:file:'))) {
      fail(`nothing of the data folder is in the page's storage: ${stored}`);
    }

    // A save cut short by the tab's end leaves its temporary file in the page's storage; the
    // next start removes it there too.
    const leftover = 'brixa:file:prefs.txt.tmp-0badf00d';
    await page.evaluate((key) => window.localStorage.setItem(key, 'half a save'), leftover);

    // A reload is a closed and reopened tab: the game must come back as it was.
    await page.reload({waitUntil: 'load'});
    const restored = await waitForBoard(page, 'after the reload');
    if (await page.evaluate((key) => window.localStorage.getItem(key) !== null, leftover)) {
      fail('a leftover temporary file stayed in the page\'s storage after the start');
    }
    if (restored.board !== keyed.board || restored.score !== keyed.score ||
        JSON.stringify(restored.hand) !== JSON.stringify(keyed.hand)) {
      fail(`the saved game was not restored: ${JSON.stringify(restored)}, ` +
           `expected board ${keyed.board} score ${keyed.score} hand ${keyed.hand}`);
    }
    if (problems.length > 0) fail(problems.slice(0, 5).join('; '));

    let fetched = '';
    if (tests) {
      fetched = await checkDownloads(browser, server);
      fetched += await checkOpenAddress(browser, server);
    }

    const size = (f) => fs.statSync(path.join(folder, f)).size;
    console.log(`browser test: passed (piece ${number} at ${TARGET}, pixel ${shown}, score ` +
                `${touched.score} after a touch drag, ${keyed.score} after one by keys, restored after reload; wasm ${size('index.wasm')} B, js ` +
                `${size('index.js')} B, html ${size('index.html')} B, first frame ` +
                `${firstFrameMs.toFixed(0)} ms${fetched})`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main().catch((e) => fail(e && e.stack ? e.stack : String(e)));
