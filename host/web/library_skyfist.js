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
  // click or key, and clips given before that wait as plain samples. WebKit (every iPhone
  // browser) wants more: the context resumed and a sound started inside the gesture itself
  // (touchend, not touchstart), so a silent sample is played there. A context that the system
  // stops later (a phone call: "interrupted") or the browser suspends comes back on the next
  // touch, or when the page is shown again.
  $SkyfistAudio: { context: null, clips: {}, unlocked: false },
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
          ctx.onstatechange = function () { if (ctx.state !== 'running') arm(); };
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
    document.addEventListener('visibilitychange', function () {
      var ctx = SkyfistAudio.context;
      if (document.visibilityState === 'visible' && ctx && ctx.state !== 'running' && ctx.resume) ctx.resume().catch(function () {});
    });
    arm();
  },
  // Keeps a copy of a clip's interleaved samples under `key`.
  skyfist_audio_clip__deps: ['$SkyfistAudio'],
  skyfist_audio_clip: function (key, samples, count, channels, rate) {
    var copy = new Float32Array(HEAPF32.buffer, samples, count).slice();
    SkyfistAudio.clips[key] = { samples: copy, channels: Math.max(1, channels), rate: rate, buffer: null };
  },
  skyfist_audio_play__deps: ['$SkyfistAudio'],
  skyfist_audio_play: function (key, volume) {
    var ctx = SkyfistAudio.context, clip = SkyfistAudio.clips[key];
    if (!ctx || ctx.state !== 'running' || !clip || clip.samples.length === 0) return 0;
    if (!clip.buffer) {
      var frames = Math.floor(clip.samples.length / clip.channels);
      var buffer = ctx.createBuffer(clip.channels, Math.max(1, frames), clip.rate);
      for (var c = 0; c < clip.channels; c++) {
        var out = buffer.getChannelData(c);
        for (var i = 0; i < frames; i++) out[i] = clip.samples[i * clip.channels + c];
      }
      clip.buffer = buffer;
    }
    var source = ctx.createBufferSource();
    var gain = ctx.createGain();
    gain.gain.value = Math.max(0, Math.min(1, volume));
    source.buffer = clip.buffer;
    source.connect(gain);
    gain.connect(ctx.destination);
    source.start();
    return 1;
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
