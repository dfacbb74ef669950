// Programs linked for node see the process's environment, as the desktop executables do (HOME and
// XDG_DATA_HOME choose the data folder, SKYFIST_* variables the settings); emscripten would start
// them with a fixed environment of its own.
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  for (var name in process.env) ENV[name] = process.env[name];
}]);
