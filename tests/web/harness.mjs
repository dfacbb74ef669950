// What the browser tests and the web benchmark share: the built page served on the loopback,
// Debian's chromium driven by playwright-core, a phone's screen, and a look at the pixels.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

import { startServer } from '../../web/tools/serve.mjs';
import { decodePng } from './png.mjs';

export const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const WEB_DIR = process.env.SKYFIST_WEB_DIR || join(ROOT, 'build/web');

// The system's chromium (SKYFIST_CHROMIUM overrides); Playwright's own browsers are not used.
export function chromiumPath() {
  if (process.env.SKYFIST_CHROMIUM) return process.env.SKYFIST_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // try the next name
    }
  }
  throw new Error('no chromium on PATH: install Debian\'s chromium package, or set SKYFIST_CHROMIUM');
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: chromiumPath(),
    args: [
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
    ],
  });
}

/// The page's files served on 127.0.0.1 at a free port.
export async function servePage() {
  if (!existsSync(join(WEB_DIR, 'index.html'))) throw new Error(`${WEB_DIR}/index.html is missing: run \`make web\` first`);
  return startServer({ root: WEB_DIR, host: '127.0.0.1', port: 0 });
}

/// A phone: 390 x 844 CSS pixels, three device pixels each, touch, a mobile browser.
export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

/// Opens `url` in a new page of `context`, collecting console errors and failed requests, and
/// waits for the game's first frame.
export async function openGame(context, url, { timeout = 60000 } = {}) {
  const page = await context.newPage();
  const problems = [];
  const lines = [];
  page.on('console', (m) => {
    lines.push(m.text());
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()} (${r.failure()?.errorText})`));
  page.on('response', (r) => {
    if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`);
  });
  await page.goto(url);
  await waitForFirstFrame(page, timeout);
  return { page, problems, lines };
}

export async function waitForFirstFrame(page, timeout = 60000) {
  await page.waitForFunction(() => window.skyfist && window.skyfist.startupMs !== null && window.skyfist.summary() !== null, null, { timeout, polling: 100 });
}

export const summary = (page) => page.evaluate(() => window.skyfist.summary());

/// Waits until the browser's storage has every save (no sync running or waiting).
export async function waitForStorage(page) {
  await page.waitForFunction(() => window.Module && window.Module.skyfistStorageIdle && window.Module.skyfistStorageIdle(), null, { timeout: 10000, polling: 50 });
}

// --- pixels ---------------------------------------------------------------------------------

export const isRed = (r, g, b) => r > 140 && g < 90 && b < 90 && r - g > 80;
export const isBlue = (r, g, b) => b > 140 && r < 90 && g < 120 && b - r > 80;

/// The screenshot's pixels: { width, height, rgba }.
export async function pixels(page) {
  return decodePng(await page.screenshot({ type: 'png' }));
}

export function count(image, test) {
  let n = 0;
  for (let i = 0; i < image.width * image.height; i++) if (test(image.rgba[i * 4], image.rgba[i * 4 + 1], image.rgba[i * 4 + 2])) n++;
  return n;
}

/// The connected areas of pixels passing `test` (4-neighbours), largest first:
/// [{ size, x, y }] with x, y the area's centre in screenshot pixels.
export function blobs(image, test) {
  const { width, height, rgba } = image;
  const seen = new Uint8Array(width * height);
  const out = [];
  const stack = [];
  for (let start = 0; start < width * height; start++) {
    if (seen[start] || !test(rgba[start * 4], rgba[start * 4 + 1], rgba[start * 4 + 2])) continue;
    let size = 0, sx = 0, sy = 0;
    seen[start] = 1;
    stack.push(start);
    while (stack.length) {
      const i = stack.pop();
      const x = i % width, y = (i - x) / width;
      size++;
      sx += x;
      sy += y;
      for (const j of [x > 0 ? i - 1 : -1, x < width - 1 ? i + 1 : -1, y > 0 ? i - width : -1, y < height - 1 ? i + width : -1]) {
        if (j < 0 || seen[j] || !test(rgba[j * 4], rgba[j * 4 + 1], rgba[j * 4 + 2])) continue;
        seen[j] = 1;
        stack.push(j);
      }
    }
    out.push({ size, x: sx / size, y: sy / size });
  }
  return out.sort((a, b) => b.size - a.size);
}

/// The desktop's headless run of the same level and seed, as its --json summary.
export function desktopRun(level, seed) {
  const exe = process.env.SKYFIST_DESKTOP || join(ROOT, 'build/dev/app/skyfist');
  if (!existsSync(exe)) throw new Error(`${exe} is missing: build the desktop game first (make build)`);
  const out = execFileSync(exe, ['--headless', '--autoplay=careful', '--level', String(level), '--seed', String(seed), '--json'],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  return JSON.parse(out.trim().split('\n').pop());
}
