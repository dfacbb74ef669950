// The page's side of the game: hands the canvas to the module, routes its output to the console,
// shows loading and fatal errors, registers the offline cache and offers window.skyfist for tests
// and bug reports.
'use strict';

(function () {
  const status = document.getElementById('status');
  const canvas = document.getElementById('canvas');
  const started = performance.now();

  function show(text, isError) {
    status.textContent = text;
    status.hidden = !text;
    status.classList.toggle('error', !!isError);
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
  };

  window.Module = {
    canvas,
    // The module's stdout: the event lines of the run, one console line each.
    print(line) { console.log(line); },
    // Its stderr: the engine log. Errors stay errors; the rest is a warning or information.
    printErr(line) {
      if (/^\[(error|fatal)\]/i.test(line)) console.error(line);
      else if (/^\[warning\]/i.test(line)) console.warn(line);
      else console.info(line);
    },
    setStatus(text) {
      // "Downloading data... (n/m)" while the assets come; nothing once running.
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) show('Loading… ' + Math.round((100 * Number(m[1])) / Math.max(1, Number(m[2]))) + '%');
      else if (text) show('Loading…');
    },
    // Called by the game after its first frame is on screen.
    skyfistFirstFrame() {
      show(window.Module.skyfistNotice || '');  // a second tab says that its progress is not kept
      window.skyfist.startupMs = performance.now() - started;
      firstFrameResolve(performance.now());
    },
    onAbort(what) {
      show('Skyfist stopped: ' + what + '. Reload the page to play again.', true);
    },
  };

  window.addEventListener('error', (event) => {
    if (!event.filename || !/skyfist\.js|main\.js/.test(event.filename)) return;
    show('Skyfist stopped: ' + (event.message || 'an error') + '. Reload the page to play again.', true);
  });
  canvas.addEventListener('webglcontextlost', (event) => {
    event.preventDefault();
    show('The graphics context was lost. Reload the page to play again.', true);
  }, false);
  // No long-press menu and no double-tap zoom on the game.
  document.addEventListener('contextmenu', (event) => event.preventDefault());
  document.addEventListener('dblclick', (event) => event.preventDefault());
  document.addEventListener('gesturestart', (event) => event.preventDefault());

  if (!('WebAssembly' in window)) show('Skyfist needs a browser with WebAssembly and WebGL 2.', true);

  // Offline play: the worker keeps the game's files after the first visit. Service workers run
  // on https and on localhost only; elsewhere the game still plays, online.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((err) => console.warn('offline cache not available: ' + err.message));
    });
  }
})();
