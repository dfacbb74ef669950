#!/usr/bin/env node
// The phone page's figures in headless chromium on this machine (software GL), at 390 x 844 CSS
// pixels and a device pixel ratio of 2:
//   - frame time: the work of each browser frame (game frame + drawing handed to WebGL), and the
//     interval between animation frames, median and p99 over a stretch of autoplayed play;
//   - navigation to the first drawn frame, on the loopback and on a slow phone: chromium's
//     emulation of a 1.6 Mbit/s link with 150 ms round trips and a 4x slower CPU (median of 3
//     first visits);
//   - the bytes a first visit downloads, compressed as the server sends them.
// Goals: median frame <= 16.7 ms, first frame <= 3.5 s on the slow phone, first visit <= 700 KB
// (1.0 MB with the characters' art).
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
  let bytes = 0, requests = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; requests++; });

  // A first visit: a fresh context has no cache and no worker yet. Counted until the worker is
  // in charge (it fetches only what the page did not).
  await page.goto(`${server.url}?autoplay=careful&level=0`);
  const firstFrameMs = await page.evaluate(() => window.skyfist.firstFrame);
  await page.evaluate(() => navigator.serviceWorker.ready);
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

  // First visits on a slow phone, each in a fresh context, with the page above closed: its game
  // would go on drawing and share the browser's GPU process with them.
  await context.close();
  const slow = [];
  for (let i = 0; i < 3; i++) {
    const c = await browser.newContext({ ...PHONE, deviceScaleFactor: 2 });
    const p = await c.newPage();
    const s = await c.newCDPSession(p);
    await s.send('Network.enable');
    await s.send('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 });
    await s.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await p.goto(server.url, { waitUntil: 'commit' });
    slow.push(await p.evaluate(() => window.skyfist.firstFrame));
    await c.close();
  }

  const kb = (n) => (n / 1e3).toFixed(0);
  console.log(`web bench: ${FRAMES} frames of the careful autoplayer at 390x844 CSS px, DPR 2 (drawable ${drawable[0]}x${drawable[1]}), headless chromium ${browser.version()}, SwiftShader`);
  console.log(`web bench: frame work median ${percentile(work, 0.5).toFixed(2)} ms, p99 ${percentile(work, 0.99).toFixed(2)} ms (goal: median <= 16.7 ms)`);
  console.log(`web bench: animation frame interval median ${percentile(intervals, 0.5).toFixed(2)} ms, p99 ${percentile(intervals, 0.99).toFixed(2)} ms`);
  console.log(`web bench: navigation to first frame ${firstFrameMs.toFixed(0)} ms on the loopback`);
  console.log(`web bench: navigation to first frame on a slow phone (1.6 Mbit/s, 150 ms, 4x CPU) ${percentile(slow, 0.5).toFixed(0)} ms, runs ${slow.map((t) => t.toFixed(0)).join(' / ')} ms (goal: <= 3500 ms)`);
  console.log(`web bench: first visit downloads ${kb(visitBytes)} KB compressed in ${visitRequests} requests (goal: <= 700 KB, 1000 KB with the art)`);
} finally {
  await browser.close();
  await server.close();
}
