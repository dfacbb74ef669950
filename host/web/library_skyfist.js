// The browser services the web host calls from C++: saved-data sync, Web Audio, vibration, the
// page's address and what the page shows of the run. Linked with --js-library.
mergeInto(LibraryManager.library, {
  // --- saved data ------------------------------------------------------------------------------
  // Writes the data folder to the browser's storage. Syncs never overlap: a request that comes
  // while one runs makes one more sync after it, so the last save always reaches the storage.
  $SkyfistStore: { busy: false, again: false, failures: 0 },
  skyfist_persist__deps: ['$SkyfistStore', '$FS'],
  skyfist_persist__postset: 'Module.skyfistStorageIdle = function () { return !SkyfistStore.busy && !SkyfistStore.again; };',
  skyfist_persist: function () {
    if (Module.skyfistStoreOwner === false) return;  // another tab keeps the progress (pre.js)
    if (SkyfistStore.busy) { SkyfistStore.again = true; return; }
    SkyfistStore.busy = true;
    FS.syncfs(false, function (err) {
      SkyfistStore.busy = false;
      if (err) {
        if (SkyfistStore.failures++ === 0) console.warn('skyfist: progress could not be saved in the browser storage: ' + err);
      } else {
        Module.skyfistSyncs = (Module.skyfistSyncs || 0) + 1;
      }
      if (SkyfistStore.again) { SkyfistStore.again = false; _skyfist_persist(); }
    });
  },

  // --- sound -----------------------------------------------------------------------------------
  // Browsers keep sound off until the page is touched: the context is made on the first touch,
  // click or key. A script processor then pulls the game's mix (skyfist_audio_render, the
  // engine's mixer) block by block on the page's thread; WebKit has it too, under its old name.
  // WebKit (every iPhone browser) wants more: the context resumed and a sound started inside the
  // gesture itself (touchend, not touchstart), so a silent sample is played there. A context that
  // the system stops later (a phone call: "interrupted") or the browser suspends comes back on the
  // next touch, or when the page is shown again.
  $SkyfistAudio: { context: null, node: null, unlocked: false },
  skyfist_audio_init__deps: ['$SkyfistAudio'],
  skyfist_audio_init: function () {
    var events = ['touchend', 'touchstart', 'mousedown', 'pointerup', 'keydown'];
    var listening = false;
    var arm = function () {
      if (listening) return;
      listening = true;
      events.forEach(function (t) { window.addEventListener(t, unlock, true); });
    };
    var disarm = function () {
      listening = false;
      events.forEach(function (t) { window.removeEventListener(t, unlock, true); });
    };
    var unlock = function () {
      var Ctor = window.AudioContext || window.webkitAudioContext;
      if (!Ctor) { disarm(); return; }
      var ctx = SkyfistAudio.context;
      try {
        if (!ctx) {
          ctx = SkyfistAudio.context = new Ctor();
          ctx.onstatechange = function () { if (ctx.state !== 'running' && !document.hidden) arm(); };
          var make = ctx.createScriptProcessor || ctx.createJavaScriptNode;
          // 1024 frames (about 21 ms): a punch is heard with its frame, and phones keep up.
          var node = SkyfistAudio.node = make.call(ctx, 1024, 0, 1);
          node.onaudioprocess = function (e) {
            var out = e.outputBuffer.getChannelData(0);
            var render = Module['_skyfist_audio_render'];
            var ptr = render ? render(out.length, ctx.sampleRate) : 0;
            if (ptr) out.set(HEAPF32.subarray(ptr >> 2, (ptr >> 2) + out.length));
            else out.fill(0);
          };
          node.connect(ctx.destination);
        }
        if (ctx.state !== 'running' && ctx.resume) ctx.resume().catch(function () {});
        // The silent sample that WebKit needs started inside the gesture.
        var silence = ctx.createBufferSource();
        silence.buffer = ctx.createBuffer(1, 1, 22050);
        silence.connect(ctx.destination);
        silence.start ? silence.start(0) : silence.noteOn(0);
        SkyfistAudio.unlocked = true;
      } catch (e) {
        console.warn('skyfist: no sound: ' + e.message);
        disarm();
        return;
      }
      if (ctx.state === 'running') disarm();
    };
    // A hidden page is silent: the game stands still then, and its music should too.
    document.addEventListener('visibilitychange', function () {
      var ctx = SkyfistAudio.context;
      if (!ctx) return;
      try {
        if (document.hidden) { var p = ctx.suspend(); if (p && p.catch) p.catch(function () {}); }
        else if (ctx.state !== 'running' && ctx.resume) ctx.resume().catch(function () {});
      } catch (e) {}
    });
    arm();
  },
  skyfist_audio_running__deps: ['$SkyfistAudio'],
  skyfist_audio_running: function () {
    return SkyfistAudio.context && SkyfistAudio.context.state === 'running' ? 1 : 0;
  },

  // --- start-up ---------------------------------------------------------------------------------
  // Runs step(user) in a task of its own, as soon as the browser has handled what came in
  // meanwhile: the start is cut into such steps (app/web/BrowserRun.cpp). A message posted to
  // the page itself is not held back as a chain of timeouts is (4 ms each after the fifth), nor
  // in a hidden tab.
  $SkyfistSteps: { port: null, queue: [] },
  skyfist_next_step__deps: ['$SkyfistSteps'],
  skyfist_next_step: function (step, user) {
    var steps = SkyfistSteps;
    steps.queue.push([step, user]);
    if (!steps.port) {
      var run = function () {
        var next = steps.queue.shift();
        if (next) {{{ makeDynCall('vi', 'next[0]') }}}(next[1]);
      };
      if (typeof MessageChannel === 'function') {
        var channel = new MessageChannel();
        channel.port1.onmessage = run;
        steps.port = channel.port2;
      } else {
        steps.port = { postMessage: function () { setTimeout(run, 0); } };
      }
    }
    steps.port.postMessage(0);
  },

  // The page unpacks the sounds' package once the game runs (web/main.js) and then calls
  // Module.skyfistSoundsArrived, which hands over to the game's callback.
  skyfist_on_sounds_arrived: function (arrived) {
    Module['skyfistSoundsArrived'] = function () { {{{ makeDynCall('v', 'arrived') }}}(); };
  },
  // Likewise the assets' package (the levels, the models), which may come before or after the
  // game asks: the page calls Module.skyfistAssetsArrived once they are unpacked, or at once if
  // they already are.
  skyfist_on_assets_arrived: function (arrived) {
    Module['skyfistAssetsArrived'] = function () { {{{ makeDynCall('v', 'arrived') }}}(); };
    if (Module['skyfistAssetsIn']) Module['skyfistAssetsArrived']();
  },

  // --- the rest --------------------------------------------------------------------------------
  // Only where the browser offers vibration (no iPhone browser does), and only once the page was
  // touched: before that, browsers refuse it with a console message.
  skyfist_vibrate: function (ms) {
    if (typeof navigator.vibrate !== 'function') return;
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
    try { navigator.vibrate(ms); } catch (e) {}
  },
  // Copies the page's query ("?level=2&seed=7") into buf; returns its length.
  skyfist_query: function (buf, size) {
    return stringToUTF8(String(location.search || ''), buf, size);
  },
  skyfist_publish_summary: function (json) {
    Module.skyfistSummary = UTF8ToString(json);
  },
  // How long each browser frame's work took (milliseconds), the last few thousand: benchmarks.
  skyfist_frame_time: function (ms) {
    var list = Module.skyfistFrameMs || (Module.skyfistFrameMs = []);
    list.push(ms);
    if (list.length > 4000) list.splice(0, list.length - 4000);
  },
  skyfist_first_frame: function () {
    if (Module.skyfistFirstFrame) Module.skyfistFirstFrame();
  },
  skyfist_fatal: function (text) {
    var message = UTF8ToString(text);
    console.error('skyfist: ' + message);
    if (Module.onAbort) Module.onAbort(message);
  },
});
