#!/usr/bin/env node
// Copies JSON files with the whitespace between their tokens taken out, every token kept byte for
// byte (numbers keep their spelling: "1.0" stays a float for the reader). The levels' files are
// laid out for people to read and diff; the page's copies need only half the bytes, and half the
// start-up work of the reader that goes through them character by character. A file that is not
// well-formed (an unclosed string) stops the build with its name.
//
//   node web/tools/compact-json.mjs <output folder> <file>...
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { basename, join } from 'node:path';

const [outDir, ...files] = process.argv.slice(2);
if (!outDir || files.length === 0) {
  console.error('usage: compact-json.mjs <output folder> <file>...');
  process.exit(2);
}

// Whitespace outside strings goes; inside a string, every byte stays (escapes included).
function compact(text) {
  let out = '';
  let from = 0;
  let inString = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (inString) {
      if (c === '\\') i++;
      else if (c === '"') inString = false;
    } else if (c === '"') {
      inString = true;
    } else if (c === ' ' || c === '\n' || c === '\r' || c === '\t') {
      out += text.slice(from, i);
      from = i + 1;
    }
  }
  if (inString) throw new Error('a string is not closed');
  return out + text.slice(from);
}

mkdirSync(outDir, { recursive: true });
for (const file of files) {
  let text;
  try {
    text = compact(readFileSync(file, 'utf8'));
  } catch (err) {
    console.error(`compact-json.mjs: ${file}: ${err.message}`);
    process.exit(1);
  }
  writeFileSync(join(outDir, basename(file)), text);
}
