#!/usr/bin/env node
// Completes build/web after the module is linked: copies the page's files next to it and writes
// the offline worker with the list of files to keep and a version made from their contents.
//
//   node web/tools/finish.mjs <web source folder> <output folder>
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [source, out] = process.argv.slice(2);
if (!source || !out) {
  console.error('usage: finish.mjs <web source folder> <output folder>');
  process.exit(2);
}

const pageFiles = ['index.html', 'style.css', 'main.js', 'manifest.webmanifest'];
for (const f of pageFiles) copyFileSync(join(source, f), join(out, f));

const built = ['skyfist.js', 'skyfist.wasm', 'skyfist.data', 'icon-192.png', 'icon-512.png', 'favicon.png'];
const missing = ['skyfist.js', 'skyfist.wasm'].filter((f) => !existsSync(join(out, f)));
if (missing.length) {
  console.error(`finish.mjs: ${out} lacks ${missing.join(', ')}: link the module first`);
  process.exit(1);
}
const files = [...pageFiles, ...built.filter((f) => existsSync(join(out, f)))];
const hash = createHash('sha256');
for (const f of files) hash.update(f).update(readFileSync(join(out, f)));
const version = hash.digest('hex').slice(0, 16);

const worker = readFileSync(join(source, 'sw.js'), 'utf8')
  .replace('__SKYFIST_VERSION__', version)
  .replace('__SKYFIST_FILES__', JSON.stringify(['./', ...files]));
writeFileSync(join(out, 'sw.js'), worker);
console.log(`build/web: ${files.length + 1} files, offline cache version ${version}`);
