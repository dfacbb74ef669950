#!/usr/bin/env node
// Writes the page from the linked module and the page's own files:
//   - the module's files and the icons under names made from their contents
//     ("skyfist.3f2a9c01b7de.wasm"), which the server lets browsers keep for a year;
//   - index.html with style.css and main.js inlined (two round trips fewer) and those names filled
//     in, the manifest pointing at the icons' names;
//   - a brotli (.br) and a gzip (.gz) copy of every file that compresses, for the server;
//   - the offline worker with the list of files to keep and a version made from their contents;
//   - files.json: each file's name, served name and sizes (raw, gzip, brotli), for tests and
//     the budget.
// The folder is written beside the old one and swapped in whole.
//
//   node web/tools/finish.mjs <web source folder> <module folder> <page folder>
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readFileSync, readdirSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { extname, join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const [source, moduleDir, out] = process.argv.slice(2);
if (!source || !moduleDir || !out) {
  console.error('usage: finish.mjs <web source folder> <module folder> <page folder>');
  process.exit(2);
}
const fail = (text) => {
  console.error(`finish.mjs: ${text}`);
  process.exit(1);
};

// The module's files and the packages the page unpacks itself, the sounds' last (the page fetches
// it once the game runs).
const moduleFiles = ['skyfist.js', 'skyfist.wasm', 'skyfist.data', 'skyfist-assets.data', 'skyfist-sounds.data'];
for (const f of moduleFiles) if (!existsSync(join(moduleDir, f))) fail(`${moduleDir} lacks ${f}: link the module first`);
const iconDir = join(source, 'icons');
const icons = readdirSync(iconDir).filter((f) => f.endsWith('.png')).sort();
for (const needed of ['icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'apple-touch-icon.png', 'favicon-48.png'])
  if (!icons.includes(needed)) fail(`${iconDir} lacks ${needed}: run web/tools/icons.sh`);

const digest = (bytes) => createHash('sha256').update(bytes).digest('hex');
const tmp = `${out}.tmp`;
rmSync(tmp, { recursive: true, force: true });
mkdirSync(tmp, { recursive: true });

const files = {};  // name -> { url, size, gzip, brotli }
function put(name, bytes, hashed) {
  const ext = extname(name);
  const url = hashed ? `${name.slice(0, -ext.length)}.${digest(bytes).slice(0, 12)}${ext}` : name;
  writeFileSync(join(tmp, url), bytes);
  const entry = { url, size: bytes.length };
  // PNGs are compressed already.
  if (ext !== '.png') {
    const br = brotliCompressSync(bytes, {
      params: {
        [constants.BROTLI_PARAM_QUALITY]: 11,
        [constants.BROTLI_PARAM_LGWIN]: 24,
        [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
        [constants.BROTLI_PARAM_MODE]: /\.(js|html|css|json|webmanifest)$/.test(name) ? constants.BROTLI_MODE_TEXT : constants.BROTLI_MODE_GENERIC,
      },
    });
    const gz = gzipSync(bytes, { level: 9 });
    if (br.length < bytes.length) {
      writeFileSync(join(tmp, `${url}.br`), br);
      entry.brotli = br.length;
    }
    if (gz.length < bytes.length) {
      writeFileSync(join(tmp, `${url}.gz`), gz);
      entry.gzip = gz.length;
    }
  }
  files[name] = entry;
  return url;
}

for (const f of moduleFiles) put(f, readFileSync(join(moduleDir, f)), true);
for (const f of icons) put(f, readFileSync(join(iconDir, f)), true);
const urlOf = (name) => files[name].url;

// The manifest, with the icons' served names.
const manifest = JSON.parse(readFileSync(join(source, 'manifest.webmanifest'), 'utf8'));
for (const icon of manifest.icons || []) {
  if (!files[icon.src]) fail(`manifest.webmanifest names ${icon.src}, which web/icons lacks`);
  icon.src = urlOf(icon.src);
}
put('manifest.webmanifest', Buffer.from(JSON.stringify(manifest, null, 1) + '\n'), false);

// One version for the whole build: the files' names (made from their contents) and the page's
// own sources. The page and the offline worker name their cache after it.
// The offline cache holds what a start needs; the icons join it when the browser asks for them.
const kept = ['manifest.webmanifest', ...moduleFiles].map(urlOf);
const main = readFileSync(join(source, 'main.js'), 'utf8');
const style = readFileSync(join(source, 'style.css'), 'utf8');
let html = readFileSync(join(source, 'index.html'), 'utf8');
const workerSource = readFileSync(join(source, 'sw.js'), 'utf8');
const version = digest(Buffer.from(JSON.stringify([kept, main, style, html, workerSource, manifest]))).slice(0, 16);

// The page: the glue with the module's names and sizes, styles and glue inlined.
const build = { version, files: Object.fromEntries(moduleFiles.map((f) => [f, { url: urlOf(f), size: files[f].size }])) };
if (!main.includes('__SKYFIST_BUILD__')) fail('main.js lacks the __SKYFIST_BUILD__ mark');
const inline = (tag, body) => {
  if (!html.includes(tag)) fail(`index.html lacks ${tag}`);
  html = html.replace(tag, () => body);
};
inline('<link rel="stylesheet" href="style.css">', `<style>\n${style.trim()}\n</style>`);
inline('<script src="main.js"></script>', `<script>\n${main.replace('__SKYFIST_BUILD__', () => JSON.stringify(build)).trim()}\n</script>`);
// Every other file the page names by its plain name ("favicon-48.png", "skyfist.js").
html = html.replace(/(href|src)="([^"]+)"/g, (all, attr, name) => (files[name] ? `${attr}="${files[name].url}"` : all));
put('index.html', Buffer.from(html), false);

// The offline worker: the page's address and every file, under one version of them all.
const worker = workerSource
  .replace('__SKYFIST_VERSION__', version)
  .replace('__SKYFIST_FILES__', JSON.stringify(['./', ...kept]));
put('sw.js', Buffer.from(worker), false);

writeFileSync(join(tmp, 'files.json'), JSON.stringify({ version, files }, null, 1) + '\n');
rmSync(out, { recursive: true, force: true });
renameSync(tmp, out);

// What a first visit downloads: the page and the module (the icons come when installing).
const visit = ['index.html', ...moduleFiles];
const sum = (key) => visit.reduce((n, f) => n + (files[f][key] ?? files[f].size), 0);
const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
for (const f of [...visit, 'manifest.webmanifest', 'sw.js'])
  console.log(`  ${files[f].url.padEnd(28)} ${kb(files[f].size).padStart(10)}  gzip ${kb(files[f].gzip ?? files[f].size).padStart(9)}  brotli ${kb(files[f].brotli ?? files[f].size).padStart(9)}`);
console.log(`${out}: offline cache version ${version}; the page and module: ${kb(sum('size'))}, ${kb(sum('gzip'))} gzip, ${kb(sum('brotli'))} brotli`);
