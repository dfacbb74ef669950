// The phone build in chromium on an emulated phone: it loads clean and draws the HUD at the top,
// a finger kills a red member found in the picture, a first visit downloads each file once,
// progress survives a reload, a second visit starts with no network, and a broken store gives the
// defaults. (engines.test.mjs runs the page in all three engines.)
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { enginesToTest } from './browsers.mjs';
import {
  PHONE, ROOT, blobs, count, isBlue, isRed, launchBrowser, openGame, pixels, servePage, summary,
  waitForFirstFrame, waitForStorage,
} from './harness.mjs';

let browser, server;
// Chromium's own checks; skipped when SKYFIST_BROWSERS leaves chromium out.
const skip = !enginesToTest().includes('chromium');
before(async () => {
  if (skip) return;
  server = await servePage();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const SEED = 7;
const isLabelWhite = (r, g, b) => r > 235 && g > 235 && b > 235;

describe('on a phone', { skip }, () => {
  test('loads with no console error or failed request, draws the level, and a tap on red kills it', async () => {
    const context = await browser.newContext(PHONE);
    try {
      const { page, problems } = await openGame(context, server.url);
      // The level is in view once the crowds have walked in.
      await page.waitForTimeout(1500);
      const shot = await pixels(page);
      assert.equal(shot.width, PHONE.viewport.width * PHONE.deviceScaleFactor);
      assert.ok(count(shot, isRed) > 500, 'red members are drawn');
      assert.ok(count(shot, isBlue) > 500, 'blue members are drawn');
      // The HUD (score, coins, level, the skip button's label) is laid out for the top of a 9:16
      // screen: on this taller one it stays at the top too, not a fifth of the way down.
      const topEighth = { ...shot, height: Math.floor(shot.height / 8) };
      assert.ok(count(topEighth, isLabelWhite) > 300, 'the HUD labels are at the top of the screen');
      if (process.env.UPDATE_SCREENSHOTS) {
        mkdirSync(join(ROOT, 'docs/screenshots'), { recursive: true });
        await page.screenshot({ path: join(ROOT, 'docs/screenshots/phone.png') });
      }

      const before = await summary(page);
      assert.equal(before.red_members_killed, 0);
      // The biggest red area is the nearest red member: tap its middle with a finger.
      const target = blobs(shot, isRed)[0];
      assert.ok(target && target.size > 200, 'a red member stands in the picture');
      const dpr = PHONE.deviceScaleFactor;
      await page.touchscreen.tap(target.x / dpr, target.y / dpr);
      await page.waitForFunction(() => window.skyfist.summary().red_members_killed > 0, null, { timeout: 15000, polling: 100 });
      const afterTap = await summary(page);
      assert.equal(afterTap.blue_members_killed, 0, 'the tap hit red, not blue');
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });
});

describe('a first visit', { skip }, () => {
  test('downloads each file once, within the budget, and leaves the offline cache filled', async () => {
    const context = await browser.newContext(PHONE);
    try {
      const from = server.served.length;
      const { page } = await openGame(context, server.url);
      // The worker is in charge once it has everything.
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 15000 });
      const served = server.served.slice(from);
      const bodies = new Map();
      for (const s of served) if (s.status === 200) bodies.set(s.path, (bodies.get(s.path) || 0) + 1);
      const twice = [...bodies].filter(([, n]) => n > 1).map(([path, n]) => `${path} x${n}`);
      assert.deepEqual(twice, [], 'no file comes twice');
      // Compressed as sent: the page and the game's files, with room for the game's art.
      const bytes = served.reduce((n, s) => n + (s.bytes || 0), 0);
      assert.ok(served.every((s) => s.bytes !== null), 'every answer has its length');
      assert.ok(bytes <= 1000000, `a first visit downloads ${bytes} bytes`);
      for (const name of ['.wasm', '.data', '.js']) {
        const s = served.find((x) => x.path.startsWith('/skyfist.') && x.path.endsWith(name));
        assert.ok(s && s.encoding === 'br', `${name} comes brotli-compressed`);
      }
      const cached = await page.evaluate(async () => {
        const names = await caches.keys();
        const cache = await caches.open(names.find((n) => n.startsWith('skyfist-')));
        return (await cache.keys()).map((r) => new URL(r.url).pathname);
      });
      for (const name of ['/', '/manifest.webmanifest']) assert.ok(cached.includes(name), `${name} is in the offline cache`);
      assert.equal(cached.filter((p) => /^\/skyfist\.[0-9a-f]{12}\.(js|wasm|data)$/.test(p)).length, 3, 'the module is in the offline cache');
      // The sounds come after the first frame, in a package of their own, once, into the game.
      assert.ok(cached.some((p) => /^\/skyfist-sounds\.[0-9a-f]{12}\.data$/.test(p)), 'the sounds are in the offline cache');
      assert.equal(await page.evaluate(() => window.skyfist.soundsIn), true, 'the sounds were handed to the game');
    } finally {
      await context.close();
    }
  });
});

describe('progress and offline', { skip }, () => {
  test('the saved level and coins survive a reload; the game starts again with the network off', async () => {
    const context = await browser.newContext(PHONE);
    try {
      // Win the first level: coins are paid and the next level is saved.
      const { page } = await openGame(context, `${server.url}?autoplay=careful&level=0&seed=${SEED}&speed=25`);
      await page.waitForFunction(() => window.skyfist.summary().result === 'won', null, { timeout: 120000, polling: 250 });
      await waitForStorage(page);
      const won = await summary(page);
      assert.ok(won.coins > 0, 'the win paid coins');

      // A plain visit, as a player comes back: the level and the coins are there.
      await page.goto(server.url);
      await waitForFirstFrame(page);
      const back = await summary(page);
      assert.equal(back.coins, won.coins);
      assert.ok(back.level > won.level || back.level === won.level, 'the saved level did not go back');
      const saved = back.level;

      // The worker has the files by now; with no network the game starts all the same.
      await page.evaluate(() => navigator.serviceWorker.ready);
      await context.setOffline(true);
      await page.reload();
      await waitForFirstFrame(page);
      const offline = await summary(page);
      assert.equal(offline.level, saved);
      assert.equal(offline.coins, won.coins);
    } finally {
      await context.close();
    }
  });

  test('a second tab says so and never saves over the first tab\'s progress', async () => {
    const context = await browser.newContext(PHONE);
    try {
      const { page: first } = await openGame(context, `${server.url}?level=2`);
      await waitForStorage(first);
      const { page: second } = await openGame(context, `${server.url}?level=4`);
      assert.match(await second.textContent('#notice'), /open in another tab/);
      assert.equal((await summary(second)).level, 4, 'the second tab plays what it was asked to');
      await second.waitForTimeout(500);
      await second.close();
      await first.close();
      const { page: later } = await openGame(context, server.url);
      assert.equal((await summary(later)).level, 2, 'the first tab\'s progress is the one kept');
      assert.equal(await later.isVisible('#notice'), false, 'the only tab says nothing');
    } finally {
      await context.close();
    }
  });

  test('an unreadable store in the browser gives the defaults and the game plays on', async () => {
    const context = await browser.newContext(PHONE);
    try {
      const { page } = await openGame(context, `${server.url}?level=3`);
      await waitForStorage(page);
      assert.equal((await summary(page)).level, 3);
      // Break the saved file where the browser keeps it (the data folder's database).
      await page.evaluate(() => new Promise((resolve, reject) => {
        const open = indexedDB.open('/data');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const tx = open.result.transaction('FILE_DATA', 'readwrite');
          const files = tx.objectStore('FILE_DATA');
          const get = files.get('/data/settings.json');
          get.onsuccess = () => {
            const entry = get.result;
            entry.contents = new TextEncoder().encode('{"ints": {"Level": 3');
            entry.timestamp = new Date();
            files.put(entry, '/data/settings.json');
          };
          tx.oncomplete = () => resolve();
          tx.onerror = () => reject(tx.error);
        };
      }));
      const errors = [];
      page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
      await page.goto(server.url);
      await waitForFirstFrame(page);
      const fresh = await summary(page);
      assert.equal(fresh.level, 0);
      assert.equal(fresh.coins, 0);
      assert.ok(errors.some((e) => /settings\.json/.test(e)), `the bad store is reported: ${errors.join(' | ')}`);
    } finally {
      await context.close();
    }
  });
});
