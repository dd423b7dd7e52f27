// Serves a folder of files over HTTP on 127.0.0.1 only (a port the system picks), with the
// types a WebAssembly page needs. GET and HEAD only; no path leaves the folder.
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';

const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.json': 'application/json',
    '.css': 'text/css; charset=utf-8',
    '.png': 'image/png',
    '.svg': 'image/svg+xml',
    '.ico': 'image/x-icon',
    '.webmanifest': 'application/manifest+json',
};

// The file under `root` that the URL path names, or null when it names none or climbs out.
export function FileFor(root, urlPath) {
    let path;
    try {
        path = decodeURIComponent(urlPath.split('?')[0].split('#')[0]);
    } catch {
        return null;
    }
    if (path.includes('\0')) return null;
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) return null;
    try {
        return statSync(file).isFile() ? file : null;
    } catch {
        return null;
    }
}

// Starts serving `folder`; resolves to { url, bytesSent(), Close() }.
export function Serve(folder) {
    const root = resolve(folder);
    let sent = 0;
    const server = createServer((req, res) => {
        if (req.method !== 'GET' && req.method !== 'HEAD') {
            res.writeHead(405, { Allow: 'GET, HEAD' }).end();
            return;
        }
        const file = FileFor(root, req.url || '/');
        if (!file) {
            res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
            return;
        }
        const size = statSync(file).size;
        res.writeHead(200, {
            'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
            'Content-Length': size,
            'Cache-Control': 'no-cache',
        });
        if (req.method === 'HEAD') {
            res.end();
            return;
        }
        sent += size;
        createReadStream(file).pipe(res);
    });
    return new Promise((resolvePromise, reject) => {
        server.once('error', reject);
        server.listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            resolvePromise({
                url: `http://127.0.0.1:${port}/`,
                bytesSent: () => sent,
                Close: () => new Promise((r) => {
                    server.closeAllConnections();
                    server.close(r);
                }),
            });
        });
    });
}
