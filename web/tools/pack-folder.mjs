#!/usr/bin/env node
// Packs the files of a folder into one file the page downloads after its start and unpacks into
// the module's file system (web/main.js): a little-endian 32-bit length, then that many bytes of
// JSON listing each file as [path under the module's file system, size] in the order they
// follow, then the files' bytes. Files are taken in name order, so the same folder always gives
// the same package (and the same content-made name).
//
//   node web/tools/pack-folder.mjs <folder> <path in the module's file system> <package>
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [folder, mount, out] = process.argv.slice(2);
if (!folder || !mount || !out) {
  console.error('usage: pack-folder.mjs <folder> <path in the module\'s file system> <package>');
  process.exit(2);
}
const names = readdirSync(folder).filter((n) => statSync(join(folder, n)).isFile()).sort();
const bodies = names.map((n) => readFileSync(join(folder, n)));
const index = Buffer.from(JSON.stringify(names.map((n, i) => [`${mount}/${n}`, bodies[i].length])), 'utf8');
const length = Buffer.alloc(4);
length.writeUInt32LE(index.length, 0);
writeFileSync(out, Buffer.concat([length, index, ...bodies]));
