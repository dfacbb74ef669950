#!/usr/bin/env node
// The page's start-up on the main thread, as the web audit sees it: headless chromium on an
// emulated phone with a 4x slower CPU, a trace from navigation until a while after the first
// frame. Prints every task of the page's main thread over 50 ms (with what ran in it, from a
// sampling profile) and the blocking time they add up to; writes the trace and the profile.
//
//   node web/tools/startup-trace.mjs [page folder] [output folder] [--seconds S]
import { mkdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';

import { PHONE, launchBrowser } from '../../tests/web/harness.mjs';
import { startServer } from './serve.mjs';

const args = process.argv.slice(2);
const secIndex = args.indexOf('--seconds');
const seconds = secIndex >= 0 ? Number(args.splice(secIndex, 2)[1]) : 3;
const [pageDir = 'build/web', outDir = 'build/audit'] = args;
mkdirSync(outDir, { recursive: true });

const server = await startServer({ root: pageDir, host: '127.0.0.1', port: 0 });
const browser = await launchBrowser();
try {
  const context = await browser.newContext({ ...PHONE, deviceScaleFactor: 2 });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  await browser.startTracing(page, { categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.execute', 'blink.user_timing'] });
  await cdp.send('Profiler.start');
  await page.goto(server.url, { waitUntil: 'commit' });
  const firstFrame = await page.evaluate(() => window.skyfist.firstFrame);
  await page.waitForTimeout(seconds * 1000);
  const { profile } = await cdp.send('Profiler.stop');
  const trace = JSON.parse((await browser.stopTracing()).toString('utf8'));
  writeFileSync(join(outDir, 'startup.trace.json'), JSON.stringify(trace));
  writeFileSync(join(outDir, 'startup.cpuprofile'), JSON.stringify(profile));

  // The renderer's main thread: the one with the page's script running on it.
  const events = trace.traceEvents;
  const mainTid = events.find((e) => e.name === 'TracingStartedInBrowser') && (() => {
    const counts = new Map();
    for (const e of events) if (e.name === 'FunctionCall' || e.name === 'EvaluateScript') counts.set(`${e.pid}:${e.tid}`, (counts.get(`${e.pid}:${e.tid}`) || 0) + 1);
    return [...counts.entries()].sort((a, b) => b[1] - a[1])[0][0];
  })();
  const nav = events.find((e) => e.name === 'navigationStart' || e.name === 'markAsMainFrame')?.ts ?? events[0].ts;
  const tasks = events.filter((e) => e.name === 'RunTask' && e.ph === 'X' && `${e.pid}:${e.tid}` === mainTid && e.dur > 50e3);

  // Self time of the profile's functions within a span of time (microseconds, the profile's clock).
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const times = [];
  let t = profile.startTime;
  for (let i = 0; i < profile.samples.length; i++) {
    t += profile.timeDeltas[i];
    times.push(t);
  }
  function inside(from, to) {
    const self = new Map(), total = new Map();
    let count = 0;
    for (let i = 0; i < profile.samples.length; i++) {
      if (times[i] < from || times[i] > to) continue;
      const n = byId.get(profile.samples[i]);
      const name = n.callFrame.functionName || `(${n.callFrame.url.split('/').pop() || 'anonymous'})`;
      if (name === '(idle)' || name === '(program)') continue;
      count++;
      self.set(name, (self.get(name) || 0) + 1);
      const seen = new Set();
      for (let id = n.id; id !== undefined; id = parent.get(id)) {
        const f = byId.get(id).callFrame.functionName;
        if (f && !seen.has(f)) {
          seen.add(f);
          total.set(f, (total.get(f) || 0) + 1);
        }
      }
    }
    return { count, self, total };
  }
  const top = (m, count, k) => [...m.entries()].sort((a, b) => b[1] - a[1]).slice(0, k).map(([f, c]) => `${(100 * c / count).toFixed(0)}% ${f}`);

  let blocking = 0;
  console.log(`start-up trace: first frame ${firstFrame.toFixed(0)} ms after navigation (4x slower CPU, loopback)`);
  for (const task of tasks) {
    blocking += task.dur / 1e3 - 50;
    // The trace's and the profile's clocks are the same monotonic clock in microseconds.
    const { count, self, total } = inside(task.ts, task.ts + task.dur);
    console.log(`  task at ${((task.ts - nav) / 1e3).toFixed(0)} ms: ${(task.dur / 1e3).toFixed(0)} ms (${count} samples)`);
    if (count) {
      console.log(`    inclusive: ${top(total, count, 14).join(', ')}`);
      console.log(`    self:      ${top(self, count, 8).join(', ')}`);
    }
  }
  console.log(`  ${tasks.length} tasks over 50 ms, blocking ${blocking.toFixed(0)} ms (4x slower CPU, measured, not simulated)`);
  console.log(`  trace: ${resolve(outDir, 'startup.trace.json')}, profile: ${resolve(outDir, 'startup.cpuprofile')}`);
} finally {
  await browser.close();
  await server.close();
}
