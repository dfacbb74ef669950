// The page's static server hands out files under its folder only.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';

import { fileFor } from '../../web/tools/serve.mjs';

test('request paths resolve inside the served folder or not at all', () => {
  const root = '/srv/web';
  const cases = [
    ['/', join(root, 'index.html')],
    ['/?level=2', join(root, 'index.html')],
    ['/skyfist.wasm', join(root, 'skyfist.wasm')],
    ['/a/../main.js', join(root, 'main.js')],
    ['/../etc/passwd', null],
    ['/%2e%2e/%2e%2e/etc/passwd', null],
    ['/..%2f..%2fetc%2fpasswd', null],
    ['/../web-other/x', null],
    ['/bad%zzescape', null],
    ['/nul%00.js', null],
  ];
  for (const [url, expected] of cases) assert.equal(fileFor(root, url), expected, url);
});
