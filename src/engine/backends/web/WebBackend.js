// The page side of the web backend: the canvas and its 2D context, pointer and lifecycle
// events, WebAudio, and the storage that keeps the data folder across visits. Linked with
// --js-library; the C++ side is WebBackend.cpp and WebBackend_Drawing.cpp.

mergeInto(LibraryManager.library, {
  $BrixaWeb__deps: ['$FS', 'brixa_js_music'],
  $BrixaWeb: {
    canvas: null,
    ctx: null,
    seen: null,           // [width, height, density] of the page the canvas was laid out for
    events: [],           // [kind, x, y] waiting for the next frame
    pointer: null,        // id of the one pointer the game follows
    textures: null,       // texture id -> { own, copies: size -> copy }, each { image, tints }
    texts: null,          // label id -> { revision, size, width, lines set, used }
    frame: 0,             // frames drawn
    calls: 0,             // canvas calls made, clearing and drawing
    scaled: 0,            // pictures made by code drawn scaled, turned or off whole pixels
    uploads: 0,           // pictures handed over, at their own size or another
    audio: null,          // the sound effects' audio context
    musicAudio: null,     // the music's (the effects' own where a second cannot be made)
    clips: null,          // clip id -> { samples, count, buffer }
    playing: 0,
    music: null,          // { id, source, gain }
    wantAudio: false,
    pendingMusic: null,   // [id, samples, count, volume] asked for before sound could start
    maxTints: 64,
    maxVoices: 15,

    // ---- the frame loop
    // The page asks for an animation frame only when the game has something to do in it: after
    // each frame the game says when its next update is due (NextUpdateMicros, the deadline the
    // window's idle sleep uses). Due now or soon: the next animation frame. Later: one timer
    // for that deadline, which then asks for a frame. Nothing scheduled: no frame and no timer
    // at all; input, a finished download, a resize or the page shown again wake it.
    loop: {running: false, frame: 0, timer: 0},
    tick: function() {
      var L = BrixaWeb.loop;
      L.frame = 0;
      if (!L.running) return;
      BrixaWeb.plan(Module['_brixa_web_frame']());
      // The time of the first frame drawn, once its whole callback is over (the game's
      // frame and the plan for the next), with the name shown until then put away in the
      // same frame.
      var page = window.brixa;
      if (page && page.firstFrameMs === null && BrixaWeb.frame > 0) {
        page.firstFrameMs = performance.now();
        var loading = document.getElementById('loading');
        if (loading) loading.style.display = 'none';
        // For the tests: the pictures that frame handed over, and how many it drew scaled.
        page.firstFrame = {uploads: BrixaWeb.uploads, scaled: BrixaWeb.scaled};
      }
    },
    plan: function(next) {
      var L = BrixaWeb.loop;
      if (!L.running || L.frame) return;
      if (L.timer) clearTimeout(L.timer);
      L.timer = 0;
      if (next < 0) return;  // asleep
      if (next <= 20) {
        L.frame = requestAnimationFrame(BrixaWeb.tick);
        return;
      }
      // A little early: the frame that follows lands on the deadline, not a display frame late.
      L.timer = setTimeout(function() {
        L.timer = 0;
        BrixaWeb.wake();
      }, next - 8);
    },
    wake: function() {
      var L = BrixaWeb.loop;
      if (!L.running || L.frame) return;
      if (L.timer) clearTimeout(L.timer);
      L.timer = 0;
      L.frame = requestAnimationFrame(BrixaWeb.tick);
    },

    // Lays the canvas out as a phone screen: the whole page when it is shaped like a phone held
    // upright, else the tallest 9:16 box that fits, and never taller than 9:20. Its pixels follow the screen's
    // density so cells and text stay sharp.
    // Checked every frame, redone only when the page's size or density changed (a turned
    // phone, a window dragged to another screen, a zoom).
    layout: function() {
      var c = BrixaWeb.canvas;
      var vw = Math.max(1, window.innerWidth);
      var vh = Math.max(1, window.innerHeight);
      var density = window.devicePixelRatio || 1;
      var seen = BrixaWeb.seen;
      if (seen && seen[0] === vw && seen[1] === vh && seen[2] === density) return;
      BrixaWeb.seen = [vw, vh, density];
      var w = Math.min(vw, vh * 9 / 16);
      var h = Math.min(vh, w * 20 / 9);
      if (vw / vh >= 9 / 20 && vw / vh <= 0.6) {
        // A phone (its browser's bars leave a little more than 9:16): all of it.
        w = vw;
        h = vh;
      }
      c.style.width = w + 'px';
      c.style.height = h + 'px';
      var pw = Math.max(1, Math.round(w * density));
      var ph = Math.max(1, Math.round(h * density));
      if (c.width !== pw) c.width = pw;
      if (c.height !== ph) c.height = ph;
    },

    toCanvas: function(e) {
      var c = BrixaWeb.canvas;
      var r = c.getBoundingClientRect();
      var sx = r.width > 0 ? c.width / r.width : 1;
      var sy = r.height > 0 ? c.height / r.height : 1;
      return [(e.clientX - r.left) * sx, (e.clientY - r.top) * sy];
    },

    listen: function() {
      var c = BrixaWeb.canvas;
      c.addEventListener('pointerdown', function(e) {
        BrixaWeb.resumeAudio();
        if (BrixaWeb.pointer !== null || !e.isPrimary) return;
        if (e.pointerType === 'mouse' && e.button !== 0) return;
        BrixaWeb.pointer = e.pointerId;
        try { c.setPointerCapture(e.pointerId); } catch (err) {}
        var p = BrixaWeb.toCanvas(e);
        BrixaWeb.events.push([1, p[0], p[1]]);
        BrixaWeb.wake();
        e.preventDefault();
      });
      c.addEventListener('pointermove', function(e) {
        if (e.pointerId !== BrixaWeb.pointer) return;
        var p = BrixaWeb.toCanvas(e);
        BrixaWeb.events.push([2, p[0], p[1]]);
        BrixaWeb.wake();
        e.preventDefault();
      });
      var up = function(e) {
        if (e.pointerId !== BrixaWeb.pointer) return;
        BrixaWeb.pointer = null;
        var p = BrixaWeb.toCanvas(e);
        BrixaWeb.events.push([3, p[0], p[1]]);
        BrixaWeb.wake();
        e.preventDefault();
      };
      c.addEventListener('pointerup', up);
      c.addEventListener('pointercancel', up);
      c.addEventListener('contextmenu', function(e) { e.preventDefault(); });

      // The keys of keyboard play, as their place in WebBackend.cpp's kWebKeyNames. Held keys
      // repeat for the moves only; with Ctrl, Alt or Meta the key stays the browser's.
      var keyNames = ['1', '2', '3', 'Tab', 'Enter', ' ', 'Escape', 'ArrowUp', 'ArrowDown',
                      'ArrowLeft', 'ArrowRight', 'w', 'a', 's', 'd'];
      document.addEventListener('keydown', function(e) {
        if (e.ctrlKey || e.altKey || e.metaKey) return;
        var key = e.key.length === 1 ? e.key.toLowerCase() : e.key;
        var index = keyNames.indexOf(key);
        if (index < 0) return;
        if (e.repeat && index < 7) return;
        BrixaWeb.events.push([4, index, 0]);
        BrixaWeb.wake();
        e.preventDefault();
      });

      // Hidden, frozen or going away: the game pauses and saves before the event returns,
      // since no animation frame may follow.
      var lifecycle = Module['_brixa_web_lifecycle'];
      // Shown again, the game draws its picture afresh in the next frame.
      var shown = function() {
        lifecycle(0);
        BrixaWeb.wake();
      };
      document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') lifecycle(1); else shown();
      });
      window.addEventListener('pagehide', function() { lifecycle(1); });
      window.addEventListener('pageshow', function(e) {
        if (e.persisted && document.visibilityState !== 'hidden') shown();
      });
      document.addEventListener('freeze', function() { lifecycle(1); });
      document.addEventListener('resume', function() {
        if (document.visibilityState !== 'hidden') shown();
      });
      // A new size or density is laid out in the next frame.
      window.addEventListener('resize', function() { BrixaWeb.wake(); });
    },

    // ---- drawing

    // A picture to draw from: a bitmap where the browser can make one at once (the canvas
    // copies it without first taking a snapshot of a canvas, as it must at each copy of a
    // canvas), else the canvas it was drawn on. `paint(x)` draws it on a 2D context x.
    picture: function(w, h, paint) {
      if (typeof OffscreenCanvas === 'function') {
        var o = new OffscreenCanvas(w, h);
        var ox = o.getContext('2d');
        if (ox && typeof o.transferToImageBitmap === 'function') {
          paint(ox);
          return o.transferToImageBitmap();
        }
      }
      var c = document.createElement('canvas');  // made at run time
      c.width = w;
      c.height = h;
      paint(c.getContext('2d'));
      return c;
    },
    // A bitmap's memory goes at once, not when the collector next runs.
    release: function(image) {
      if (image && typeof image.close === 'function') image.close();
    },
    releaseEntry: function(entry) {
      BrixaWeb.release(entry.image);
      entry.tints.forEach(BrixaWeb.release);
      entry.tints.clear();
    },

    tinted: function(entry, r, g, b) {
      if (r === 255 && g === 255 && b === 255) return entry.image;
      var key = (r << 16) | (g << 8) | b;
      var t = entry.tints.get(key);
      if (t) return t;
      if (entry.tints.size >= BrixaWeb.maxTints) {
        entry.tints.forEach(BrixaWeb.release);
        entry.tints.clear();
      }
      // The window multiplies a sprite's colour by its tint and keeps its alpha: so here.
      t = BrixaWeb.picture(entry.w, entry.h, function(x) {
        x.drawImage(entry.image, 0, 0);
        x.globalCompositeOperation = 'multiply';
        x.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
        x.fillRect(0, 0, entry.w, entry.h);
        x.globalCompositeOperation = 'destination-in';
        x.drawImage(entry.image, 0, 0);
      });
      entry.tints.set(key, t);
      return t;
    },

    // The context's drawing state as last set this frame, so that a draw sets only what
    // differs from the one before it (most of a frame is upright, opaque boxes on whole pixels,
    // and the canvas parses a colour or a font anew at every set). Forgotten at each frame's
    // start: a canvas laid out again loses its whole state.
    state: {a: 1, b: 0, c: 0, d: 1, e: 0, f: 0, alpha: 1, fill: -1, em: -1, bold: -1, align: -1},
    forgetState: function() {
      var s = BrixaWeb.state;
      s.a = 1; s.b = 0; s.c = 0; s.d = 1; s.e = 0; s.f = 0;
      s.alpha = 1;
      s.fill = -1;
      s.em = -1;
      s.bold = -1;
      s.align = -1;
    },
    setTransform: function(ptr) {
      var i = ptr >> 2, s = BrixaWeb.state;
      var a = HEAPF32[i], b = HEAPF32[i + 1], c = HEAPF32[i + 2], d = HEAPF32[i + 3];
      var e = HEAPF32[i + 4], f = HEAPF32[i + 5];
      if (a === s.a && b === s.b && c === s.c && d === s.d && e === s.e && f === s.f) return;
      s.a = a; s.b = b; s.c = c; s.d = d; s.e = e; s.f = f;
      BrixaWeb.ctx.setTransform(a, b, c, d, e, f);
    },
    setAlpha: function(alpha) {
      alpha = Math.min(1, alpha);
      if (alpha === BrixaWeb.state.alpha) return;
      BrixaWeb.state.alpha = alpha;
      BrixaWeb.ctx.globalAlpha = alpha;
    },
    // Channels of 0 to 255.
    setFill: function(r, g, b) {
      var key = (r << 16) | (g << 8) | b;
      if (key === BrixaWeb.state.fill) return;
      BrixaWeb.state.fill = key;
      BrixaWeb.ctx.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
    },

    // A text set in lines as the window sets it: lines at "\n", with a width its words wrap
    // at, or (a line that does not wrap, or a word longer than the width) a smaller size
    // until it fits. The font as the drawing uses it.
    font: function(em, bold) {
      return em.toFixed(1) + (bold ? 'px "BrixaBold", sans-serif' : 'px "BrixaText", sans-serif');
    },
    // Per em, as the window's font library sets lines: the line's height and the baseline
    // below its top (ascent plus descent, and ascent), for the bold and the regular face.
    lineHeight: function(bold) { return bold ? 1.115 : 1.2; },
    baseline: function(bold) { return bold ? 0.881 : 0.987; },
    // `context()` gives the 2D context that measures. Only `sized` asks for the block's width
    // and height (a text that is measured, not drawn); a text drawn with no width to keep to
    // is set as it stands, with nothing to measure.
    setText: function(context, text, em, bold, maxWidth, wrap, sized) {
      var paragraphs = text.split('\n');
      if (!sized && !(maxWidth > 0)) return {lines: paragraphs, em: em};
      var x = context();
      var lines = paragraphs;
      for (var tries = 0; tries < 5; tries++) {
        x.font = BrixaWeb.font(em, bold);
        var widest = 0;
        if (maxWidth > 0 && wrap) {
          lines = [];
          var space = x.measureText(' ').width;
          for (var p = 0; p < paragraphs.length; p++) {
            var words = paragraphs[p].split(' ');
            var line = '', lineWidth = 0;
            for (var k = 0; k < words.length; k++) {
              var w = x.measureText(words[k]).width;
              widest = Math.max(widest, w);
              if (line !== '' && lineWidth + space + w > maxWidth) {
                lines.push(line);
                line = words[k];
                lineWidth = w;
              } else {
                line = line === '' ? words[k] : line + ' ' + words[k];
                lineWidth = line === words[k] ? w : lineWidth + space + w;
              }
            }
            lines.push(line);
          }
        } else {
          lines = paragraphs;
          for (var i = 0; i < lines.length; i++) widest = Math.max(widest, x.measureText(lines[i]).width);
        }
        if (!(maxWidth > 0) || widest <= maxWidth || em <= 1) break;
        em = Math.max(1, Math.floor(em * maxWidth / widest * 10) / 10);
      }
      if (!sized) return {lines: lines, em: em};
      var width = 0;
      for (var j = 0; j < lines.length; j++) width = Math.max(width, x.measureText(lines[j]).width);
      return {lines: lines, em: em, width: Math.ceil(width),
              height: Math.ceil(em * BrixaWeb.lineHeight(bold) * lines.length)};
    },
    measureContext: function() {
      if (!BrixaWeb.measurer) BrixaWeb.measurer = document.createElement('canvas').getContext('2d');
      return BrixaWeb.measurer;
    },

    channel: function(v) {
      return Math.round(Math.min(1, Math.max(0, v)) * 255);
    },

    // ---- sound

    // Browsers let a page make sound only after the player has touched it: the audio contexts
    // are made at the first press, and the music asked for before then starts with it.
    //
    // Two contexts: the sound effects' answers at once (a piece's sound lands with the piece)
    // and is put to rest while nothing plays; the music's renders in long blocks (about 0.2 s
    // of latency, which a loop starting or stopping does not mind), so the browser's audio
    // thread wakes a few times a second while only the music plays instead of every few
    // milliseconds, which was most of a still board's cost with the music on.
    musicLatency: 0.25,
    resumeAudio: function() {
      if (!BrixaWeb.wantAudio || document.visibilityState === 'hidden') return;
      var a = BrixaWeb.audio;
      if (!a) {
        var Ctor = window.AudioContext || window.webkitAudioContext;
        try {
          a = BrixaWeb.audio = Ctor ? new Ctor() : null;
        } catch (e) {
          err('Sound could not start, playing silently: ' + e);
        }
        if (!a) {
          BrixaWeb.wantAudio = false;
          return;
        }
        try {
          BrixaWeb.musicAudio = new Ctor({latencyHint: BrixaWeb.musicLatency});
        } catch (e) {
          BrixaWeb.musicAudio = null;
        }
        if (!BrixaWeb.musicAudio) BrixaWeb.musicAudio = a;  // one context plays both
        var m = BrixaWeb.pendingMusic;
        BrixaWeb.pendingMusic = null;
        if (m) _brixa_js_music(m[0], m[1], m[2], m[3]);
        // The music's context runs only while the music plays.
        if (!BrixaWeb.music && BrixaWeb.musicAudio !== a) {
          BrixaWeb.musicAudio.suspend().catch(function() {});
        }
      }
      // A context put to rest while quiet waits for the next sound.
      if (a.state === 'suspended' && !BrixaWeb.quiet) a.resume().catch(function() {});
      var ma = BrixaWeb.musicAudio;
      if (ma !== a && BrixaWeb.music && ma.state === 'suspended') ma.resume().catch(function() {});
      BrixaWeb.hush();
    },
    // Whether the effects' context must keep running: a sound plays, or the music shares it.
    busy: function() {
      return BrixaWeb.playing > 0 || (BrixaWeb.music !== null && BrixaWeb.musicAudio === BrixaWeb.audio);
    },

    // While no sound plays, the effects' context is suspended a second after the last sound:
    // its rendering thread costs the browser CPU even in silence. The next sound wakes it.
    quiet: false,
    quietTimer: 0,
    hush: function() {
      var a = BrixaWeb.audio;
      if (!a || BrixaWeb.busy() || BrixaWeb.quietTimer) return;
      BrixaWeb.quietTimer = setTimeout(function() {
        BrixaWeb.quietTimer = 0;
        if (BrixaWeb.busy() || a.state !== 'running') return;
        BrixaWeb.quiet = true;
        a.suspend().catch(function() {});
      }, 1000);
    },
    unhush: function() {
      if (BrixaWeb.quietTimer) clearTimeout(BrixaWeb.quietTimer);
      BrixaWeb.quietTimer = 0;
      var a = BrixaWeb.audio;
      if (!a || !BrixaWeb.quiet) return;
      BrixaWeb.quiet = false;
      if (document.visibilityState !== 'hidden') a.resume().catch(function() {});
    },

    clip: function(id, ptr, count) {
      var c = BrixaWeb.clips.get(id);
      if (c && c.samples === ptr && c.count === count) return c.buffer;
      // A buffer plays in either context.
      var buffer = BrixaWeb.audio.createBuffer(1, count, 44100);
      var data = buffer.getChannelData(0);
      var first = ptr >> 1;
      for (var i = 0; i < count; i++) data[i] = HEAP16[first + i] / 32768;
      BrixaWeb.clips.set(id, {samples: ptr, count: count, buffer: buffer});
      return buffer;
    },

    // ---- storage
    // Every file of the data folder is kept in localStorage under its path, written through
    // at once when a file written there is closed or renamed into place. localStorage is
    // written before the call returns, so a save made as the page goes away is kept.

    folder: '',
    prefix: 'brixa:file:',
    store: null,
    restoring: false,
    maxFile: 512 * 1024,
    storeErrorLogged: false,

    inFolder: function(path) {
      return typeof path === 'string' && BrixaWeb.folder !== '' &&
             path.indexOf(BrixaWeb.folder + '/') === 0;
    },

    storeError: function(what, path, e) {
      if (BrixaWeb.storeErrorLogged) return;
      BrixaWeb.storeErrorLogged = true;
      err('The page storage could not ' + what + ' ' + path + ': ' + (e && e.name ? e.name : e));
    },

    keep: function(path) {
      if (BrixaWeb.restoring || !BrixaWeb.store || !BrixaWeb.inFolder(path)) return;
      var data;
      try {
        if (!FS.isFile(FS.stat(path).mode)) return;
        data = FS.readFile(path);
      } catch (e) {
        return;
      }
      if (data.length > BrixaWeb.maxFile) {
        BrixaWeb.storeError('keep a file this large (' + data.length + ' bytes):', path, '');
        return;
      }
      var text = '';
      for (var i = 0; i < data.length; i += 8192) {
        text += String.fromCharCode.apply(null, data.subarray(i, i + 8192));
      }
      try {
        BrixaWeb.store.setItem(BrixaWeb.prefix + path.substring(BrixaWeb.folder.length + 1), text);
      } catch (e) {
        BrixaWeb.storeError('keep', path, e);
      }
    },

    forget: function(path) {
      if (BrixaWeb.restoring || !BrixaWeb.store || !BrixaWeb.inFolder(path)) return;
      try {
        BrixaWeb.store.removeItem(BrixaWeb.prefix + path.substring(BrixaWeb.folder.length + 1));
      } catch (e) {}
    },

    // Brings back the files of the last visit, then keeps every later change.
    openStorage: function(folder) {
      BrixaWeb.folder = folder.replace(/\/+$/, '');
      try {
        BrixaWeb.store = window.localStorage;
        BrixaWeb.store.length;  // throws where storage is refused
      } catch (e) {
        BrixaWeb.store = null;
        err('The page has no storage, nothing is kept after this visit: ' +
            (e && e.name ? e.name : e));
      }
      FS.mkdirTree(BrixaWeb.folder);
      if (BrixaWeb.store) {
        BrixaWeb.restoring = true;
        try {
          for (var i = 0; i < BrixaWeb.store.length; i++) {
            var key = BrixaWeb.store.key(i);
            if (key === null || key.indexOf(BrixaWeb.prefix) !== 0) continue;
            var rel = key.substring(BrixaWeb.prefix.length);
            // Only plain relative paths inside the folder come back.
            var parts = rel.split('/');
            if (rel === '' || parts.some(function(p) { return p === '' || p === '.' || p === '..'; })) {
              continue;
            }
            var text = BrixaWeb.store.getItem(key) || '';
            var bytes = new Uint8Array(text.length);
            for (var j = 0; j < text.length; j++) bytes[j] = text.charCodeAt(j) & 255;
            var path = BrixaWeb.folder + '/' + rel;
            try {
              FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
              FS.writeFile(path, bytes);
            } catch (e) {
              err('The page storage could not bring back ' + JSON.stringify(rel.substring(0, 40)));
            }
          }
        } finally {
          BrixaWeb.restoring = false;
        }
      }
      var close = FS.close;
      FS.close = function(stream) {
        var path = stream.path;
        var written = (stream.flags & 3) !== 0;
        var result = close.apply(this, arguments);
        if (written) BrixaWeb.keep(path);
        return result;
      };
      var rename = FS.rename;
      FS.rename = function(from, to) {
        var result = rename.apply(this, arguments);
        BrixaWeb.forget(from);
        BrixaWeb.keep(to);
        return result;
      };
      var unlink = FS.unlink;
      FS.unlink = function(path) {
        var result = unlink.apply(this, arguments);
        BrixaWeb.forget(path);
        return result;
      };
    },
  },

  // ---- downloads: the browser's fetch, under the same limits as the desktop's transfers. A
  // finished fetch waits in `finished` until the frame's poll takes it.

  $BrixaFetch: {
    running: null,   // id -> AbortController
    finished: null,  // id -> { bytes, error }
    order: [],       // ids in the order they finished
  },

  brixa_js_fetch__deps: ['$BrixaFetch'],
  brixa_js_fetch: function(id, address, maxBytes, connectMs, totalMs) {
    var F = BrixaFetch;
    if (!F.running) {
      F.running = new Map();
      F.finished = new Map();
    }
    var url = UTF8ToString(address);
    var abort = new AbortController();
    F.running.set(id, abort);
    var why = null;
    var stop = function(reason) {
      if (why === null) why = reason;
      abort.abort();
    };
    var connect = setTimeout(function() { stop('no answer within ' + connectMs + ' ms'); }, connectMs);
    var total = setTimeout(function() { stop('not done within ' + totalMs + ' ms'); }, totalMs);
    var end = function(bytes, error) {
      clearTimeout(connect);
      clearTimeout(total);
      if (!F.running.has(id)) return;  // cancelled
      F.running.delete(id);
      F.finished.set(id, {bytes: bytes, error: error});
      F.order.push(id);
      if (typeof BrixaWeb !== 'undefined') BrixaWeb.wake();  // the routine waiting goes on
    };
    fetch(url, {signal: abort.signal, redirect: 'follow', credentials: 'omit', cache: 'no-store'})
      .then(function(response) {
        clearTimeout(connect);
        if (!response.ok) {
          stop('HTTP status ' + response.status);
          throw new Error('status');
        }
        var declared = Number(response.headers.get('Content-Length'));
        if (declared > maxBytes) {
          stop('larger than ' + maxBytes + ' bytes');
          throw new Error('size');
        }
        var reader = response.body.getReader();
        var parts = [];
        var length = 0;
        var next = function() {
          return reader.read().then(function(step) {
            if (step.done) return;
            length += step.value.length;
            if (length > maxBytes) {
              stop('larger than ' + maxBytes + ' bytes');
              throw new Error('size');
            }
            parts.push(step.value);
            return next();
          });
        };
        return next().then(function() {
          var bytes = new Uint8Array(length);
          var at = 0;
          for (var i = 0; i < parts.length; i++) {
            bytes.set(parts[i], at);
            at += parts[i].length;
          }
          end(bytes, null);
        });
      })
      .catch(function(e) {
        end(null, why !== null ? why : 'could not connect (' + (e && e.name ? e.name : e) + ')');
      });
  },

  brixa_js_fetch_done__deps: ['$BrixaFetch'],
  brixa_js_fetch_done: function(idOut, sizeOut, errorOut, errorSize) {
    var F = BrixaFetch;
    while (F.order.length > 0) {
      var id = F.order.shift();
      var r = F.finished && F.finished.get(id);
      if (!r) continue;
      HEAP32[idOut >> 2] = id;
      HEAP32[sizeOut >> 2] = r.error === null ? r.bytes.length : -1;
      if (r.error !== null) stringToUTF8(r.error, errorOut, errorSize);
      return 1;
    }
    return 0;
  },

  brixa_js_fetch_take__deps: ['$BrixaFetch'],
  brixa_js_fetch_take: function(id, out) {
    var r = BrixaFetch.finished.get(id);
    BrixaFetch.finished.delete(id);
    if (r && r.bytes) HEAPU8.set(r.bytes, out);
  },

  brixa_js_fetch_cancel__deps: ['$BrixaFetch'],
  brixa_js_fetch_cancel: function(id) {
    var F = BrixaFetch;
    if (!F.running) return;
    var abort = F.running.get(id);
    F.running.delete(id);
    F.finished.delete(id);
    if (abort) abort.abort();
  },

  brixa_js_run__deps: ['$BrixaWeb'],
  brixa_js_run: function() {
    BrixaWeb.loop.running = true;
    BrixaWeb.wake();
  },

  brixa_js_stop__deps: ['$BrixaWeb'],
  brixa_js_stop: function() {
    var L = BrixaWeb.loop;
    L.running = false;
    if (L.frame) cancelAnimationFrame(L.frame);
    if (L.timer) clearTimeout(L.timer);
    L.frame = 0;
    L.timer = 0;
  },

  brixa_js_init__deps: ['$BrixaWeb'],
  brixa_js_init: function(selector, folder, audio) {
    var c = document.querySelector(UTF8ToString(selector));
    var ctx = c && c.getContext ? c.getContext('2d', {alpha: false}) : null;
    if (!ctx) return 0;
    BrixaWeb.canvas = c;
    BrixaWeb.ctx = ctx;
    BrixaWeb.textures = new Map();
    BrixaWeb.texts = new Map();
    BrixaWeb.clips = new Map();
    BrixaWeb.layout();
    BrixaWeb.listen();
    BrixaWeb.openStorage(UTF8ToString(folder));
    BrixaWeb.wantAudio = audio !== 0;
    // For the tests: where the sound stands (each context's state, whether the music plays).
    if (window.brixa) {
      window.brixa.audio = function() {
        var a = BrixaWeb.audio, m = BrixaWeb.musicAudio;
        return {effects: a ? a.state : null, music: m ? m.state : null,
                ownMusicContext: !!m && m !== a, musicLatency: m ? m.baseLatency : null,
                musicPlaying: BrixaWeb.music !== null, soundsPlaying: BrixaWeb.playing};
      };
    }
    return 1;
  },

  brixa_js_poll__deps: ['$BrixaWeb'],
  brixa_js_poll: function(out) {
    var e = BrixaWeb.events.shift();
    if (!e) return 0;
    HEAP32[out >> 2] = e[0];
    HEAPF32[(out >> 2) + 1] = e[1];
    HEAPF32[(out >> 2) + 2] = e[2];
    return 1;
  },

  brixa_js_screen__deps: ['$BrixaWeb'],
  brixa_js_screen: function(w, h) {
    BrixaWeb.layout();
    HEAP32[w >> 2] = BrixaWeb.canvas.width;
    HEAP32[h >> 2] = BrixaWeb.canvas.height;
  },

  brixa_js_address_parameter: function(name, out, size) {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (value === null) return -1;
    return stringToUTF8(value, out, size);
  },

  // Counts the game's frames and keeps how long each of the last ones took in the game
  // (updates, and drawing when it drew), for measurements.
  brixa_js_frame_cost__deps: ['$BrixaWeb'],
  brixa_js_frame_cost: function(ms, drawn) {
    var page = window.brixa;
    if (!page) return;
    page.frames++;
    if (!page.frameCosts) {
      page.frameCosts = new Float64Array(600);
      page.frameDrawn = new Uint8Array(600);
      page.frameCostCount = 0;
    }
    page.frameCosts[page.frameCostCount % 600] = ms;
    page.frameDrawn[page.frameCostCount % 600] = drawn;
    page.frameCostCount++;
  },

  brixa_js_page_visible: function() {
    return document.visibilityState === 'hidden' ? 0 : 1;
  },

  brixa_js_now: function() {
    return performance.now();
  },

  brixa_js_begin_frame__deps: ['$BrixaWeb'],
  brixa_js_begin_frame: function(r, g, b) {
    var x = BrixaWeb.ctx;
    BrixaWeb.calls++;
    x.setTransform(1, 0, 0, 1, 0, 0);
    x.globalAlpha = 1;
    BrixaWeb.forgetState();
    BrixaWeb.setFill(BrixaWeb.channel(r), BrixaWeb.channel(g), BrixaWeb.channel(b));
    x.fillRect(0, 0, BrixaWeb.canvas.width, BrixaWeb.canvas.height);
    x.imageSmoothingEnabled = true;
    x.imageSmoothingQuality = 'high';
    x.textBaseline = 'alphabetic';
    BrixaWeb.frame++;
    BrixaWeb.scaled = 0;
  },

  brixa_js_end_frame__deps: ['$BrixaWeb'],
  brixa_js_end_frame: function() {
    var page = window.brixa;
    if (page) {
      page.framesDrawn = BrixaWeb.frame;
      page.canvasCalls = BrixaWeb.calls;
      page.scaledLastFrame = BrixaWeb.scaled;
      page.textureUploads = BrixaWeb.uploads;
    }
    // A label not drawn for a while has most likely gone: let its text go.
    if (BrixaWeb.frame % 300 === 0) {
      BrixaWeb.texts.forEach(function(t, id) {
        if (BrixaWeb.frame - t.used > 300) BrixaWeb.texts.delete(id);
      });
    }
  },

  // A texture's pixels at its own size (copy 0 by 0), or one copy of it drawn at the size it
  // covers on screen; `byCode` when the game draws it and could draw it at any size.
  brixa_js_texture__deps: ['$BrixaWeb'],
  brixa_js_texture: function(id, cw, ch, w, h, pixels, byCode) {
    var texture = BrixaWeb.textures.get(id);
    if (!texture) {
      texture = {own: null, copies: new Map()};
      BrixaWeb.textures.set(id, texture);
    }
    var key = cw * 8192 + ch;
    var entry = key === 0 ? texture.own : texture.copies.get(key);
    if (!entry) {
      entry = {image: null, w: 0, h: 0, tints: new Map()};
      if (key === 0) texture.own = entry; else texture.copies.set(key, entry);
    }
    BrixaWeb.uploads++;
    BrixaWeb.releaseEntry(entry);
    entry.byCode = byCode !== 0;
    entry.w = w;
    entry.h = h;
    var image = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(pixels, pixels + w * h * 4)),
                              w, h);
    entry.image = BrixaWeb.picture(w, h, function(x) { x.putImageData(image, 0, 0); });
  },

  brixa_js_forget__deps: ['$BrixaWeb'],
  brixa_js_forget: function(id, cw, ch) {
    var texture = BrixaWeb.textures.get(id);
    if (!texture) return;
    if (cw === 0 && ch === 0) {
      if (texture.own) BrixaWeb.releaseEntry(texture.own);
      texture.copies.forEach(BrixaWeb.releaseEntry);
      BrixaWeb.textures.delete(id);
      return;
    }
    var copy = texture.copies.get(cw * 8192 + ch);
    if (copy) BrixaWeb.releaseEntry(copy);
    texture.copies.delete(cw * 8192 + ch);
  },

  brixa_js_draw__deps: ['$BrixaWeb'],
  brixa_js_draw: function(id, cw, ch, sx, sy, sw, sh, t, left, top, w, h, r, g, b, a) {
    if (!(w > 0) || !(h > 0) || !(a > 0)) return;
    var x = BrixaWeb.ctx;
    BrixaWeb.calls++;
    BrixaWeb.setTransform(t);
    BrixaWeb.setAlpha(a);
    var cr = BrixaWeb.channel(r), cg = BrixaWeb.channel(g), cb = BrixaWeb.channel(b);
    var texture = id ? BrixaWeb.textures.get(id) : null;
    var entry = texture ? (cw === 0 && ch === 0 ? texture.own : texture.copies.get(cw * 8192 + ch))
                        : null;
    if (!entry) {
      BrixaWeb.setFill(cr, cg, cb);
      x.fillRect(left, top, w, h);
      return;
    }
    // Counted for the tests: a picture made by code copied at its size on whole pixels is
    // sharp, any other is scaled.
    var i = t >> 2;
    if (entry.byCode &&
        (Math.abs(w - sw) > 0.01 || Math.abs(h - sh) > 0.01 || HEAPF32[i] !== 1 ||
         HEAPF32[i + 1] !== 0 || HEAPF32[i + 2] !== 0 || HEAPF32[i + 3] !== 1 ||
         (left + HEAPF32[i + 4]) % 1 !== 0 || (top + HEAPF32[i + 5]) % 1 !== 0)) {
      BrixaWeb.scaled++;
    }
    x.drawImage(BrixaWeb.tinted(entry, cr, cg, cb), sx, sy, sw, sh, left, top, w, h);
  },

  brixa_js_text__deps: ['$BrixaWeb'],
  brixa_js_text: function(id, revision, text, em, bold, align, maxWidth, wrap, t, r, g, b, a) {
    var entry = BrixaWeb.texts.get(id);
    if (!entry || entry.revision !== revision || entry.em !== em || entry.bold !== bold ||
        entry.maxWidth !== maxWidth || entry.wrap !== wrap) {
      entry = {revision: revision, em: em, bold: bold, maxWidth: maxWidth, wrap: wrap, used: 0,
               set: BrixaWeb.setText(BrixaWeb.measureContext, UTF8ToString(text), em, bold,
                                     maxWidth, wrap, false)};
      BrixaWeb.texts.set(id, entry);
    }
    entry.used = BrixaWeb.frame;
    BrixaWeb.calls++;
    var x = BrixaWeb.ctx;
    BrixaWeb.setTransform(t);
    BrixaWeb.setAlpha(a);
    BrixaWeb.setFill(BrixaWeb.channel(r), BrixaWeb.channel(g), BrixaWeb.channel(b));
    var set = entry.set, s = BrixaWeb.state;
    if (set.em !== s.em || bold !== s.bold) {
      s.em = set.em;
      s.bold = bold;
      x.font = BrixaWeb.font(set.em, bold);
    }
    if (align !== s.align) {
      s.align = align;
      x.textAlign = align === 0 ? 'left' : align === 2 ? 'right' : 'center';
    }
    // Lines as the window sets them, the block centred on the label.
    var line = set.em * BrixaWeb.lineHeight(bold);
    var top = -line * set.lines.length / 2;
    for (var i = 0; i < set.lines.length; i++) {
      x.fillText(set.lines[i], 0, top + line * i + set.em * BrixaWeb.baseline(bold));
    }
  },

  brixa_js_measure_text__deps: ['$BrixaWeb'],
  brixa_js_measure_text: function(text, em, bold, maxWidth, wrap, width, height) {
    var set = BrixaWeb.setText(BrixaWeb.measureContext, UTF8ToString(text), em, bold, maxWidth,
                               wrap, true);
    HEAPF32[width >> 2] = set.width;
    HEAPF32[height >> 2] = set.height;
  },

  brixa_js_sound__deps: ['$BrixaWeb'],
  brixa_js_sound: function(id, ptr, count, volume) {
    var a = BrixaWeb.audio;
    if (!a || BrixaWeb.playing >= BrixaWeb.maxVoices) return;
    if (BrixaWeb.quiet) {
      BrixaWeb.unhush();  // starts as the context runs again, a few milliseconds on
    } else if (a.state !== 'running') {
      return;
    }
    var source = a.createBufferSource();
    source.buffer = BrixaWeb.clip(id, ptr, count);
    var gain = a.createGain();
    gain.gain.value = volume;
    source.connect(gain).connect(a.destination);
    BrixaWeb.playing++;
    source.onended = function() {
      BrixaWeb.playing--;
      BrixaWeb.hush();
    };
    if (BrixaWeb.quietTimer) clearTimeout(BrixaWeb.quietTimer);
    BrixaWeb.quietTimer = 0;
    source.start();
  },

  brixa_js_music__deps: ['$BrixaWeb'],
  brixa_js_music: function(id, ptr, count, volume) {
    var a = BrixaWeb.musicAudio;
    if (!a) {
      BrixaWeb.pendingMusic = id !== 0 ? [id, ptr, count, volume] : null;
      return;
    }
    var m = BrixaWeb.music;
    if (m && m.id === id && id !== 0) {
      m.gain.gain.value = volume;  // already looping: only the volume changes
      return;
    }
    if (m) {
      try { m.source.stop(); } catch (e) {}
      BrixaWeb.music = null;
    }
    if (id === 0) {
      if (a !== BrixaWeb.audio) a.suspend().catch(function() {});
      BrixaWeb.hush();
      return;
    }
    if (a === BrixaWeb.audio) {
      BrixaWeb.unhush();
    } else if (a.state === 'suspended' && document.visibilityState !== 'hidden') {
      a.resume().catch(function() {});
    }
    // Made once and kept: the same loop starts again from the same buffer.
    var source = a.createBufferSource();
    source.buffer = BrixaWeb.clip(id, ptr, count);
    source.loop = true;
    var gain = a.createGain();
    gain.gain.value = volume;
    source.connect(gain).connect(a.destination);
    source.start();
    BrixaWeb.music = {id: id, source: source, gain: gain};
  },

  brixa_js_page_hidden__deps: ['$BrixaWeb'],
  brixa_js_page_hidden: function(hidden) {
    var a = BrixaWeb.audio;
    if (!a) return;
    if (hidden) {
      if (a.state === 'running') a.suspend().catch(function() {});
      var ma = BrixaWeb.musicAudio;
      if (ma && ma !== a && ma.state === 'running') ma.suspend().catch(function() {});
    } else {
      BrixaWeb.resumeAudio();
    }
  },
});
