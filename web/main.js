// The page's side of the game: downloads the module's code and its font at once (the code
// compiled while it arrives), the assets as the code's last bytes come (the game starts on what
// needs no asset meanwhile) and the sounds once the game runs; shows the download's progress,
// hands the canvas to the module, routes its output to the console, shows fatal errors, asks for
// lasting storage, registers the offline worker once the game runs and offers window.skyfist for
// tests and bug reports.
//
// The page step (web/tools/finish.mjs) inlines this file into index.html and fills in BUILD: the
// build's version and each of the module's files with the name it is served under and its size.
'use strict';

(function () {
  const BUILD = __SKYFIST_BUILD__;
  const FILES = BUILD.files;
  const started = performance.now();
  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');
  const loading = $('loading');
  const bar = $('progress');
  const status = $('status');
  const notice = $('notice');
  const errors = [];

  function fail(text) {
    errors.push(text);
    status.textContent = 'Skyfist stopped: ' + text + '. Reload the page to play again.';
    loading.classList.add('error');
    loading.hidden = false;
  }

  let firstFrameResolve;
  const firstFrame = new Promise((resolve) => { firstFrameResolve = resolve; });

  // What the game publishes each frame (the same object as the headless runner's --json).
  window.skyfist = {
    summary() {
      const text = window.Module && window.Module.skyfistSummary;
      return text ? JSON.parse(text) : null;
    },
    // Resolves with the milliseconds from navigation start to the first drawn frame.
    firstFrame,
    // Milliseconds from this script's start to the first frame, once drawn.
    startupMs: null,
    // The errors the page showed or the game printed, for drivers without a console API.
    errors,
    // True once the sounds' package is unpacked and handed to the game.
    soundsIn: false,
  };

  // --- downloads ----------------------------------------------------------------------------
  const url = (name) => (FILES[name] ? FILES[name].url : name);
  const sizeOf = (name) => (FILES[name] ? FILES[name].size : 0);
  const loaded = { wasm: 0, data: 0, assets: 0 };
  const expected = sizeOf('skyfist.wasm') + sizeOf('skyfist.data') + sizeOf('skyfist-assets.data');
  let shown = -1;
  function progress() {
    const percent = expected ? Math.min(100, Math.floor((100 * (loaded.wasm + loaded.data + loaded.assets)) / expected)) : 0;
    if (percent === shown) return;
    shown = percent;
    bar.firstElementChild.style.transform = 'scaleX(' + percent / 100 + ')';
    bar.setAttribute('aria-valuenow', String(percent));
  }
  // The response's body, counted into loaded[key] as it arrives; then(bytes so far) after each piece.
  function counted(response, key, then) {
    if (!response.ok) throw new Error('the server answered ' + response.status + ' for ' + response.url);
    if (!response.body || typeof TransformStream !== 'function') return response;
    const count = new TransformStream({
      transform(chunk, out) {
        loaded[key] += chunk.byteLength;
        progress();
        if (then) then(loaded[key]);
        out.enqueue(chunk);
      },
    });
    return new Response(response.body.pipeThrough(count), { headers: { 'content-type': response.headers.get('content-type') || '' } });
  }
  // A first visit keeps what it downloads in the offline cache (the worker's, named after the
  // build), so the worker, registered once the game runs, has nothing left to fetch.
  const keeping = [];
  const firstVisit = 'caches' in window && window.isSecureContext && 'serviceWorker' in navigator && !navigator.serviceWorker.controller;
  function keep(name, response) {
    if (!firstVisit || !response.ok) return;
    // The copy is taken now, before the game's side starts reading the body.
    const copy = response.clone();
    keeping.push(caches.open('skyfist-' + BUILD.version)
      .then((cache) => cache.put(url(name), copy))
      .catch((err) => console.warn('offline cache: ' + name + ' not kept: ' + err.message)));
  }
  const fetched = (name) => fetch(url(name), { credentials: 'same-origin' }).then((response) => {
    keep(name, response);
    return response;
  });

  // A package of web/tools/pack-folder.mjs written into the module's files: a little-endian
  // length, a JSON index of [path, size], the files' bytes. A package cut short throws (a view
  // beyond the buffer) before any file of it is half written.
  function unpack(buffer) {
    const M = window.Module;
    const length = new DataView(buffer).getUint32(0, true);
    const index = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, length)));
    let at = 4 + length;
    const files = index.map(([path, size]) => {
      const bytes = new Uint8Array(buffer, at, size);
      at += size;
      return [path, bytes];
    });
    for (const [path, bytes] of files) {
      const slash = path.lastIndexOf('/');
      M.FS_createPath('/', path.slice(1, slash), true, true);
      M.FS_createDataFile(path.slice(0, slash), path.slice(slash + 1), bytes, true, false, false);
    }
  }

  // The assets' package goes into the module's files once both it and the module's runtime are
  // here, whichever comes last; then the game, which starts without them, is told.
  let assetsBuffer = null, runtimeUp = false;
  function assetsIn() {
    if (!assetsBuffer || !runtimeUp || window.Module.skyfistAssetsIn) return;
    try {
      unpack(assetsBuffer);
    } catch (err) {
      fail('the game\'s files did not unpack (' + err.message + ')');
      return;
    }
    assetsBuffer = null;
    window.Module.skyfistAssetsIn = true;
    if (window.Module.skyfistAssetsArrived) window.Module.skyfistAssetsArrived();
  }

  window.Module = {
    canvas,
    preRun: [() => {
      runtimeUp = true;
      assetsIn();
    }],
    // The module's stdout: the event lines of the run, one console line each.
    print(line) { console.log(line); },
    // Its stderr: the engine log. Errors stay errors; the rest is a warning or information.
    printErr(line) {
      if (/^\[(error|fatal)\]/i.test(line)) {
        errors.push(line);
        console.error(line);
      } else if (/^\[warning\]/i.test(line)) console.warn(line);
      else console.info(line);
    },
    instantiateWasm(imports, receive) {
      compiled
        .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
        .catch((err) => fail('the game\'s code could not start (' + err.message + ')'));
      return {};
    },
    // Called by the game after its first frame is on screen.
    skyfistFirstFrame() {
      loading.hidden = true;
      // A second tab says that its progress is not kept.
      notice.textContent = window.Module.skyfistNotice || '';
      notice.hidden = !notice.textContent;
      window.skyfist.startupMs = performance.now() - started;
      firstFrameResolve(performance.now());
      afterStart();
    },
    onAbort(what) { fail(String(what)); },
  };

  // The assets are asked for one round trip before the code is expected to be in: their first
  // bytes then follow its last, the code (which everything waits for) has the line to itself, and
  // the game starts on what needs no asset (the labels' font, the renderer) while they come.
  let assetsAsked = false;
  function fetchAssets() {
    if (assetsAsked || !FILES['skyfist-assets.data']) return;
    assetsAsked = true;
    fetched('skyfist-assets.data')
      .then((response) => counted(response, 'assets').arrayBuffer())
      .then((buffer) => {
        assetsBuffer = buffer;
        assetsIn();
      })
      .catch((err) => fail('the game could not be downloaded (' + err.message + ')'));
  }
  // Called with the code's bytes so far: the round trip is the wait for its first bytes, the rate
  // what came since.
  function codeArriving(askedAt) {
    let firstAt = 0, firstBytes = 0;
    return (bytes) => {
      const now = performance.now();
      if (!firstAt) {
        firstAt = now;
        firstBytes = bytes;
        return;
      }
      const rate = (bytes - firstBytes) / Math.max(1, now - firstAt);
      if (rate > 0 && (sizeOf('skyfist.wasm') - bytes) / rate <= firstAt - askedAt) fetchAssets();
    };
  }

  // The downloads start once the loading screen is on the screen: the player sees it at once, and
  // a page audit, which counts every request made before that paint as holding it up, sees the
  // page's largest paint come at its first.
  let compiled, data;
  function start() {
    // The code: compiled while it streams in where the browser can.
    const askedAt = performance.now();
    compiled = fetched('skyfist.wasm').then((response) => {
      const body = counted(response, 'wasm', codeArriving(askedAt));
      // Where the body cannot be counted, once it is all here.
      if (body === response) return response.arrayBuffer().then((bytes) => {
        fetchAssets();
        return WebAssembly.compile(bytes);
      });
      if (WebAssembly.compileStreaming && /^application\/wasm/.test(body.headers.get('content-type'))) return WebAssembly.compileStreaming(body);
      return body.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
    });
    // Should the code's size be off, the assets are asked for once it is in at the latest.
    compiled.then(fetchAssets, () => {});
    // The data package (the labels' font), read into one buffer.
    data = fetched('skyfist.data').then((response) => counted(response, 'data').arrayBuffer());

    // The module's script, fetched like the rest (so the offline cache gets it from here too).
    const code = fetched('skyfist.js').then((response) => {
      if (!response.ok) throw new Error('the server answered ' + response.status + ' for ' + response.url);
      return response.blob();
    });

    // The module's script runs once its data is here: its loader takes the package from us.
    Promise.all([code, data]).then(([script, buffer]) => {
      let package_ = buffer;
      window.Module.getPreloadedPackage = () => {
        const p = package_;
        package_ = null;
        return p;
      };
      const tag = document.createElement('script');
      tag.src = URL.createObjectURL(new Blob([script], { type: 'text/javascript' }));
      tag.onerror = () => fail('the game\'s script did not load');
      document.body.appendChild(tag);
    }).catch((err) => fail('the game could not be downloaded (' + err.message + ')'));
    progress();
    // Making the WebGL context takes a while; made now, while the files download, the game's own
    // request (host/web/WebHost.cpp asks for the same attributes) gets this context back. Sized
    // now too, as the game sizes it (its CSS pixels at a pixel ratio of 1 to 2), so that its
    // drawing buffer is not made twice.
    const box = canvas.getBoundingClientRect();
    const ratio = Math.min(2, Math.max(1, window.devicePixelRatio || 1));
    canvas.width = Math.max(1, Math.round(box.width * ratio));
    canvas.height = Math.max(1, Math.round(box.height * ratio));
    try {
      canvas.getContext('webgl2', { alpha: false, depth: true, stencil: false, antialias: false, premultipliedAlpha: false, powerPreference: 'high-performance' });
    } catch (e) {
      // The game reports a browser without WebGL 2 itself.
    }
  }
  let begun = false;
  const begin = () => {
    if (begun) return;
    begun = true;
    start();
  };
  // Once the browser reports the loading screen painted; a browser without paint timing, or a
  // page opened out of sight (it paints nothing), starts after a moment.
  try {
    new PerformanceObserver((list, observer) => {
      if (list.getEntries().some((e) => e.name === 'first-contentful-paint')) {
        observer.disconnect();
        setTimeout(begin, 0);
      }
    }).observe({ type: 'paint', buffered: true });
  } catch (e) {
    requestAnimationFrame(() => setTimeout(begin, 0));
  }
  setTimeout(begin, 300);

  window.addEventListener('error', (event) => {
    // Only the page's own scripts (the module's runs from a blob: address): not an extension's.
    if (!event.filename || !event.filename.replace(/^blob:/, '').startsWith(location.origin + '/')) return;
    fail(event.message || 'an error');
  });
  canvas.addEventListener('webglcontextlost', (event) => {
    event.preventDefault();
    fail('the graphics context was lost');
  }, false);
  // No long-press menu and no double-tap zoom on the game.
  document.addEventListener('contextmenu', (event) => event.preventDefault());
  document.addEventListener('dblclick', (event) => event.preventDefault());
  document.addEventListener('gesturestart', (event) => event.preventDefault());

  if (!('WebAssembly' in window)) fail('this browser has no WebAssembly');

  // --- once the game runs -------------------------------------------------------------------
  // The sounds come in a package of their own, fetched once the first frame is on screen: no
  // browser plays a sound before the player's first touch, so the first frame need not wait for
  // them. Unpacked into the module's files (web/tools/pack-folder.mjs wrote the package), then
  // the game is told; until then it plays silent.
  function fetchSounds() {
    if (!FILES['skyfist-sounds.data']) return Promise.resolve();
    return fetched('skyfist-sounds.data')
      .then((response) => {
        if (!response.ok) throw new Error('the server answered ' + response.status + ' for ' + response.url);
        return response.arrayBuffer();
      })
      .then((buffer) => {
        unpack(buffer);
        const M = window.Module;
        if (M.skyfistSoundsArrived) M.skyfistSoundsArrived();
        window.skyfist.soundsIn = true;
      })
      .catch((err) => console.warn('the sounds did not come (' + err.message + '); the game plays silent'));
  }

  function afterStart() {
    const sounds = fetchSounds();
    // Offline play: the worker keeps the files this visit fetched. It registers only now, once
    // they are all here (the sounds too), so it never downloads them a second time. Service
    // workers run on https and on localhost only; elsewhere the game still plays, online.
    if ('serviceWorker' in navigator && window.isSecureContext) {
      sounds
        .then(() => Promise.all(keeping))
        .then(() => navigator.serviceWorker.register('sw.js'))
        .catch((err) => console.warn('offline cache not available: ' + err.message));
    }
    // Saved progress should outlive the browser's clean-ups: ask once, on the first touch (some
    // browsers ask the player, and only in answer to a gesture).
    if (navigator.storage && navigator.storage.persist) {
      const ask = () => {
        window.removeEventListener('pointerup', ask, true);
        navigator.storage.persisted()
          .then((already) => already || navigator.storage.persist())
          .catch(() => {});
      };
      window.addEventListener('pointerup', ask, true);
    }
  }
})();
