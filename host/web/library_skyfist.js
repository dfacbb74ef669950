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
  // click or key, and clips given before that wait as plain samples.
  $SkyfistAudio: { context: null, clips: {}, unlocked: false },
  skyfist_audio_init__deps: ['$SkyfistAudio'],
  skyfist_audio_init: function () {
    var unlock = function () {
      var Ctor = window.AudioContext || window.webkitAudioContext;
      if (!Ctor) return;
      try {
        if (!SkyfistAudio.context) SkyfistAudio.context = new Ctor();
        if (SkyfistAudio.context.state !== 'running') SkyfistAudio.context.resume();
        SkyfistAudio.unlocked = true;
      } catch (e) {
        console.warn('skyfist: no sound: ' + e.message);
      }
      if (SkyfistAudio.context && SkyfistAudio.context.state === 'running') {
        ['touchstart', 'touchend', 'mousedown', 'keydown', 'pointerup'].forEach(function (t) { window.removeEventListener(t, unlock, true); });
      }
    };
    ['touchstart', 'touchend', 'mousedown', 'keydown', 'pointerup'].forEach(function (t) { window.addEventListener(t, unlock, true); });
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
  skyfist_vibrate: function (ms) {
    if (navigator.vibrate && navigator.userActivation && navigator.userActivation.hasBeenActive) {
      try { navigator.vibrate(ms); } catch (e) {}
    }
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
