#!/usr/bin/env node
// A small static server for build/web: the right content types for the module's files; the
// build's brotli copy (file.br) to browsers that take brotli, its gzip copy (file.gz) to the
// others, gzip made on the fly for a compressible file without one; a year of caching for files
// whose names are made from their contents ("skyfist.3f2a9c01b7de.wasm") and revalidation
// (ETag, "not modified") for the rest; nothing outside the served folder.
//
//   node web/tools/serve.mjs [folder] [--port N] [--host ADDRESS]
// Imported by the browser tests and the benchmark: startServer({ root, host, port }); its
// `served` list records every answer ({ path, status, bytes, encoding }).
import { createReadStream, promises as fs } from 'node:fs';
import { createServer } from 'node:http';
import { networkInterfaces } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createGzip } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.svg': 'image/svg+xml',
};
const COMPRESSED = new Set(['.html', '.js', '.mjs', '.css', '.json', '.webmanifest', '.wasm', '.data', '.svg']);

/// Resolves a request path under root; null for anything that would leave it.
export function fileFor(root, urlPath) {
  let path;
  try {
    path = decodeURIComponent(urlPath.split('?')[0].split('#')[0]);
  } catch {
    return null;
  }
  if (path.includes('\0')) return null;
  if (path.endsWith('/')) path += 'index.html';
  const full = normalize(join(root, path));
  return full === root || full.startsWith(root.endsWith(sep) ? root : root + sep) ? full : null;
}

const HASHED = /\.[0-9a-f]{12}\.\w+$/;

/// The encodings a request's Accept-Encoding allows (q=0 refuses one).
export function acceptedEncodings(header) {
  const out = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) out.add(name);
  }
  return out;
}

const stat = (file) => fs.stat(file).then((info) => (info.isFile() ? info : null), () => null);

export function startServer({ root, host = '127.0.0.1', port = 0, quiet = true } = {}) {
  const base = resolve(root);
  const served = [];
  const server = createServer(async (req, res) => {
    const file = fileFor(base, req.url || '/');
    const path = (req.url || '/').split('?')[0];
    const reply = (code, text) => {
      served.push({ path, status: code, bytes: text.length, encoding: 'identity' });
      res.writeHead(code, { 'content-type': 'text/plain; charset=utf-8' });
      res.end(text);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') return reply(405, 'method not allowed\n');
    if (!file) return reply(400, 'bad path\n');
    const info = await stat(file);
    if (!info) {
      if (!quiet) console.log(`404 ${req.url}`);
      return reply(404, 'not found\n');
    }
    const ext = extname(file);
    const headers = {
      'content-type': TYPES[ext] || 'application/octet-stream',
      'cache-control': HASHED.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
      etag: `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`,
      'last-modified': info.mtime.toUTCString(),
    };
    if (COMPRESSED.has(ext)) headers.vary = 'accept-encoding';
    if (req.headers['if-none-match'] === headers.etag) {
      served.push({ path, status: 304, bytes: 0, encoding: 'identity' });
      res.writeHead(304, headers);
      return res.end();
    }
    // The build's own compressed copy where there is one and the browser takes it.
    const accepted = COMPRESSED.has(ext) ? acceptedEncodings(req.headers['accept-encoding']) : new Set();
    let body = file, size = info.size, encoding = 'identity';
    for (const [name, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      if (!accepted.has(name)) continue;
      const copy = await stat(file + suffix);
      if (copy) {
        body = file + suffix;
        size = copy.size;
        encoding = name;
        break;
      }
    }
    const onTheFly = encoding === 'identity' && accepted.has('gzip');
    if (onTheFly) encoding = 'gzip';
    if (encoding !== 'identity') headers['content-encoding'] = encoding;
    if (!onTheFly) headers['content-length'] = size;
    served.push({ path, status: 200, bytes: onTheFly ? null : size, encoding });
    res.writeHead(200, headers);
    if (req.method === 'HEAD') return res.end();
    const stream = createReadStream(body);
    stream.on('error', () => res.destroy());
    (onTheFly ? stream.pipe(createGzip({ level: 6 })) : stream).pipe(res);
  });
  return new Promise((resolveStart, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const { port: actual } = server.address();
      resolveStart({ server, served, port: actual, url: `http://${host === '0.0.0.0' ? '127.0.0.1' : host}:${actual}/`, close: () => new Promise((r) => { server.closeAllConnections?.(); server.close(r); }) });
    });
  });
}

// The addresses a phone on the same network can open.
function lanAddresses() {
  const out = [];
  for (const list of Object.values(networkInterfaces()))
    for (const a of list || []) if (a.family === 'IPv4' && !a.internal) out.push(a.address);
  return out;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let root = 'build/web', port = 8080, host = '0.0.0.0';
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--port') port = Number(args[++i]);
    else if (args[i] === '--host') host = args[++i];
    else root = args[i];
  }
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('serve.mjs: --port needs a number 0..65535');
    process.exit(2);
  }
  try {
    await fs.access(join(root, 'index.html'));
  } catch {
    console.error(`serve.mjs: ${root}/index.html is missing: run \`make web\` first`);
    process.exit(1);
  }
  const { port: actual } = await startServer({ root, host, port, quiet: false });
  console.log(`Serving ${root} on port ${actual}. Open one of these:`);
  console.log(`  on this computer:                   http://localhost:${actual}/`);
  if (host === '0.0.0.0') for (const a of lanAddresses()) console.log(`  from a phone on the same network:   http://${a}:${actual}/`);
  console.log('Offline play (the service worker) needs localhost or https; over plain http from');
  console.log('another device the game plays, but only while the server runs. Ctrl-C stops.');
}
