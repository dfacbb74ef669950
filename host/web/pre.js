// Runs before the module starts: the saved-data folder lives in the browser's storage. Its files
// are read in before main() runs; the host writes them back after each save.
//
// Two tabs of the game share that storage, and each would write back what it read at its start
// over the other's progress. So the first tab holds a lock (a Web Lock, let go when the tab
// closes) for as long as it is open; a tab that finds it held reads the saved progress but never
// writes it back, and says so. Where the browser has no Web Locks (plain http from another
// device), each tab plays as the first.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var dir = '/data';
  FS.mkdir(dir);
  try {
    FS.mount(IDBFS, {}, dir);
  } catch (e) {
    console.warn('skyfist: no browser storage, progress lasts until the page closes: ' + e.message);
    return;
  }
  addRunDependency('skyfist-data');
  var readIn = function (owner) {
    Module.skyfistStoreOwner = owner;
    if (!owner) {
      Module.skyfistNotice = 'Skyfist is open in another tab: progress made here is not kept.';
      console.warn('skyfist: the game is open in another tab, which keeps the saved progress; this tab plays on a copy of it that is not kept');
    }
    FS.syncfs(true, function (err) {
      if (err) console.warn('skyfist: the saved progress could not be read from the browser storage: ' + err);
      removeRunDependency('skyfist-data');
    });
  };
  if (typeof navigator === 'undefined' || !(navigator.locks && navigator.locks.request)) {
    readIn(true);
    return;
  }
  // Waited for a moment, not at once: on a reload the page before may still hold it.
  var giveUp = typeof AbortController === 'function' ? new AbortController() : null;
  var timer = giveUp ? setTimeout(function () { giveUp.abort(); }, 1500) : 0;
  navigator.locks.request('skyfist-saved-data', giveUp ? { signal: giveUp.signal } : { ifAvailable: true }, function (lock) {
    clearTimeout(timer);
    readIn(!!lock);
    if (lock) return new Promise(function () {});  // held until the tab closes
  }).catch(function (e) {
    clearTimeout(timer);
    readIn(!(e && e.name === 'AbortError'));
  });
});
