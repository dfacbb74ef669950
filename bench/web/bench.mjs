#!/usr/bin/env node
// The phone page's figures in headless chromium on this machine (software GL), at 390 x 844 CSS
// pixels and a device pixel ratio of 2:
//   - frame time: the work of each browser frame (game frame + drawing handed to WebGL), and the
//     interval between animation frames, median and p99 over a stretch of autoplayed play;
//   - navigation to the first drawn frame;
//   - the bytes a first visit downloads, compressed as the server sends them.
// Goals: median frame <= 16.7 ms, first frame <= 3 s, first visit <= 4 MB.
//
//   node bench/web/bench.mjs [--frames N]      (make bench-web)
import { PHONE, launchBrowser, servePage } from '../../tests/web/harness.mjs';

const args = process.argv.slice(2);
const framesIndex = args.indexOf('--frames');
const FRAMES = framesIndex >= 0 ? Number(args[framesIndex + 1]) : 600;

const percentile = (values, p) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length ? v[Math.min(v.length - 1, Math.round(p * (v.length - 1)))] : NaN;
};

const server = await servePage();
const browser = await launchBrowser();
try {
  const context = await browser.newContext({ ...PHONE, deviceScaleFactor: 2 });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  let bytes = 0, requests = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; requests++; });

  // A first visit: no cache, no worker yet.
  await page.goto(`${server.url}?autoplay=careful&level=0`);
  const firstFrameMs = await page.evaluate(() => window.skyfist.firstFrame);
  // The worker fetches the files again for its cache: a visit's own downloads are counted before.
  const visitBytes = bytes, visitRequests = requests;

  await page.evaluate(() => {
    window.__intervals = [];
    let last = 0;
    const tick = (t) => {
      if (last) window.__intervals.push(t - last);
      last = t;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  const start = await page.evaluate(() => (window.Module.skyfistFrameMs || []).length);
  await page.waitForFunction((n) => (window.Module.skyfistFrameMs || []).length >= n, start + FRAMES, { timeout: FRAMES * 1000, polling: 250 });
  const { work, intervals, drawable } = await page.evaluate((from) => ({
    work: window.Module.skyfistFrameMs.slice(from),
    intervals: window.__intervals.slice(1),
    drawable: [document.getElementById('canvas').width, document.getElementById('canvas').height],
  }), start);

  const mb = (n) => (n / 1e6).toFixed(2);
  console.log(`web bench: ${FRAMES} frames of the careful autoplayer at 390x844 CSS px, DPR 2 (drawable ${drawable[0]}x${drawable[1]}), headless chromium ${browser.version()}, SwiftShader`);
  console.log(`web bench: frame work median ${percentile(work, 0.5).toFixed(2)} ms, p99 ${percentile(work, 0.99).toFixed(2)} ms (goal: median <= 16.7 ms)`);
  console.log(`web bench: animation frame interval median ${percentile(intervals, 0.5).toFixed(2)} ms, p99 ${percentile(intervals, 0.99).toFixed(2)} ms`);
  console.log(`web bench: navigation to first frame ${firstFrameMs.toFixed(0)} ms (goal: <= 3000 ms)`);
  console.log(`web bench: first visit downloads ${mb(visitBytes)} MB compressed in ${visitRequests} requests (goal: <= 4 MB)`);
} finally {
  await browser.close();
  await server.close();
}
