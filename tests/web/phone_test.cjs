// The page as a phone's app, in headless Chromium under phone emulation (a phone's viewport
// and density, portrait, touch only): the browser finds the page installable; after one
// visit it loads and plays with the server gone, the saved game there; pieces drag by finger;
// full or refused storage never costs the stored game and the game plays on; a turn to
// landscape keeps the board whole and centred; a new build served on the same address
// replaces the kept one, with the saved game kept and html, js and wasm all of the new build.
//
//   node phone_test.cjs --page DIR --update DIR [--chromium PATH]
//
// DIR is the web build's page (build A), --update the same page built with another build id
// (build B). Prints one line when it passes; exits non-zero with the reason when it fails.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const {KnownDevices} = require('puppeteer-core');
const t = require('./pageTools.cjs');

const {fail} = t;
const PHONE = KnownDevices['Pixel 5'];  // 393 x 851 CSS pixels at 2.75, touch, portrait

// Installability errors that headless Chromium would report for reasons of its own, with
// nothing to do with the page, by id. Chromium 156 reports none for this page; should a later
// one report, say, 'in-incognito' for its headless profile, it goes here with the reason.
const HEADLESS_ONLY = new Set([]);

function args() {
  const out = {page: null, update: null, chromium: process.env.BRIXA_CHROMIUM || ''};
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, '');
    if (!(key in out) || i + 1 >= argv.length) fail(`bad argument ${argv[i]}`);
    out[key] = argv[i + 1];
  }
  if (!out.page || !out.update) fail('needs --page and --update folders');
  out.chromium = t.findChromium(out.chromium);
  return out;
}

function tap(page, at) {
  return page.touchscreen.tap(at[0], at[1]);
}

// Drags the first piece that can be picked up by finger to the first place it fits; returns
// the state once it has landed.
async function touchDrag(page, what) {
  // After the third drop the new hand comes in first: a piece is taken once all is still.
  await t.waitForState(page, (n) => n.enabled && n.enabled.some(Boolean),
                       `${what}: no piece can be picked up`);
  await t.closeTestAd(page, tap, what);
  await t.waitForStill(page);
  const s = await t.state(page);
  const slot = s.enabled.indexOf(true);
  if (slot < 0) fail(`${what}: no piece to drag (${JSON.stringify(s)})`);
  const place = t.firstFit(s.board, s.hand[slot]);
  if (!place) fail(`${what}: the piece in slot ${slot} fits nowhere`);
  const toPage = await t.pageMapping(page);
  const piece = s.layout.pieces[slot];
  const cell = s.layout.cellPixels;
  const from = toPage(piece.at);
  const to = toPage([piece.dragTo00[0] + place[1] * cell, piece.dragTo00[1] + place[0] * cell]);
  await page.touchscreen.touchStart(from[0], from[1]);
  const steps = 12;
  for (let i = 1; i <= steps; i++) {
    const k = i / steps;
    await page.touchscreen.touchMove(from[0] + (to[0] - from[0]) * k,
                                     from[1] + (to[1] - from[1]) * k);
    await t.nextFrame(page);
  }
  await page.touchscreen.touchEnd();
  const cells = (s.hand[slot].match(/1/g) || []).length;
  return t.waitForState(page, (n) => n.score >= s.score + cells && n.numberBlockDrop !== s.numberBlockDrop,
                        `${what}: the piece dragged by finger did not land at ${place}`);
}

// The game as it is saved: what must come back.
const saved = (s) => JSON.stringify({board: s.board, hand: s.hand, score: s.score});

async function phonePage(context, problems) {
  const page = await context.newPage();
  await page.emulate(PHONE);
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(m.text());
  });
  await page.bringToFront();  // a tab in the background gets no animation frames
  return page;
}

async function controlled(page) {
  return t.within(page.evaluate(() => new Promise((resolve) => {
    if (navigator.serviceWorker.controller) return resolve(true);
    navigator.serviceWorker.addEventListener('controllerchange', () => resolve(true));
  })), 30000, 'the service worker taking the page');
}

async function builds(page) {
  return page.evaluate(() => window.brixa.builds());
}

async function main() {
  const opts = args();
  const pageA = path.resolve(opts.page);
  const pageB = path.resolve(opts.update);
  const idOf = (dir) => /<meta name="brixa-build" content="([^"]*)"/.exec(
      fs.readFileSync(path.join(dir, 'index.html'), 'utf8'))[1];
  const idA = idOf(pageA);
  const idB = idOf(pageB);
  if (idA === idB) fail(`both builds are ${idA}`);

  let site = await t.serveFolder(pageA);
  const port = site.port;
  const address = `http://127.0.0.1:${port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'brixa-phone-'));
  const browser = await t.launch(opts.chromium, profile);
  const problems = [];
  const figures = [];
  try {
    const context = browser.defaultBrowserContext();
    let page = await phonePage(context, problems);
    await page.goto(address, {waitUntil: 'load'});
    const coarse = await page.evaluate(() => matchMedia('(pointer: coarse)').matches &&
                                       navigator.maxTouchPoints > 0);
    if (!coarse) fail('the phone emulation has no touch screen');

    // Installable: the manifest parses and the browser names no reason against installing.
    const cdp = await page.createCDPSession();
    await controlled(page);
    const manifest = await cdp.send('Page.getAppManifest');
    if (manifest.errors && manifest.errors.length > 0) {
      fail(`the manifest has errors: ${JSON.stringify(manifest.errors)}`);
    }
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    const against = installabilityErrors.filter((e) => !HEADLESS_ONLY.has(e.errorId));
    if (against.length > 0) fail(`not installable: ${JSON.stringify(against)}`);
    figures.push(`installable (${installabilityErrors.length} headless-only reasons allowed)`);

    // A first visit: a piece dragged by finger, the game saved.
    await t.openBoard(page, tap, 'first visit');
    let played = await touchDrag(page, 'first visit');
    if (JSON.stringify(await builds(page)) !== JSON.stringify({html: idA, js: idA, wasm: idA})) {
      fail(`build A's page is not all A's: ${JSON.stringify(await builds(page))}`);
    }

    // A phone freezes a page in the background and may end it there without a word: frozen
    // and woken the game goes on; hidden and then ended (its renderer gone), the next start
    // has the game as it was.
    await cdp.send('Page.setWebLifecycleState', {state: 'frozen'});
    await cdp.send('Page.setWebLifecycleState', {state: 'active'});
    // Woken, the page is still hidden (as a phone's app in the background) until shown.
    const front = await context.newPage();
    await page.bringToFront();
    await front.close();
    await page.waitForFunction(() => document.visibilityState === 'visible', {polling: 100});
    const woken = await page.evaluate(() => window.brixa.frames);
    await page.waitForFunction((f) => window.brixa.frames > f, {polling: 'raf'}, woken);
    played = await touchDrag(page, 'after a freeze');
    const other = await context.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.visibilityState === 'hidden', {polling: 100});
    // Its renderer ends (the browser answers no more on this page once it has).
    const ended = new Promise((resolve) => page.once('error', resolve));
    cdp.send('Page.crash').catch(() => {});
    await t.within(ended, 30000, 'the page ending in the background');
    await page.close();
    await other.close();
    page = await phonePage(context, problems);
    await page.goto(address, {waitUntil: 'load'});
    let back = await t.openBoard(page, tap, 'after the page was ended in the background');
    if (saved(back) !== saved(played)) {
      fail(`a page ended in the background lost the game: ${saved(back)}, not ${saved(played)}`);
    }
    figures.push('frozen and woken, ended in the background with nothing lost');

    // The server goes away: the page comes back from its kept files, the saved game with it.
    await site.close();
    await page.reload({waitUntil: 'load'});
    back = await t.openBoard(page, tap, 'offline reload');
    if (saved(back) !== saved(played)) {
      fail(`offline, the saved game did not come back: ${saved(back)}, not ${saved(played)}`);
    }
    played = await touchDrag(page, 'offline');
    figures.push('offline reload with the saved game');

    // A turn to landscape: the whole board on the screen, centred across it.
    await page.emulate(KnownDevices['Pixel 5 landscape']);
    const tall = await page.evaluate(() => Math.round(innerHeight * devicePixelRatio));
    const turned = await t.waitForState(page, (s) => s.layout && s.layout.cell00 &&
                                        s.layout.screen[1] === tall,
                                        'the canvas did not take the landscape height');
    const l = turned.layout;
    const half = l.cellPixels / 2;
    const box = [l.cell00[0] - half, l.cell00[1] - half, l.cell00[0] + 8 * l.cellPixels + half,
                 l.cell00[1] + 8 * l.cellPixels + half];
    if (box[0] < 0 || box[1] < 0 || box[2] > l.screen[0] || box[3] > l.screen[1] ||
        Math.abs(box[0] - (l.screen[0] - box[2])) > l.cellPixels / 4) {
      fail(`in landscape the board ${box} is not whole and centred on ${l.screen}`);
    }
    const canvas = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return [r.left, r.top, innerWidth - r.right, innerHeight - r.bottom];
    });
    if (Math.abs(canvas[0] - canvas[2]) > 1 || Math.abs(canvas[1] - canvas[3]) > 1) {
      fail(`in landscape the canvas is not centred: margins ${canvas}`);
    }
    await page.emulate(PHONE);
    await t.waitForState(page, (s) => s.layout && s.layout.screen[1] > s.layout.screen[0],
                         'the canvas did not turn back to portrait');
    figures.push('landscape whole and centred');

    // Storage full: saves that need more room fail, one line says so, the game plays on, and
    // the stored game is always one whole game that was played, never parts of two (a save
    // that replaces a stored file of the same size may still fit).
    const before = problems.length;
    const storedGame = saved(played);
    await page.evaluate(() => {
      let n = 0;
      for (let size = 1 << 20; size >= 1; size >>= 1) {
        const chunk = 'x'.repeat(size);
        for (;;) {
          try {
            localStorage.setItem(`brixa-test-fill-${n++}`, chunk);
          } catch (e) {
            if (e.name !== 'QuotaExceededError') throw e;
            break;
          }
        }
      }
    });
    const full = await touchDrag(page, 'storage full');
    const more = await touchDrag(page, 'storage full, again');
    const lines = problems.slice(before).filter((p) => p.includes('page storage'));
    if (lines.length !== 1 || !lines[0].includes('QuotaExceededError')) {
      fail(`storage full gave ${lines.length} lines: ${JSON.stringify(problems.slice(before))}`);
    }
    if (more.score <= full.score) fail('the game did not play on with the storage full');
    // Started again with the storage still full.
    await page.reload({waitUntil: 'load'});
    back = await t.openBoard(page, tap, 'with the storage full');
    const whole = [storedGame, saved(full), saved(more)];
    if (!whole.includes(saved(back))) {
      fail(`with the storage full the stored game is ${saved(back)}, none of ${whole}`);
    }
    const others = problems.slice(before).filter((p) => !p.includes('page storage'));
    if (others.length > 0) fail(`with the storage full: ${others.join('; ')}`);
    problems.splice(before);
    await page.evaluate(() => {
      for (const key of Object.keys(localStorage)) {
        if (key.startsWith('brixa-test-fill-')) localStorage.removeItem(key);
      }
    });
    played = back;
    figures.push('storage full: one line, played on, stored game whole');

    // Build B on the same address. The open page stays build A; its next start is B's, the
    // saved game kept.
    site = await t.serveFolder(pageB, {port});
    await page.reload({waitUntil: 'load'});
    const waiting = await t.within(page.evaluate(() => navigator.serviceWorker.getRegistration().then(
        (r) => new Promise((resolve, reject) => {
          const installed = (w) => new Promise((done) => {
            if (w.state === 'installed' || w.state === 'activated') return done(w.state);
            w.addEventListener('statechange', () => {
              if (w.state === 'installed' || w.state === 'activated') done(w.state);
              if (w.state === 'redundant') reject(new Error('build B did not install'));
            });
          });
          if (r.waiting) return installed(r.waiting).then(resolve);
          if (r.installing) return installed(r.installing).then(resolve);
          r.addEventListener('updatefound', () => installed(r.installing).then(resolve));
          r.update().catch(reject);
        }))), 30000, "build B's service worker installing");
    if (waiting !== 'installed') fail(`build B's worker is ${waiting}, not waiting`);
    if (JSON.stringify(await builds(page)) !== JSON.stringify({html: idA, js: idA, wasm: idA})) {
      fail(`the open page changed build: ${JSON.stringify(await builds(page))}`);
    }
    // The app is closed and started again.
    const blank = await context.newPage();
    await page.close();
    page = await phonePage(context, problems);
    await blank.close();
    await page.goto(address, {waitUntil: 'load'});
    back = await t.openBoard(page, tap, 'build B');
    const after = await builds(page);
    if (JSON.stringify(after) !== JSON.stringify({html: idB, js: idB, wasm: idB})) {
      fail(`after the update the page is ${JSON.stringify(after)}, not all ${idB}`);
    }
    if (saved(back) !== saved(played)) {
      fail(`the update lost the saved game: ${saved(back)}, not ${saved(played)}`);
    }
    const caches = await page.evaluate(() => caches.keys());
    if (caches.length !== 1) fail(`the old build's copy is still kept: ${caches}`);
    // And build B is kept offline in its turn.
    await site.close();
    await page.reload({waitUntil: 'load'});
    await t.openBoard(page, tap, 'build B offline');
    if (JSON.stringify(await builds(page)) !== JSON.stringify(after)) {
      fail('offline, build B did not come back');
    }
    figures.push(`update ${idA} -> ${idB} with the saved game`);

    // Storage refused (a private mode): the game starts and plays, one line says nothing is kept.
    const privateContext = await browser.createBrowserContext();
    const refused = [];
    site = await t.serveFolder(pageB, {port});
    const privatePage = await phonePage(privateContext, refused);
    await privatePage.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'localStorage', {
        get() { throw new DOMException('The storage is refused.', 'SecurityError'); },
      });
    });
    await privatePage.goto(address, {waitUntil: 'load'});
    await t.openBoard(privatePage, tap, 'storage refused');
    await touchDrag(privatePage, 'storage refused');
    const said = refused.filter((p) => p.includes('no storage'));
    if (said.length !== 1 || refused.length !== 1) {
      fail(`storage refused gave ${JSON.stringify(refused)}`);
    }
    await privateContext.close();
    await site.close();
    figures.push('storage refused: one line, played');

    if (problems.length > 0) fail(problems.slice(0, 5).join('; '));
    console.log(`phone test: passed (${figures.join('; ')})`);
  } finally {
    await browser.close();
    await site.close().catch(() => {});
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main().catch((e) => fail(e && e.stack ? e.stack : String(e)));
