// The build's tools for the page's files: scenes without their layout keep every token as written
// (strings with their spaces and escapes, "1.0" a float), and a refused file stops the build.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import { ROOT } from './harness.mjs';

const compactJson = join(ROOT, 'web/tools/compact-json.mjs');

test('a compact scene keeps every token and drops only the layout', () => {
  const dir = mkdtempSync(join(tmpdir(), 'skyfist-compact-'));
  try {
    const text = '{\n  "text": "Punch the  red\\t crowd, \\"now\\"",\r\n\t"x": [1.0, -2.50e1 ,0],\n  "k": "a\\\\"\n}\n';
    writeFileSync(join(dir, 'scene.json'), text);
    execFileSync('node', [compactJson, join(dir, 'out'), join(dir, 'scene.json')]);
    const out = readFileSync(join(dir, 'out', 'scene.json'), 'utf8');
    assert.equal(out, '{"text":"Punch the  red\\t crowd, \\"now\\"","x":[1.0,-2.50e1,0],"k":"a\\\\"}');
    assert.deepEqual(JSON.parse(out), JSON.parse(text));

    writeFileSync(join(dir, 'broken.json'), '{"text": "never closed}');
    const run = spawnSync('node', [compactJson, join(dir, 'out'), join(dir, 'broken.json')], { encoding: 'utf8' });
    assert.equal(run.status, 1);
    assert.match(run.stderr, /broken\.json: a string is not closed/);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
