// What the browser checks and benchmarks share: a static server of build-web/ on a free port of
// 127.0.0.1, Debian's Chromium headless through puppeteer-core, and waiting on the game's state.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const kTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
};
export const kStateTimeoutMs = 60000;

// Serves the folder's files, and the extra ones given by their address ('/name' -> file), except
// the addresses in server.refused. Each request is kept in server.requests: its address and when
// it came (Date.now()).
export async function serve(site, extra = {}) {
  const root = path.resolve(site);
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    server.requests.push({ name, at: Date.now() });
    if (server.refused.has(name)) {
      res.writeHead(404);
      res.end();
      return;
    }
    let file = extra[name] ? path.resolve(extra[name]) : path.join(root, name === '/' ? 'index.html' : name);
    if (!extra[name] && !file.startsWith(root + path.sep)) file = '';
    if (!file || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  server.requests = [];
  server.refused = new Set();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, address: `http://127.0.0.1:${server.address().port}/` };
}

export function launch() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--window-size=900,700'],
  });
}

export const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function state(page) {
  return (await page.evaluate(() => Module.velmoraState())).split('\n')[0];
}

// Waits until the game's state matches, or fails with what it was.
export async function waitForState(page, pattern, what) {
  try {
    await page.waitForFunction(
      (source) => window.Module && Module.velmoraState &&
        new RegExp(source).test(Module.velmoraState()),
      { timeout: kStateTimeoutMs, polling: 50 }, pattern.source);
  } catch (error) {
    throw new Error(`${what} never came (${pattern}); the state was: ${await state(page)}`);
  }
}

// A click at a point of the 640 x 480 picture, wherever the canvas is and however it is scaled.
// count 2 is a double click as the browser makes it; button 'right' for the right button.
export async function clickPicture(page, x, y, count = 1, button = 'left') {
  const box = await (await page.$('#canvas')).boundingBox();
  await page.mouse.click(box.x + (x + 0.5) * box.width / 640, box.y + (y + 0.5) * box.height / 480,
    { count, button });
}

// What a web server sends of the files of the site named by their addresses ('/velmora.wasm'),
// each compressed with gzip once, in MB.
export function downloadMB(site, names) {
  let bytes = 0;
  for (const name of new Set(names)) {
    const file = path.join(site, name === '/' ? 'index.html' : name);
    if (fs.existsSync(file) && fs.statSync(file).isFile()) {
      bytes += zlib.gzipSync(fs.readFileSync(file), { level: 6 }).length;
    }
  }
  return (bytes / 1048576).toFixed(1);
}

// The addresses the page asked for up to a time.
export function requestedBefore(server, time) {
  return server.requests.filter((r) => r.at <= time).map((r) => r.name);
}
