#!/usr/bin/env node
// A small static server for build/web: the right content types for the module's files, gzip for
// the ones that compress, no caching headers of its own (the offline worker does the caching),
// and nothing outside the served folder.
//
//   node web/tools/serve.mjs [folder] [--port N] [--host ADDRESS]
// Imported by the browser tests and the benchmark: startServer({ root, host, port }).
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

export function startServer({ root, host = '127.0.0.1', port = 0, quiet = true } = {}) {
  const base = resolve(root);
  const server = createServer(async (req, res) => {
    const file = fileFor(base, req.url || '/');
    const reply = (code, text) => {
      res.writeHead(code, { 'content-type': 'text/plain; charset=utf-8' });
      res.end(text);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') return reply(405, 'method not allowed\n');
    if (!file) return reply(400, 'bad path\n');
    let info;
    try {
      info = await fs.stat(file);
    } catch {
      if (!quiet) console.log(`404 ${req.url}`);
      return reply(404, 'not found\n');
    }
    if (!info.isFile()) return reply(404, 'not found\n');
    const ext = extname(file);
    const headers = { 'content-type': TYPES[ext] || 'application/octet-stream', 'cache-control': 'no-cache' };
    const gzip = COMPRESSED.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '');
    if (gzip) {
      headers['content-encoding'] = 'gzip';
      headers.vary = 'accept-encoding';
    } else {
      headers['content-length'] = info.size;
    }
    res.writeHead(200, headers);
    if (req.method === 'HEAD') return res.end();
    const stream = createReadStream(file);
    stream.on('error', () => res.destroy());
    (gzip ? stream.pipe(createGzip({ level: 6 })) : stream).pipe(res);
  });
  return new Promise((resolveStart, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const { port: actual } = server.address();
      resolveStart({ server, port: actual, url: `http://${host === '0.0.0.0' ? '127.0.0.1' : host}:${actual}/`, close: () => new Promise((r) => server.close(r)) });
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
