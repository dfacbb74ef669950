// The page in each browser engine (chromium, firefox-esr, WebKitGTK; SKYFIST_BROWSERS picks):
// it loads with no error and WebGL 2 and draws, a tap on a red member found in the picture kills
// it, the careful autoplayer wins every level exactly as the desktop does (summary and state hash)
// at the game's 9:16, and saved progress survives a reload.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { launch, enginesToTest } from './browsers.mjs';
import { blobs, count, desktopRun, isBlue, isRed, servePage } from './harness.mjs';
import { decodePng } from './png.mjs';

const SEED = 7;
// The engine's screen is the desktop headless run's 1080 x 1920 at any 9:16 page; WebKitGTK's
// window is at least about 450 px wide.
const NINE_BY_SIXTEEN = { chromium: { width: 180, height: 320 }, firefox: { width: 180, height: 320 }, webkit: { width: 450, height: 800 } };
// A phone's screen where the engine can have one; touch where its driver offers it.
const PHONE = {
  chromium: { width: 390, height: 844, scale: 3, touch: true },
  firefox: { width: 390, height: 844, touch: true },
  webkit: { width: 450, height: 844 },
};
const COMPARED = ['result', 'stages', 'stages_cleared', 'red_kills', 'blue_kills', 'red_members_killed', 'blue_members_killed',
  'score', 'coins', 'frames', 'state_hash', 'level', 'scene'];

// Waits end early once the page has shown an error: a trap is then told at once, not at the timeout.
const started = () => window.skyfist && (window.skyfist.errors.length > 0 || (window.skyfist.startupMs !== null && window.skyfist.summary() !== null));
const over = () => window.skyfist && (window.skyfist.errors.length > 0 || (window.skyfist.summary() && window.skyfist.summary().result !== 'unfinished'));

// Debian's WebKitGTK now and then traps inside the module ("RuntimeError: Out of bounds memory
// access", at the start or mid-level; rare: a few page loads in a hundred at most); chromium and
// firefox-esr never have, nor has the desktop build of the code they share under the sanitizers.
// It is the engine's: the page built with every load and store checked (scripts/web-checked.sh)
// stops at a bad address in about a third of its loads in WebKitGTK, each time somewhere else
// (Bullet, the Ogg decoder, the C library's number parser), and never in chromium, nor in
// WebKitGTK with its optimising tier, the checks that start it or its compiler threads switched
// off (JSC_useOMGJIT, JSC_useBBQTierUpChecks, JSC_useConcurrentJIT=false; tests/web/soak.mjs
// counts). A page cannot switch those off: a WebKitGTK test that ends in such a trap runs once
// more, and says so; a second trap fails it.
const TRAP = /RuntimeError: Out of bounds memory access/;
async function throwIfTrapped(page) {
  const errors = await page.evaluate(() => (window.skyfist ? window.skyfist.errors : []));
  const trap = errors.find((e) => TRAP.test(e));
  if (trap) throw new Error(`the page stopped: ${trap}`);
}
async function onceMoreAfterATrap(engine, name, run) {
  try {
    return await run();
  } catch (err) {
    if (engine !== 'webkit' || !TRAP.test(String(err && err.message))) throw err;
    console.log(`# ${name}: WebKitGTK trapped in the module (${err.message.slice(0, 160)}); running it once more`);
    return await run();
  }
}

for (const engine of enginesToTest()) {
  describe(`in ${engine}`, () => {
    let browser, server;
    before(async () => {
      server = await servePage();
      browser = await launch(engine);
    });
    after(async () => {
      await browser?.close();
      await server?.close();
    });

    // Everything that went wrong on the page since `from` entries of the server's log: the
    // driver's console errors, the page's own error list, answers of 400 and up.
    const problemsOf = async (page, from) => [
      ...page.problems,
      ...(await page.evaluate(() => (window.skyfist ? window.skyfist.errors : ['no window.skyfist']))),
      ...server.served.slice(from).filter((s) => s.status >= 400).map((s) => `HTTP ${s.status}: ${s.path}`),
    ];

    test('loads clean with WebGL 2 and draws, and a tap on a red member kills it', () => onceMoreAfterATrap(engine, 'the tap', async () => {
      const from = server.served.length;
      const page = await browser.open(server.url, PHONE[engine]);
      try {
        await page.waitFor(started, null, { timeout: 60000 });
        await throwIfTrapped(page);
        assert.equal(await page.evaluate(() => !!document.createElement('canvas').getContext('webgl2')), true, 'WebGL 2');
        // The level is in view once the crowds have walked in.
        await new Promise((r) => setTimeout(r, 1500));
        const shot = decodePng(await page.screenshot());
        assert.ok(count(shot, isRed) > 300, 'red members are drawn');
        assert.ok(count(shot, isBlue) > 300, 'blue members are drawn');
        assert.equal((await page.evaluate(() => window.skyfist.summary())).red_members_killed, 0);

        // The biggest red area is the nearest red member: tap its middle.
        const target = blobs(shot, isRed)[0];
        assert.ok(target && target.size > 100, 'a red member stands in the picture');
        const scale = shot.width / PHONE[engine].width;
        await page.tap(target.x / scale, target.y / scale);
        await page.waitFor(() => window.skyfist.summary().red_members_killed > 0, null, { timeout: 15000 });
        assert.equal((await page.evaluate(() => window.skyfist.summary())).blue_members_killed, 0, 'the tap hit red, not blue');
        assert.deepEqual(await problemsOf(page, from), []);
      } finally {
        await page.close();
      }
    }));

    for (const level of [0, 1, 2, 3, 4]) {
      test(`level ${level + 1}: the careful autoplayer wins with the desktop's summary`, () => onceMoreAfterATrap(engine, `level ${level + 1}`, async () => {
        const desktop = desktopRun(level, SEED);
        assert.equal(desktop.result, 'won');
        const from = server.served.length;
        const page = await browser.open(`${server.url}?autoplay=careful&level=${level}&seed=${SEED}&speed=25`, NINE_BY_SIXTEEN[engine]);
        try {
          await page.waitFor(over, null, { timeout: 180000, polling: 250 });
          await throwIfTrapped(page);
          // The count-up after the win runs a few frames more.
          await page.waitFor((n) => window.skyfist.summary().frames >= n, desktop.frames, { timeout: 30000 });
          const web = await page.evaluate(() => window.skyfist.summary());
          const pick = (s) => Object.fromEntries(COMPARED.map((k) => [k, s[k]]));
          assert.deepEqual(pick(web), pick(desktop));
          assert.deepEqual(await problemsOf(page, from), []);
        } finally {
          await page.close();
        }
      }));
    }

    test('the saved level and coins survive a reload', () => onceMoreAfterATrap(engine, 'the reload', async () => {
      const page = await browser.open(`${server.url}?autoplay=careful&level=0&seed=${SEED}&speed=25`, NINE_BY_SIXTEEN[engine]);
      try {
        await page.waitFor(over, null, { timeout: 180000, polling: 250 });
        await throwIfTrapped(page);
        assert.equal((await page.evaluate(() => window.skyfist.summary())).result, 'won');
        await page.waitFor(() => window.Module.skyfistStorageIdle && window.Module.skyfistStorageIdle() && window.Module.skyfistSyncs > 0, null, { timeout: 10000 });
        const won = await page.evaluate(() => window.skyfist.summary());
        assert.ok(won.coins > 0, 'the win paid coins');
        // A plain visit, as a player comes back.
        await page.goto(server.url);
        await page.waitFor(started, null, { timeout: 60000 });
        await throwIfTrapped(page);
        const back = await page.evaluate(() => window.skyfist.summary());
        assert.equal(back.coins, won.coins);
        assert.ok(back.level >= won.level, 'the saved level did not go back');
      } finally {
        await page.close();
      }
    }));
  });
}
