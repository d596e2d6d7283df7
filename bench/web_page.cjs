// The web page's weight and speed in the system's Chromium, headless: the size of each file
// the page loads (as sent, and gzipped as a server would), the time from navigation to the
// first frame drawn and to the board ready, over several fresh loads (beside, in browsers just
// as fresh, a trivial page's first frame: the floor of a first visit; and the bare pages of our
// own stack that the web build makes from bench/web: the floor of an emscripten page, without
// and with as much code as the game's), and the game's own cost of a frame (updates, and
// drawing when the frame is drawn; not the browser's compositing) while idling and while a
// piece is dragged, with how many of those frames were drawn and how many canvas calls they
// made. Medians are quoted. A game that opens on a menu is played from it: any test ad over it
// is closed and Play pressed, as a player would.
//
// Also the whole browser's CPU (every process of it: the page's renderer, the GPU and browser
// processes) while the board is still, from the kernel's scheduler figures of each process
// (/proc/PID/task/*/schedstat), beside the same browser showing a still canvas page, a page
// that only runs an empty animation-frame loop and a still page that loops one sound as the
// game's music plays: the floor, what a frame loop alone costs and what playing music costs;
// and the whole browser's CPU while a piece is dragged, per frame the game drew.
//
// Each still figure is taken over 30 s after as long to settle: the browser runs jobs of its
// own in the first minutes whatever the page shows (a still canvas page with no script at all
// spends 1.4 % of a core over the 5 s about 30 s after the browser's start, 3.5 % over the next
// 5 s, 1.1 % about 65 s after it in its memory dumps), and a window of 10 s, which one such job
// can fill, told more of where the window fell than of the page.
//
//   node bench/web_page.cjs [build/web/web] [loads] [still seconds (30)]
//
// With BRIXA_BENCH_REFERENCES=0 the reference pages are left out (they do not depend on
// the build: a run that measures several builds round by round needs them once); with
// BRIXA_BENCH_REFERENCES=first only the trivial and bare pages' first frames are measured
// beside the game's.
//
// Needs the web build (scripts/web --build-only) and tests/web's driver (cd tests/web && npm ci).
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
const stillSeconds = Number(process.argv[4] || 30);

// Nanoseconds on a CPU of each thread of the browser's processes (the launched process and all
// its descendants), by "pid/tid"; with `renderersOnly`, of the processes that run pages only.
function browserThreadsNs(rootPid, renderersOnly = false) {
  const parents = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const after = stat.substring(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(d), Number(after[1]));
    } catch (e) { /* gone */ }
  }
  const tree = new Set([rootPid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, ppid] of parents) {
      if (!tree.has(pid) && tree.has(ppid)) {
        tree.add(pid);
        grew = true;
      }
    }
  }
  const threads = new Map();
  for (const pid of tree) {
    if (renderersOnly) {
      let line = '';
      try { line = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'); } catch (e) { continue; }
      if (!line.includes('--type=renderer')) continue;
    }
    let tasks = [];
    try { tasks = fs.readdirSync(`/proc/${pid}/task`); } catch (e) { continue; }
    for (const t of tasks) {
      try {
        threads.set(`${pid}/${t}`, Number(
            fs.readFileSync(`/proc/${pid}/task/${t}/schedstat`, 'utf8').split(' ')[0]));
      } catch (e) { /* gone */ }
    }
  }
  return threads;
}

// A snapshot of the browser's threads; `since(earlier)` is the CPU they spent in between, in
// nanoseconds. A thread that ended in between is left out rather than taken off the sum (a sum
// of the live threads alone falls when one ends, even below zero); one that began counts whole.
function browserCpu(rootPid, renderersOnly = false) {
  const threads = browserThreadsNs(rootPid, renderersOnly);
  return {
    threads,
    since(earlier) {
      let total = 0;
      for (const [id, ns] of threads) total += ns - (earlier.threads.get(id) || 0);
      return total;
    },
  };
}

// Share of one core the whole browser used over `seconds`, after as long again to settle: the
// browser goes on for some seconds after a page's last change (its storage written to the
// disk, its history), whatever the page does. `pages` is the share of its page processes alone
// (the rest is the browser's own: its periodic memory and storage work comes whatever it
// shows).
async function browserCpuShare(browser, seconds) {
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const pid = browser.process().pid;
  const c0 = browserCpu(pid);
  const r0 = browserCpu(pid, true);
  const t0 = process.hrtime.bigint();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const c1 = browserCpu(pid);
  const r1 = browserCpu(pid, true);
  const t1 = process.hrtime.bigint();
  const ns = Number(t1 - t0);
  return {all: (100 * c1.since(c0)) / ns, pages: (100 * r1.since(r0)) / ns};
}

// The floor of our own stack under the first frame, built by the web build beside the page
// (bench/web): folders next to the page's.
const barePages = ['bench-bare', 'bench-bare-sized'];

const referencePages = {
  'still.html': '<!doctype html><canvas id=c width=864 height=1536></canvas><script>' +
                'const x=document.getElementById("c").getContext("2d");x.fillStyle="#1b1d24";' +
                'x.fillRect(0,0,864,1536);</script>',
  'raf.html': '<!doctype html><canvas id=c width=864 height=1536></canvas><script>' +
              'const x=document.getElementById("c").getContext("2d");x.fillStyle="#1b1d24";' +
              'x.fillRect(0,0,864,1536);const f=()=>requestAnimationFrame(f);f();</script>',
  // The floor of a still page that plays music: the canvas filled, and from the first press one
  // sound looped (8 s, 44.1 kHz, one channel) in an audio context asking for the long blocks
  // the game's music context asks for.
  'music.html': '<!doctype html><canvas id=c width=864 height=1536></canvas><script>' +
                'const x=document.getElementById("c").getContext("2d");x.fillStyle="#1b1d24";' +
                'x.fillRect(0,0,864,1536);document.addEventListener("pointerdown",()=>{' +
                'const a=new AudioContext({latencyHint:0.25}),n=44100*8,' +
                'b=a.createBuffer(1,n,44100),d=b.getChannelData(0);' +
                'for(let i=0;i<n;i++)d[i]=0.2*Math.sin(i*2*Math.PI*220/44100);' +
                'const s=a.createBufferSource();s.buffer=b;s.loop=true;const g=a.createGain();' +
                'g.gain.value=0.5;s.connect(g).connect(a.destination);s.start();window.audio=a;' +
                '},{once:true});</script>',
  // The floor of a first visit: a page that fills the canvas and draws one line of text in its
  // first animation frame, the least any game's first frame does.
  'first.html': '<!doctype html><style>body{margin:0;background:#1b1d24}canvas{width:432px;' +
                'height:768px}</style><canvas id=c width=864 height=1536></canvas><script>' +
                'window.brixa={firstFrameMs:null};requestAnimationFrame(()=>{' +
                'const x=document.getElementById("c").getContext("2d");x.fillStyle="#1b1d24";' +
                'x.fillRect(0,0,864,1536);x.fillStyle="#c8ccd8";x.font="40px sans-serif";' +
                'x.textAlign="center";x.fillText("brixa",432,768);' +
                'window.brixa.firstFrameMs=performance.now();});</script>',
  // The floor of a drawn frame while the pointer moves: one small box drawn where the pointer
  // is, in the animation frame after each movement.
  'moves.html': '<!doctype html><style>body{margin:0}canvas{width:432px;height:768px}</style>' +
                '<canvas id=c width=864 height=1536></canvas><script>' +
                'const x=document.getElementById("c").getContext("2d",{alpha:false});' +
                'x.fillStyle="#1b1d24";x.fillRect(0,0,864,1536);let p=null,q=0;window.drawn=0;' +
                'addEventListener("pointermove",(e)=>{p=[e.clientX*2,e.clientY*2];' +
                'if(!q)q=requestAnimationFrame(()=>{q=0;x.fillStyle="#1b1d24";' +
                'x.fillRect(0,0,864,1536);x.fillStyle="#e0a030";x.fillRect(p[0]-60,p[1]-60,120,120);' +
                'window.drawn++;});});</script>',
};

// Moves the mouse about as a player drags a piece for three seconds; the whole browser's CPU
// over it in milliseconds, and that of its page processes alone.
async function dragAbout(page, browser) {
  const c0 = browserCpu(browser.process().pid);
  const r0 = browserCpu(browser.process().pid, true);
  const t0 = process.hrtime.bigint();
  for (let k = 0; k < 180; k++) {
    const t = k / 180;
    await page.mouse.move(60 + 300 * t, 200 + 200 * Math.sin(t * 6));
    await new Promise((r) => setTimeout(r, 16));
  }
  return {browserMs: browserCpu(browser.process().pid).since(c0) / 1e6,
          rendererMs: browserCpu(browser.process().pid, true).since(r0) / 1e6,
          seconds: Number(process.hrtime.bigint() - t0) / 1e9};
}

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
    if (referencePages[name]) {
      res.writeHead(200, {'Content-Type': 'text/html', 'Cache-Control': 'no-store'});
      res.end(referencePages[name]);
      return;
    }
    // The bare pages from their own folders (/bench-bare/…), the game's files from its.
    const parts = name.split('/');
    const from = parts.length === 2 && barePages.includes(parts[0])
                     ? path.join(folder, '..', parts[0]) : folder;
    const file = path.join(from, path.basename(name));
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
  const floorFirst = [];
  // The bare pages of our own stack that the web build made (bench/web).
  const bareBuilt =
      barePages.filter((b) => fs.existsSync(path.join(folder, '..', b, 'index.html')));
  const bareFirst = Object.fromEntries(bareBuilt.map((b) => [b, []]));
  const ready = [];
  let idle = [];
  let drag = [];
  const still = {};
  // A fresh browser with a fresh profile each time: nothing cached, no stored game.
  const launch = async () => {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'brixa-bench-'));
    const browser = await puppeteer.launch({
      executablePath: process.env.BRIXA_CHROMIUM || '/usr/bin/chromium', headless: true,
      userDataDir: profile, args: flags});
    browser.profileFolder = profile;
    return browser;
  };
  const close = async (browser) => {
    await browser.close();
    fs.rmSync(browser.profileFolder, {recursive: true, force: true});
  };
  // A reference page's first frame on a first visit, in a fresh browser.
  const firstVisit = async (name) => {
    const browser = await launch();
    try {
      const page = await browser.newPage();
      await page.setViewport({width: 432, height: 768, deviceScaleFactor: 2});
      await page.goto(`http://127.0.0.1:${server.address().port}/${name}`, {waitUntil: 'load'});
      await page.waitForFunction(() => window.brixa.firstFrameMs !== null, {timeout: 30000});
      return await page.evaluate(() => window.brixa.firstFrameMs);
    } finally {
      await close(browser);
    }
  };
  const referencesWanted = process.env.BRIXA_BENCH_REFERENCES || '1';
  const withReferences = referencesWanted !== '0' && referencesWanted !== 'first';
  const withFloorFirst = referencesWanted !== '0';
  for (let i = 0; i < loads; i++) {
    if (withFloorFirst) {
      // The trivial page's and the bare pages' first visits, each in a browser of its own,
      // load by load beside the game's.
      floorFirst.push(await firstVisit('first.html'));
      for (const bare of bareBuilt) bareFirst[bare].push(await firstVisit(`${bare}/index.html`));
    }
    const browser = await launch();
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
        const dragDrawnBefore = await page.evaluate(() => window.brixa.framesDrawn);
        const dragged = await dragAbout(page, browser);
        drag = await costs();
        drag.calls -= dragCallsBefore;
        // The whole browser's CPU over the drag (the canvas's rasterizing and compositing
        // included), per frame the game drew.
        drag.browserMs = dragged.browserMs;
        drag.rendererMs = dragged.rendererMs;
        drag.seconds = dragged.seconds;
        drag.framesDrawn = (await page.evaluate(() => window.brixa.framesDrawn)) - dragDrawnBefore;
        await page.mouse.up();
        // The board still: once nothing is scheduled (pages that cannot say so: 14 s after the
        // board, past the promotion's first showing), the whole browser's CPU.
        const restBy = Date.now() + 20000;
        const canSay = await page.evaluate(() => typeof window.brixa.nextUpdate === 'function' &&
                                                 window.brixa.nextUpdate() !== 0);
        if (canSay) {
          await page.waitForFunction(() => window.brixa.nextUpdate() === null,
                                     {polling: 500, timeout: 30000}).catch(() => {});
        } else {
          await new Promise((r) => setTimeout(r, Math.max(0, restBy - Date.now() - 6000)));
        }
        // No sound effect still playing or about to rest either, where the page can say so
        // (the last press's click keeps the effects' audio context running for a second).
        await page.waitForFunction(() => !window.brixa.audio ||
                                         window.brixa.audio().effects !== 'running',
                                   {polling: 200, timeout: 10000}).catch(() => {});
        const framesBefore = await page.evaluate(() => window.brixa.frames);
        still.game = await browserCpuShare(browser, stillSeconds);
        still.gameFrames = (await page.evaluate(() => window.brixa.frames)) - framesBefore;
        // The same with the sound switched off (the music's audio rendering is the browser's
        // work too, picture or not).
        const sound = await page.evaluate(() => {
          const b = window.brixa.state().layout.buttons;
          return b.ButtonSoundOnInGame || b.ButtonSoundOn || null;
        });
        if (sound) {
          const scale = await page.evaluate(() => {
            const c = document.getElementById('canvas');
            const r = c.getBoundingClientRect();
            return [r.left, r.top, r.width / c.width];
          });
          await page.mouse.click(scale[0] + sound[0] * scale[2], scale[1] + sound[1] * scale[2]);
          if (canSay) {
            await page.waitForFunction(() => window.brixa.nextUpdate() === null,
                                       {polling: 500, timeout: 30000}).catch(() => {});
          } else {
            await new Promise((r) => setTimeout(r, 2000));
          }
          // The switch's own click sound done and the music stopped, where the page can say so.
          await page.waitForFunction(() => {
            const a = window.brixa.audio ? window.brixa.audio() : null;
            return !a || (a.effects !== 'running' && a.music !== 'running');
          }, {polling: 200, timeout: 10000}).catch(() => {});
          still.silent = await browserCpuShare(browser, stillSeconds);
        }
        const references = withReferences ? ['still.html', 'raf.html', 'music.html'] : [];
        for (const ref of references) {
          await page.goto(`http://127.0.0.1:${server.address().port}/${ref}`, {waitUntil: 'load'});
          if (ref === 'music.html') {
            await page.mouse.click(100, 100);
            await page.waitForFunction(() => window.audio && window.audio.state === 'running',
                                       {polling: 100, timeout: 10000});
          }
          await new Promise((r) => setTimeout(r, 1000));
          still[ref] = await browserCpuShare(browser, stillSeconds);
        }
        if (references.length > 0) {
          await page.goto(`http://127.0.0.1:${server.address().port}/moves.html`,
                          {waitUntil: 'load'});
          await page.mouse.move(60, 200);
          await page.mouse.down();
          const floor = await dragAbout(page, browser);
          await page.mouse.up();
          floor.framesDrawn = await page.evaluate(() => window.drawn);
          drag.floor = floor;
        }
      }
    } finally {
      await close(browser);
    }
  }
  server.close();
  const ms = (v) => `${v.toFixed(1)} ms`;
  const each = (v) => v.map((x) => x.toFixed(1)).join(', ');
  console.log(`first frame after navigation: median ${ms(median(first))} over ${loads} loads ` +
              `(min ${ms(Math.min(...first))}, max ${ms(Math.max(...first))}; each load: ` +
              `${each(first)})`);
  if (floorFirst.length > 0) {
    console.log(`a trivial page's first frame (the canvas filled and a line of text drawn in ` +
                `its first animation frame), fresh browsers as the game's: median ` +
                `${ms(median(floorFirst))} (min ${ms(Math.min(...floorFirst))}, ` +
                `max ${ms(Math.max(...floorFirst))}; each load: ${each(floorFirst)})`);
  }
  const bareSaid = {
    'bench-bare': 'the bare page of our own stack (the same emscripten and runtime settings, ' +
                  'started as the game\'s page is, drawing as the trivial page does)',
    'bench-bare-sized': 'the same with as much code as the game\'s module',
  };
  for (const bare of barePages) {
    if (!withFloorFirst) break;
    const v = bareFirst[bare];
    console.log(v === undefined
                    ? `${bareSaid[bare]}: not built (scripts/web --build-only makes it)`
                    : `${bareSaid[bare]}: median ${ms(median(v))} (min ${ms(Math.min(...v))}, ` +
                          `max ${ms(Math.max(...v))}; each load: ${each(v)})`);
  }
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
  console.log(`whole browser while dragging: ${(drag.browserMs / drag.framesDrawn).toFixed(2)} ms ` +
              `of CPU per drawn frame (${drag.framesDrawn} frames drawn in ` +
              `${drag.seconds.toFixed(1)} s, ${(drag.browserMs / 10 / drag.seconds).toFixed(1)} % ` +
              `of a core; the page's process alone ` +
              `${(drag.rendererMs / drag.framesDrawn).toFixed(2)} ms)` +
              (drag.floor === undefined
                   ? ''
                   : `; a page drawing one box per movement: ` +
                         `${(drag.floor.browserMs / drag.floor.framesDrawn).toFixed(2)} ms per ` +
                         `drawn frame (its process alone ` +
                         `${(drag.floor.rendererMs / drag.floor.framesDrawn).toFixed(2)} ms, ` +
                         `${drag.floor.framesDrawn} frames)`));
  const pc = (v) => `${v.all.toFixed(2)} % of a core (its pages ${v.pages.toFixed(2)} %)`;
  console.log(`whole browser, board still (${stillSeconds} s): ${pc(still.game)} ` +
              `(${still.gameFrames} game frames), with the sound switched off ` +
              `${still.silent === undefined ? '?' : pc(still.silent)}; ` +
              (still['still.html'] === undefined
                   ? 'reference pages not measured'
                   : `a still canvas page ${pc(still['still.html'])}, ` +
                         `an empty animation-frame loop ${pc(still['raf.html'])}, ` +
                         `a still page looping one sound ${pc(still['music.html'])}`));
}

main().catch((e) => {
  console.error(e && e.stack ? e.stack : String(e));
  process.exit(1);
});
