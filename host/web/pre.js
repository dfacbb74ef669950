// Runs before the module starts: the saved-data folder lives in the browser's storage. Its files
// are read in before main() runs; the host writes them back after each save.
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
  FS.syncfs(true, function (err) {
    if (err) console.warn('skyfist: the saved progress could not be read from the browser storage: ' + err);
    removeRunDependency('skyfist-data');
  });
});
