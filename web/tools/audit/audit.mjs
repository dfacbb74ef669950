#!/usr/bin/env node
// The web audit of the built page: npm's lighthouse (pinned by package-lock.json) against
// Debian's chromium, mobile profile (a mid-range phone on a slow 4G link: 150 ms round trips,
// 1.6 Mbit/s, 4x slower CPU, simulated). 12.2.3 gives the scores; 11.7.1, the last version with
// them, runs the installable-app checks. Writes the reports into <report folder> and prints the
// scores against the goals; fails when a goal is missed.
//
//   node web/tools/audit/audit.mjs <page folder> <report folder>      (make audit-web)
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { startServer } from '../serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const [pageDir = 'build/web', reportDir = 'build/audit'] = process.argv.slice(2);
if (!existsSync(join(pageDir, 'index.html'))) {
  console.error(`audit.mjs: ${pageDir}/index.html is missing: run \`make web\` first`);
  process.exit(1);
}
mkdirSync(reportDir, { recursive: true });

function chromium() {
  if (process.env.CHROME_PATH) return process.env.CHROME_PATH;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // the next name
    }
  }
  console.error('audit.mjs: no chromium on PATH: install Debian\'s chromium (scripts/deps.sh), or set CHROME_PATH');
  process.exit(1);
}

// WebGL 2 in a headless browser comes from SwiftShader.
const chromeFlags = ['--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
  '--disable-background-networking', '--disable-component-update', '--no-first-run'].join(' ');

// Runs one lighthouse as a child process (asynchronously: the page's server lives in this one).
async function run(pkg, url, name, extra) {
  const cli = join(here, 'node_modules', pkg, 'cli', 'index.js');
  if (!existsSync(cli)) {
    console.error(`audit.mjs: ${cli} is missing: run \`npm ci\` in ${here} (make audit-web does)`);
    process.exit(1);
  }
  const base = resolve(reportDir, name);
  const child = spawn(process.execPath, [cli, url, '--quiet', `--chrome-flags=${chromeFlags}`, '--output=json', '--output=html',
    `--output-path=${base}`, ...extra], { stdio: ['ignore', 'inherit', 'inherit'], env: { ...process.env, CHROME_PATH: chromium() } });
  const [code, signal] = await new Promise((done) => child.once('exit', (c, s) => done([c, s])));
  if (code !== 0) {
    console.error(`audit.mjs: lighthouse (${pkg}) failed with ${code ?? signal}`);
    process.exit(1);
  }
  return JSON.parse(readFileSync(`${base}.report.json`, 'utf8'));
}

const server = await startServer({ root: pageDir, host: '127.0.0.1', port: 0 });
let scores, installable;
try {
  scores = await run('lighthouse', server.url, 'lighthouse', ['--only-categories=performance,accessibility,best-practices,seo']);
  installable = await run('lighthouse-installable', server.url, 'installable', ['--only-categories=pwa']);
} finally {
  await server.close();
}

const score = (report, category) => Math.round(100 * (report.categories[category]?.score ?? 0));
const misses = [];
const line = (label, value, goal) => {
  const ok = goal === undefined || value >= goal;
  if (!ok) misses.push(label);
  console.log(`  ${label.padEnd(22)} ${String(value).padStart(3)}${goal === undefined ? '' : `   (goal ${goal})${ok ? '' : '  MISSED'}`}`);
};
console.log(`web audit: lighthouse ${scores.lighthouseVersion}, ${scores.environment.hostUserAgent.match(/Chrome\/[\d.]+/)?.[0] ?? ''}, mobile, simulated throttling`);
line('performance', score(scores, 'performance'), 90);
line('accessibility', score(scores, 'accessibility'));
line('best practices', score(scores, 'best-practices'), 100);
line('SEO', score(scores, 'seo'));
const metric = (id) => scores.audits[id]?.displayValue ?? '?';
console.log(`  metrics: first contentful paint ${metric('first-contentful-paint')}, largest contentful paint ${metric('largest-contentful-paint')}, ` +
  `speed index ${metric('speed-index')}, total blocking time ${metric('total-blocking-time')}, layout shift ${metric('cumulative-layout-shift')}, ` +
  `time to interactive ${metric('interactive')}, max potential input delay ${metric('max-potential-fid')}`);
console.log(`installable-app checks: lighthouse ${installable.lighthouseVersion}`);
const pwa = installable.categories.pwa;
for (const ref of pwa.auditRefs.filter((r) => r.weight > 0)) {
  const a = installable.audits[ref.id];
  const ok = a.score === 1;
  if (!ok) misses.push(ref.id);
  console.log(`  ${ok ? 'pass' : 'FAIL'} ${ref.id}: ${a.title}`);
}
console.log(`reports: ${resolve(reportDir)}/lighthouse.report.html, installable.report.html`);
if (misses.length) {
  console.error(`web audit: goals missed: ${misses.join(', ')}`);
  process.exit(1);
}
