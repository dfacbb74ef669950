// A first-time player on a phone is never stuck: in every level state each button on the screen
// leads on (a level plays afterwards), also once an autoplayed run has ended and the player takes
// over, whose result summary() keeps; the first-run hint shows until the first red kill, stays
// gone after a reload, and shows again for a new store; held sideways, the page says to turn the
// phone and taps still land where they are aimed.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { PHONE, blobs, isRed, launchBrowser, openGame, pixels, servePage, summary, waitForFirstFrame, waitForStorage } from './harness.mjs';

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
const ui = async (page) => (await summary(page)).ui;
const waitFor = (page, fn, arg, timeout = 120000) => page.waitForFunction(fn, arg, { timeout, polling: 50 });

// Opens the first level in `state`; the failed and won states are reached by the autoplayer,
// after which the page is the player's.
async function reach(context, state) {
  const query = {
    playing: '?level=0',
    finishing: `?autoplay=careful&level=0&seed=${SEED}&speed=25`,
    failed: `?autoplay=reckless&level=0&seed=${SEED}&speed=5`,
    won: `?autoplay=careful&level=0&seed=${SEED}&speed=25`,
  }[state];
  const { page, problems } = await openGame(context, server.url + query);
  await waitFor(page, (s) => window.skyfist.summary().ui.state === s, state);
  if (state !== 'finishing') await waitFor(page, () => window.skyfist.summary().ui.player);
  return { page, problems };
}

async function tapButton(page, name) {
  const button = (await ui(page)).buttons.find((b) => b.name === name);
  assert.ok(button, `${name} is on the screen`);
  const box = await page.locator('#canvas').boundingBox();
  await page.touchscreen.tap(box.x + button.x * box.width, box.y + button.y * box.height);
}

describe('every button leads on', () => {
  const table = [
    { state: 'playing', buttons: ['Pause Button', 'Skip Stage'] },
    { state: 'finishing', buttons: [] },
    { state: 'failed', buttons: ['Restart Button', 'Skip Button'], result: 'failed' },
    { state: 'won', buttons: ['Next Button'], result: 'won' },
  ];
  for (const row of table) {
    test(`${row.state}: ${row.buttons.join(', ') || 'no button, the win panel follows'}`, async () => {
      const context = await browser.newContext(PHONE);
      try {
        const { page } = await reach(context, row.state);
        assert.deepEqual((await ui(page)).buttons.map((b) => b.name).sort(), row.buttons);
        if (row.state === 'finishing') {
          await waitFor(page, () => window.skyfist.summary().ui.state === 'won');
          return;
        }
        await page.close();
        for (const name of row.buttons) {
          const { page: p, problems } = await reach(context, row.state);
          await tapButton(p, name);
          if (name === 'Pause Button') {
            await waitFor(p, () => window.skyfist.summary().ui.state === 'paused', null, 10000);
            await tapButton(p, 'Resume Button');
          }
          await waitFor(p, () => window.skyfist.summary().ui.state === 'playing', null, 10000);
          // The autoplayed run's result stays what it was.
          if (row.result) assert.equal((await summary(p)).result, row.result);
          assert.deepEqual(problems, []);
          await p.close();
        }
      } finally {
        await context.close();
      }
    });
  }
});

describe('a phone held sideways', () => {
  test('says to turn the phone, and a tap in the column still hits what it shows', async () => {
    const context = await browser.newContext({ ...PHONE, viewport: { width: PHONE.viewport.height, height: PHONE.viewport.width } });
    try {
      const { page, problems } = await openGame(context, server.url);
      assert.equal(await page.locator('#turn').isVisible(), true);
      assert.match(await page.locator('#turn').innerText(), /Turn your phone upright/);
      await tapButton(page, 'Pause Button');
      await waitFor(page, () => window.skyfist.summary().ui.state === 'paused', null, 10000);
      await tapButton(page, 'Resume Button');
      await waitFor(page, () => window.skyfist.summary().ui.state === 'playing', null, 10000);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });
  test('upright, nothing is said', async () => {
    const context = await browser.newContext(PHONE);
    try {
      const { page } = await openGame(context, server.url);
      assert.equal(await page.locator('#turn').isVisible(), false);
    } finally {
      await context.close();
    }
  });
});

describe('the first-run hint', () => {
  test('a fresh store shows it until the first red kill; a reload does not; a new store does', async () => {
    const context = await browser.newContext(PHONE);
    try {
      const { page } = await openGame(context, server.url);
      assert.equal((await ui(page)).hint, true);
      await page.waitForTimeout(1500);
      const target = blobs(await pixels(page), isRed)[0];
      assert.ok(target && target.size > 200, 'a red member stands in the picture');
      await page.touchscreen.tap(target.x / PHONE.deviceScaleFactor, target.y / PHONE.deviceScaleFactor);
      await waitFor(page, () => window.skyfist.summary().red_kills > 0, null, 15000);
      await waitFor(page, () => window.skyfist.summary().ui.hint === false, null, 5000);
      await waitForStorage(page);
      await page.reload();
      await waitForFirstFrame(page);
      // The page may report its first frame before the summary of a started scene is out.
      await waitFor(page, () => window.skyfist.summary().frames >= 3, null, 10000);
      assert.equal((await ui(page)).hint, false);
    } finally {
      await context.close();
    }
    const fresh = await browser.newContext(PHONE);
    try {
      const { page } = await openGame(fresh, server.url);
      assert.equal((await ui(page)).hint, true);
    } finally {
      await fresh.close();
    }
  });
});
