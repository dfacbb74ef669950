// The phone build in a real browser: it loads clean and draws, a finger kills a red member
// found in the picture, the autoplayer wins every level exactly as the desktop does, progress
// survives a reload, and a second visit starts with no network.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  PHONE, ROOT, blobs, count, desktopRun, isBlue, isRed, launchBrowser, openGame, pixels, servePage, summary,
  waitForFirstFrame, waitForStorage,
} from './harness.mjs';

let browser, server;
before(async () => {
  server = await servePage();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const SEED = 7;
const isLabelWhite = (r, g, b) => r > 235 && g > 235 && b > 235;

describe('on a phone', () => {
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

describe('the autoplayer plays as on the desktop', () => {
  // A 9:16 page, so the engine's screen is the desktop headless run's 1080 x 1920.
  const SMALL = { viewport: { width: 180, height: 320 }, deviceScaleFactor: 1 };
  const COMPARED = ['result', 'stages', 'stages_cleared', 'red_kills', 'blue_kills', 'red_members_killed', 'blue_members_killed',
    'score', 'coins', 'frames', 'state_hash', 'level', 'scene'];
  for (const level of [0, 1, 2, 3, 4]) {
    test(`level ${level + 1}: won, with the desktop's summary`, async () => {
      const desktop = desktopRun(level, SEED);
      assert.equal(desktop.result, 'won');
      const context = await browser.newContext(SMALL);
      try {
        const { page, problems } = await openGame(context, `${server.url}?autoplay=careful&level=${level}&seed=${SEED}&speed=25`);
        await page.waitForFunction(() => window.skyfist.summary().result !== 'unfinished', null, { timeout: 120000, polling: 250 });
        // The count-up after the win runs a few frames more.
        await page.waitForFunction((n) => window.skyfist.summary().frames >= n, desktop.frames, { timeout: 30000, polling: 100 });
        const web = await summary(page);
        const pick = (s) => Object.fromEntries(COMPARED.map((k) => [k, s[k]]));
        assert.deepEqual(pick(web), pick(desktop));
        assert.deepEqual(problems, []);
      } finally {
        await context.close();
      }
    });
  }
});

describe('progress and offline', () => {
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
      assert.match(await second.textContent('#status'), /open in another tab/);
      assert.equal((await summary(second)).level, 4, 'the second tab plays what it was asked to');
      await second.waitForTimeout(500);
      await second.close();
      await first.close();
      const { page: later } = await openGame(context, server.url);
      assert.equal((await summary(later)).level, 2, 'the first tab\'s progress is the one kept');
      assert.equal(await later.isVisible('#status'), false, 'the only tab says nothing');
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
