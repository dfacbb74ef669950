// The three browser engines the page is tested in, behind one small page interface:
//   chromium    Debian's chromium through playwright-core (phone emulation with touch, headless)
//   firefox     Debian's firefox-esr through puppeteer-core over WebDriver BiDi, under a virtual X
//               server (its WebGL 2 is off when headless or when it thinks the GPU is unfit)
//   webkit      Debian's WebKitGTK MiniBrowser through WebKitWebDriver (plain WebDriver over HTTP),
//               under a virtual X server; the engine of every iPhone browser
//
//   const browser = await launch('firefox');
//   const page = await browser.open(url, { width: 180, height: 320 });
//   await page.waitFor(() => window.skyfist.summary() !== null);
//   page.problems   console errors and uncaught errors seen so far
//   await browser.close();
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { chromiumPath } from './harness.mjs';

export const ENGINES = ['chromium', 'firefox', 'webkit'];

/// The engines to test: SKYFIST_BROWSERS ("chromium firefox webkit"), all three by default.
export function enginesToTest() {
  const list = (process.env.SKYFIST_BROWSERS || ENGINES.join(' ')).split(/[\s,]+/).filter(Boolean);
  for (const name of list) if (!ENGINES.includes(name)) throw new Error(`SKYFIST_BROWSERS names "${name}"; known: ${ENGINES.join(', ')}`);
  return list;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function onPath(name) {
  try {
    return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
  } catch {
    return null;
  }
}

// --- a virtual X server ---------------------------------------------------------------------

/// Starts Xvfb on a free display number (it picks one and writes it to us); { display, stop }.
export async function startXvfb() {
  const xvfb = onPath('Xvfb');
  if (!xvfb) throw new Error('Xvfb is missing: install Debian\'s xvfb (scripts/deps.sh)');
  const child = spawn(xvfb, ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  // A test process that dies leaves no display behind.
  const reap = () => child.kill('SIGTERM');
  process.once('exit', reap);
  const display = await new Promise((resolve, reject) => {
    let text = '';
    child.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) resolve(`:${text.trim()}`);
    });
    child.once('exit', (code) => reject(new Error(`Xvfb stopped (${code}): ${stderr.trim()}`)));
    setTimeout(() => reject(new Error(`Xvfb gave no display in 20 s: ${stderr.trim()}`)), 20000);
  });
  return {
    display,
    stop: () => new Promise((resolve) => {
      process.removeListener('exit', reap);
      if (child.exitCode !== null) return resolve();
      child.once('exit', resolve);
      child.kill('SIGTERM');
    }),
  };
}

// --- the page interface -----------------------------------------------------------------------
// open(url, { width, height, touch }) -> page with
//   evaluate(fn, arg), waitFor(fn, arg, { timeout }), goto(url), reload(), screenshot() (PNG),
//   tap(x, y) (CSS pixels; a finger where the driver has one, else the mouse), close(),
//   problems (array), scale (device pixels per CSS pixel of the screenshot), touch (bool).

async function waitForFunction(evaluate, fn, arg, { timeout = 60000, polling = 100 } = {}) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await evaluate(fn, arg);
      if (last) return last;
    } catch (err) {
      // The page may be between documents (a reload); try again.
      last = err;
    }
    if (Date.now() > deadline) {
      // What the page was doing, for the report.
      const state = await evaluate(() => ({
        visibility: document.visibilityState,
        startupMs: window.skyfist ? window.skyfist.startupMs : 'no window.skyfist',
        errors: window.skyfist ? window.skyfist.errors : [],
        summary: window.skyfist ? window.skyfist.summary() : null,
      })).catch((err) => `unknown: ${err.message}`);
      throw new Error(`timed out after ${timeout} ms waiting for ${fn.toString().slice(0, 120)}${last instanceof Error ? ` (${last.message})` : ''}; ` +
        `the page: ${JSON.stringify(state)}`);
    }
    await sleep(polling);
  }
}

// chromium: playwright-core ------------------------------------------------------------------

async function launchChromium() {
  const { chromium } = await import('playwright-core');
  const browser = await chromium.launch({
    executablePath: chromiumPath(),
    args: [
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
    ],
  });
  return {
    name: 'chromium',
    version: browser.version(),
    async open(url, { width, height, touch = false, scale = 1 }) {
      const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: scale, hasTouch: touch, isMobile: touch });
      const page = await context.newPage();
      const problems = [];
      page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
      page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
      await page.goto(url);
      const evaluate = (fn, arg) => page.evaluate(fn, arg);
      return {
        problems, scale, touch,
        evaluate,
        waitFor: (fn, arg, options) => waitForFunction(evaluate, fn, arg, options),
        goto: (to) => page.goto(to).then(() => {}),
        reload: () => page.reload().then(() => {}),
        screenshot: () => page.screenshot({ type: 'png' }),
        tap: (x, y) => (touch ? page.touchscreen.tap(x, y) : page.mouse.click(x, y)),
        close: () => context.close(),
      };
    },
    close: () => browser.close(),
  };
}

// firefox: puppeteer-core over WebDriver BiDi -------------------------------------------------

async function launchFirefox() {
  const executable = process.env.SKYFIST_FIREFOX || onPath('firefox-esr') || onPath('firefox');
  if (!executable) throw new Error('no firefox-esr on PATH: install Debian\'s firefox-esr (scripts/deps.sh), or set SKYFIST_FIREFOX');
  const puppeteer = (await import('puppeteer-core')).default;
  const x = await startXvfb();
  let browser;
  try {
    browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: executable,
      headless: false,
      env: { ...process.env, DISPLAY: x.display, MOZ_ENABLE_WAYLAND: '0' },
      extraPrefsFirefox: {
        // WebGL 2 on Mesa's software renderer, which the blocklist would refuse.
        'webgl.force-enabled': true,
        'webgl.disabled': false,
        // Touch events as a phone's browser sends them.
        'dom.w3c_touch_events.enabled': 1,
        // Nothing of the browser's own on the network, no first-run pages.
        'browser.shell.checkDefaultBrowser': false,
        'datareporting.policy.dataSubmissionEnabled': false,
        'app.update.enabled': false,
        // Frames keep coming in a window nobody looks at.
        'dom.min_background_timeout_value': 4,
        'layout.frame_rate': 60,
      },
    });
  } catch (err) {
    await x.stop();
    throw err;
  }
  return {
    name: 'firefox',
    version: await browser.version(),
    async open(url, { width, height, touch = false }) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width, height, hasTouch: touch, isMobile: false });
      const problems = [];
      page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
      page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
      await page.goto(url);
      const evaluate = (fn, arg) => page.evaluate(fn, arg);
      return {
        problems, scale: 1, touch,
        evaluate,
        waitFor: (fn, arg, options) => waitForFunction(evaluate, fn, arg, options),
        goto: (to) => page.goto(to).then(() => {}),
        reload: () => page.reload().then(() => {}),
        screenshot: async () => Buffer.from(await page.screenshot({ type: 'png' })),
        tap: async (px, py) => {
          if (touch) await page.touchscreen.tap(px, py);
          else await page.mouse.click(px, py);
        },
        close: () => context.close(),
      };
    },
    close: async () => {
      await browser.close().catch(() => {});
      await x.stop();
    },
  };
}

// webkit: WebKitWebDriver, plain WebDriver over HTTP ----------------------------------------

function freePort() {
  return new Promise((resolve, reject) => {
    const s = createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

function miniBrowserPath() {
  if (process.env.SKYFIST_MINIBROWSER) return process.env.SKYFIST_MINIBROWSER;
  for (const lib of ['/usr/lib/x86_64-linux-gnu', '/usr/lib/aarch64-linux-gnu', '/usr/lib']) {
    if (!existsSync(lib)) continue;
    for (const dir of readdirSync(lib).filter((d) => d.startsWith('webkit2gtk-')).sort().reverse()) {
      const p = join(lib, dir, 'MiniBrowser');
      if (existsSync(p)) return p;
    }
  }
  throw new Error('no MiniBrowser: install Debian\'s webkit2gtk-driver (scripts/deps.sh), or set SKYFIST_MINIBROWSER');
}

// The installed WebKitGTK's version (its driver has no --version).
function webkitVersion() {
  try {
    return execFileSync('dpkg-query', ['-W', '-f=${Version}', 'webkit2gtk-driver'], { encoding: 'utf8' }).trim();
  } catch {
    return '?';
  }
}

async function launchWebKit() {
  const driver = process.env.SKYFIST_WEBKITWEBDRIVER || onPath('WebKitWebDriver');
  if (!driver) throw new Error('no WebKitWebDriver on PATH: install Debian\'s webkit2gtk-driver (scripts/deps.sh)');
  const binary = miniBrowserPath();
  const x = await startXvfb();
  const port = await freePort();
  const home = mkdtempSync(join(tmpdir(), 'skyfist-webkit-'));
  const child = spawn(driver, [`--port=${port}`], {
    // A home of its own: no storage left over from an earlier run.
    env: { ...process.env, DISPLAY: x.display, HOME: home, XDG_DATA_HOME: join(home, 'data'), XDG_CACHE_HOME: join(home, 'cache'), GDK_BACKEND: 'x11' },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let log = '';
  child.stderr.on('data', (d) => { log = (log + d).slice(-4000); });
  const reap = () => child.kill('SIGTERM');
  process.once('exit', reap);
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, path, body) => {
    const res = await fetch(base + path, { method, headers: { 'content-type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body) });
    const json = await res.json().catch(() => ({}));
    if (!res.ok || (json.value && json.value.error)) throw new Error(`WebDriver ${method} ${path}: ${json.value ? `${json.value.error}: ${json.value.message}` : res.status}`);
    return json.value;
  };
  const stop = async () => {
    process.removeListener('exit', reap);
    if (child.exitCode === null) {
      const gone = new Promise((r) => child.once('exit', r));
      child.kill('SIGTERM');
      await gone;
    }
    await x.stop();
    rmSync(home, { recursive: true, force: true });
  };
  try {
    for (let i = 0; ; i++) {
      try {
        const status = await call('GET', '/status');
        if (status && status.ready !== false) break;
      } catch (err) {
        if (i > 100 || child.exitCode !== null) throw new Error(`WebKitWebDriver did not start: ${err.message} ${log}`);
      }
      await sleep(100);
    }
  } catch (err) {
    await stop();
    throw err;
  }

  // A session (a MiniBrowser of its own, with storage of its own) per page, as the other engines
  // get a fresh context: each run starts from no saved progress, as the desktop's does.
  const sessions = new Set();
  return {
    name: 'webkit',
    version: `WebKitGTK ${webkitVersion()}`,
    async open(url, { width, height }) {
      const created = await call('POST', '/session', {
        capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } } },
      });
      const id = created.sessionId;
      sessions.add(id);
      const s = (method, path, body) => call(method, `/session/${id}${path}`, body);
      try {
        // The window's rectangle holds the browser's toolbar too: grow it until the page's own
        // size is the one asked for. A window still being made reads as 0 x 0: read again.
        await s('POST', '/url', { url: 'about:blank' });
        let rect = { width, height };
        for (let i = 0; i < 10; i++) {
          await s('POST', '/window/rect', { x: 0, y: 0, ...rect });
          const inner = await s('POST', '/execute/sync', { script: 'return [innerWidth, innerHeight];', args: [] });
          if (inner[0] === width && inner[1] === height) break;
          if (inner[0] > 0 && inner[1] > 0)
            rect = {
              width: Math.max(width, Math.min(2 * width, rect.width + width - inner[0])),
              height: Math.max(height, Math.min(2 * height, rect.height + height - inner[1])),
            };
          else await sleep(100);
        }
        await s('POST', '/url', { url });
      } catch (err) {
        // The driver takes one session at a time: a page that failed to open must not keep it.
        sessions.delete(id);
        await call('DELETE', `/session/${id}`).catch(() => {});
        throw err;
      }
      const problems = [];
      const evaluate = async (fn, arg) =>
        s('POST', '/execute/sync', { script: `return (${fn.toString()})(arguments[0]);`, args: [arg === undefined ? null : arg] });
      const waitFor = (fn, arg, options) => waitForFunction(evaluate, fn, arg, options);
      // Touch actions are an iPhone driver's; here the pointer is the mouse, which the game takes
      // as a finger.
      const tap = async (px, py) => {
        const pointer = { type: 'pointer', id: 'finger', parameters: { pointerType: 'mouse' }, actions: [
          { type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(px), y: Math.round(py) },
          { type: 'pointerDown', button: 0 },
          { type: 'pause', duration: 60 },
          { type: 'pointerUp', button: 0 },
        ] };
        await s('POST', '/actions', { actions: [pointer] });
        await s('DELETE', '/actions');
      };
      return {
        problems, scale: 1, touch: false,
        evaluate, waitFor, tap,
        goto: (to) => s('POST', '/url', { url: to }).then(() => {}),
        reload: () => s('POST', '/refresh', {}).then(() => {}),
        screenshot: async () => Buffer.from(await s('GET', '/screenshot'), 'base64'),
        close: async () => {
          sessions.delete(id);
          await call('DELETE', `/session/${id}`).catch(() => {});
        },
      };
    },
    close: async () => {
      for (const id of sessions) await call('DELETE', `/session/${id}`).catch(() => {});
      await stop();
    },
  };
}

export function launch(name) {
  if (name === 'chromium') return launchChromium();
  if (name === 'firefox') return launchFirefox();
  if (name === 'webkit') return launchWebKit();
  throw new Error(`no browser named ${name}`);
}
