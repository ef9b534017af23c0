// A small static file server for the browser tests: folders mounted at URL
// prefixes, each file with its MIME type (application/wasm for the module,
// so browsers compile it as it streams in).
//   node tests/web/serve.mjs [PORT]     serves web/ at / (port 8080 by default)
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

export const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.md': 'text/markdown; charset=utf-8',
  '.ts': 'text/plain; charset=utf-8',
  '.png': 'image/png',
};

// mounts: {'/': folder, '/app/': folder, ...}, the longest prefix first.
// edit(path, text) may change an HTML file's text on its way out (the tests
// add their probe script); it gets the URL's path and query.
export function serve(mounts, { port = 0, edit } = {}) {
  const prefixes = Object.keys(mounts).sort((a, b) => b.length - a.length);
  const server = createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    const fail = (status, text) => {
      response.writeHead(status, { 'content-type': 'text/plain; charset=utf-8' });
      response.end(text);
    };
    if (request.method !== 'GET' && request.method !== 'HEAD') return fail(405, 'GET only');
    const prefix = prefixes.find((p) => url.pathname.startsWith(p));
    if (prefix === undefined) return fail(404, 'not here');
    const root = resolve(mounts[prefix]);
    let path;
    try {
      path = resolve(root, '.' + sep + decodeURIComponent(url.pathname.slice(prefix.length)));
    } catch {
      return fail(400, 'bad path');
    }
    if (path !== root && !path.startsWith(root + sep)) return fail(403, 'outside the served folder');
    let stat;
    try {
      stat = statSync(path);
      if (stat.isDirectory()) {
        path = join(path, 'index.html');
        stat = statSync(path);
      }
    } catch {
      return fail(404, `no ${url.pathname}`);
    }
    const type = types[extname(path)] ?? 'application/octet-stream';
    if (edit && type.startsWith('text/html')) {
      let text = '';
      createReadStream(path, 'utf8').on('data', (d) => (text += d)).on('error', () => fail(500, 'read error'))
        .on('end', () => {
          const body = Buffer.from(edit(url, text));
          response.writeHead(200, { 'content-type': type, 'content-length': body.length, 'cache-control': 'no-store' });
          response.end(request.method === 'HEAD' ? undefined : body);
        });
      return;
    }
    response.writeHead(200, { 'content-type': type, 'content-length': stat.size, 'cache-control': 'no-store' });
    if (request.method === 'HEAD') return response.end();
    createReadStream(path).pipe(response);
  });
  return new Promise((done, failed) => {
    server.once('error', failed);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const web = fileURLToPath(new URL('../../web/', import.meta.url));
  const server = await serve({ '/': web }, { port: Number(process.argv[2] || 8080) });
  console.log(`serving ${web} at http://127.0.0.1:${server.address().port}/demo/`);
}
