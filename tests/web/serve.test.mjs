// The page's static server: files under its folder only; the build's compressed copies to the
// browsers that take them, the plain file to the others; a year of caching only for the files
// named after their contents; revalidation for the rest.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { get } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import { fileFor, startServer } from '../../web/tools/serve.mjs';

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

const fetchRaw = (url, headers) => new Promise((resolve, reject) => {
  get(url, { headers }, (res) => {
    const chunks = [];
    res.on('data', (c) => chunks.push(c));
    res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
  }).on('error', reject);
});

test('compressed copies, caching and revalidation', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'skyfist-serve-'));
  writeFileSync(join(dir, 'index.html'), 'page');
  writeFileSync(join(dir, 'index.html.gz'), 'page-gz');
  writeFileSync(join(dir, 'skyfist.0123456789ab.wasm'), 'wasm');
  writeFileSync(join(dir, 'skyfist.0123456789ab.wasm.br'), 'wasm-br');
  writeFileSync(join(dir, 'skyfist.0123456789ab.wasm.gz'), 'wasm-gz');
  writeFileSync(join(dir, 'icon.0123456789ab.png'), 'png');
  const server = await startServer({ root: dir });
  try {
    const cases = [
      // path, accept-encoding, body, content-encoding, cache-control
      ['skyfist.0123456789ab.wasm', 'gzip, deflate, br', 'wasm-br', 'br', 'public, max-age=31536000, immutable'],
      ['skyfist.0123456789ab.wasm', 'gzip, br;q=0', 'wasm-gz', 'gzip', 'public, max-age=31536000, immutable'],
      ['skyfist.0123456789ab.wasm', '', 'wasm', undefined, 'public, max-age=31536000, immutable'],
      ['', 'br, gzip', 'page-gz', 'gzip', 'no-cache'],
      ['icon.0123456789ab.png', 'br, gzip', 'png', undefined, 'public, max-age=31536000, immutable'],
    ];
    for (const [path, accept, body, encoding, cache] of cases) {
      const r = await fetchRaw(server.url + path, { 'accept-encoding': accept });
      const what = `${path || '/'} with "${accept}"`;
      assert.equal(r.status, 200, what);
      assert.equal(r.body.toString(), body, what);
      assert.equal(r.headers['content-encoding'], encoding, what);
      assert.equal(r.headers['cache-control'], cache, what);
      assert.equal(Number(r.headers['content-length']), body.length, what);
    }
    const first = await fetchRaw(server.url, {});
    const again = await fetchRaw(server.url, { 'if-none-match': first.headers.etag });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
    assert.equal((await fetchRaw(server.url + 'missing.js', {})).status, 404);
  } finally {
    await server.close();
    rmSync(dir, { recursive: true, force: true });
  }
});
