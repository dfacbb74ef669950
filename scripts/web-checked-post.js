// The checked page's (scripts/web-checked.sh) memory faults, with the WebAssembly stack in the
// message: a WebDriver session reads the page's error list, not its console. Declared after the
// runtime's own functions of these names, so these are the ones the module calls.
function segfault() {
  abort('segmentation fault: ' + new Error().stack.replace(/\n/g, ' | '));
}
function alignfault() {
  abort('alignment fault: ' + new Error().stack.replace(/\n/g, ' | '));
}
