// Loads the built page many times in one engine (WebKitGTK by default) with the careful
// autoplayer over several levels and counts the runs that stop with an error: where (at the start
// or in which level, at which frame) and how far the module's memory had grown. For the rare
// "Out of bounds memory access" in WebKitGTK: a rate to compare builds and browser settings by.
//
//   node tests/web/soak.mjs [--runs 20] [--engine webkit] [--levels 5] [--speed 25] [--seed 7]
//                           [--query "&x=y"] [--log FILE]
//
// SKYFIST_WEB_DIR picks the page (build/web by default; the page with every load and store
// checked, scripts/web-checked.sh, stops far more often); environment variables set here reach
// the browser (WebKit's JSC_* options, for instance: JSC_useOMGJIT=false). One line per run, then
// the totals; --log appends the runs (JSON) to FILE too. Not part of the test suite: a load of
// five levels takes about 6 s in WebKitGTK.
import { appendFileSync } from 'node:fs';
import { parseArgs } from 'node:util';

import { launch } from './browsers.mjs';
import { servePage } from './harness.mjs';

const { values: args } = parseArgs({
  options: {
    runs: { type: 'string', default: '20' },
    engine: { type: 'string', default: 'webkit' },
    levels: { type: 'string', default: '5' },
    speed: { type: 'string', default: '25' },
    seed: { type: 'string', default: '7' },
    query: { type: 'string', default: '' },
    log: { type: 'string' },
    timeout: { type: 'string', default: '600' },
  },
});
const SIZE = args.engine === 'webkit' ? { width: 450, height: 800 } : { width: 180, height: 320 };

// What the page shows now: its errors, where the run is, how big the module's memory is.
const look = () => ({
  errors: window.skyfist ? window.skyfist.errors.slice() : [],
  started: !!(window.skyfist && window.skyfist.startupMs !== null),
  summary: window.skyfist ? window.skyfist.summary() : null,
  memory: window.Module && window.Module.HEAP8 ? window.Module.HEAP8.buffer.byteLength : 0,
  // The heap's top, where the module exports sbrk (the checked build does).
  heapTop: window.Module && typeof window.Module._sbrk === 'function' ? window.Module._sbrk(0) >>> 0 : 0,
});

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const MB = (bytes) => Math.round(bytes / 1048576);

async function oneRun(browser, url) {
  const began = Date.now();
  const page = await browser.open(url, SIZE);
  const run = { outcome: 'timeout', where: null, level: null, frames: null, memoryFirst: 0, memoryLast: 0, heapTop: 0, error: null };
  try {
    for (;;) {
      let s;
      try {
        s = await page.evaluate(look);
      } catch (err) {
        s = null;  // between documents, or the page is gone
        if (Date.now() - began > 30000 && /no such window|session/i.test(err.message)) {
          run.outcome = 'lost';
          run.error = err.message;
          break;
        }
      }
      if (s) {
        if (s.memory && !run.memoryFirst) run.memoryFirst = s.memory;
        if (s.memory) run.memoryLast = s.memory;
        if (s.heapTop > (run.heapTop || 0)) run.heapTop = s.heapTop;
        const lastFrames = run.frames;
        if (s.summary) {
          run.level = s.summary.level;
          run.frames = s.summary.frames;
        }
        if (s.errors.length) {
          run.outcome = 'error';
          run.error = s.errors[0];
          run.errors = s.errors.slice(0, 40);
          run.where = s.started ? 'mid-level' : 'start-up';
          break;
        }
        // "won" holds from a level's win until the next level starts: the run is over once every
        // level is won (and the count-up after the last has ended), or at a fail.
        const done = s.summary && (s.summary.result === 'failed' ||
          (s.summary.levels_won >= Number(args.levels) && s.summary.frames === lastFrames));
        if (done) {
          run.outcome = s.summary.result;
          run.where = 'end';
          run.stateHash = s.summary.state_hash;
          break;
        }
      }
      if (Date.now() - began > Number(args.timeout) * 1000) break;
      await sleep(500);
    }
  } finally {
    await page.close();
  }
  run.seconds = Math.round((Date.now() - began) / 1000);
  return run;
}

const server = await servePage();
const browser = await launch(args.engine);
const url = `${server.url}?autoplay=careful&level=0&levels=${args.levels}&seed=${args.seed}&speed=${args.speed}${args.query}`;
console.log(`# ${browser.version}; ${url}; ${args.runs} runs`);
// Stopped early: the browser, its driver and the virtual X server go too.
for (const signal of ['SIGINT', 'SIGTERM'])
  process.once(signal, () => {
    setTimeout(() => process.exit(130), 10000).unref();  // a driver that does not answer
    browser.close().finally(() => process.exit(130));
  });
const totals = {};
try {
  for (let i = 1; i <= Number(args.runs); i++) {
    let run;
    try {
      run = await oneRun(browser, url);
    } catch (err) {
      run = { outcome: 'driver', error: err.message.slice(0, 200) };
    }
    totals[run.outcome] = (totals[run.outcome] || 0) + 1;
    console.log(`${i}\t${run.outcome}\t${run.where ?? ''}\tlevel ${run.level}\tframe ${run.frames}\t` +
      `memory ${MB(run.memoryFirst)}->${MB(run.memoryLast)} MB${run.heapTop ? ` (heap top ${(run.heapTop / 1048576).toFixed(1)} MB)` : ''}\t${run.seconds}s${run.stateHash ? `\t${run.stateHash}` : ''}${run.error ? `\t${run.error.slice(0, 160)}` : ''}`);
    if (args.log) appendFileSync(args.log, JSON.stringify({ run: i, url, ...run }) + '\n');
  }
} finally {
  await browser.close();
  await server.close();
}
console.log(`# totals: ${JSON.stringify(totals)}`);
