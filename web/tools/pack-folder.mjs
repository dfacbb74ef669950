#!/usr/bin/env node
// Packs the files of folders into one file the page downloads and unpacks into the module's file
// system itself (web/main.js), when it chooses to: a little-endian 32-bit length, then that many
// bytes of JSON listing each file as [path under the module's file system, size] in the order they
// follow, then the files' bytes. Each folder's files are taken in name order (not its
// subfolders), so the same folders always give the same package (and the same content-made name).
//
//   node web/tools/pack-folder.mjs <package> <folder>=<path in the module's file system>...
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [out, ...pairs] = process.argv.slice(2);
if (!out || pairs.length === 0 || pairs.some((p) => !p.includes('='))) {
  console.error('usage: pack-folder.mjs <package> <folder>=<path in the module\'s file system>...');
  process.exit(2);
}
const entries = [];
for (const pair of pairs) {
  const at = pair.lastIndexOf('=');
  const folder = pair.slice(0, at), mount = pair.slice(at + 1);
  for (const name of readdirSync(folder).filter((n) => statSync(join(folder, n)).isFile()).sort())
    entries.push([`${mount}/${name}`, readFileSync(join(folder, name))]);
}
const index = Buffer.from(JSON.stringify(entries.map(([path, body]) => [path, body.length])), 'utf8');
const length = Buffer.alloc(4);
length.writeUInt32LE(index.length, 0);
writeFileSync(out, Buffer.concat([length, index, ...entries.map(([, body]) => body)]));
