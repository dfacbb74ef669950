#!/usr/bin/env node
// The characters the page's font keeps: printable ASCII, the typographic dashes and ellipsis,
// and every other character found in the text files under the asset folders given (the scenes'
// labels), as the unicode list pyftsubset reads (--unicodes-file). Every character outside the
// font's cut is one stb does not turn into a distance field at start-up: with only these, the
// labels' atlas is made in half the time.
//
//   node web/tools/font-characters.mjs <output file> <asset folder>...
import { readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { extname, join } from 'node:path';

const [out, ...folders] = process.argv.slice(2);
if (!out || folders.length === 0) {
  console.error('usage: font-characters.mjs <output file> <asset folder>...');
  process.exit(2);
}
const TEXT = new Set(['.json', '.txt', '.csv', '.md']);
const points = new Set();
for (let c = 0x20; c < 0x7f; c++) points.add(c);
for (const c of [0x2013, 0x2014, 0x2026]) points.add(c);
function scan(path) {
  for (const name of readdirSync(path)) {
    const full = join(path, name);
    if (statSync(full).isDirectory()) scan(full);
    else if (TEXT.has(extname(name).toLowerCase()))
      for (const ch of readFileSync(full, 'utf8')) if (ch.codePointAt(0) > 0x7f && ch.codePointAt(0) !== 0xfeff) points.add(ch.codePointAt(0));
  }
}
for (const f of folders) scan(f);
const list = [...points].sort((a, b) => a - b).map((c) => `U+${c.toString(16).toUpperCase().padStart(4, '0')}`);
writeFileSync(out, list.join('\n') + '\n');
