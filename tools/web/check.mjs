// The browser build's first check: serves build-web/ on 127.0.0.1, opens the page in Debian's
// headless Chromium, waits for the main menu and keeps a picture of the page and of the canvas.
// It fails on an error in the page's console or a main menu that never comes. It prints the
// figures: compressed download size, time from navigation to the main menu, WebAssembly memory.
//   node tools/web/check.mjs SITE_DIR OUT_DIR
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const [site, out] = process.argv.slice(2);
if (!site || !out) {
  console.error('usage: node check.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });
const kTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
};
const kMenuTimeoutMs = 60000;

// A static server for the one folder, on a free port of the loopback address.
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = path.join(site, name === '/' ? 'index.html' : name);
  if (!file.startsWith(path.resolve(site)) || !fs.existsSync(file) ||
      !fs.statSync(file).isFile()) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const address = `http://127.0.0.1:${server.address().port}/`;

const failures = [];
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--window-size=900,700'],
});
const figures = {};
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 900, height: 700 });
  page.on('console', (message) => {
    const line = `${message.type()}: ${message.text()}`;
    fs.appendFileSync(path.join(out, 'console.log'), line + '\n');
    if (message.type() === 'error') failures.push('console ' + line);
  });
  page.on('pageerror', (error) => failures.push('page error: ' + error.message));
  fs.writeFileSync(path.join(out, 'console.log'), '');
  await page.goto(address, { waitUntil: 'load' });
  // The game tells its state; the main menu is the first screen.
  await page.waitForFunction(
    () => window.Module && Module.velmoraState && /current=MainMenu/.test(Module.velmoraState()),
    { timeout: kMenuTimeoutMs, polling: 50 });
  figures.menuMs = await page.evaluate(() => Math.round(performance.now()));
  // A few frames more so the menu's first animation steps are drawn.
  await new Promise((resolve) => setTimeout(resolve, 1500));
  figures.memoryMB = await page.evaluate(() => (HEAP8.length / 1048576).toFixed(0));
  await page.screenshot({ path: path.join(out, 'page.png') });
  const canvas = await page.$('#canvas');
  await canvas.screenshot({ path: path.join(out, 'main-menu.png') });
  const message = await page.evaluate(() => {
    const m = document.getElementById('message');
    return m.hidden ? '' : m.textContent;
  });
  if (message) failures.push('the page shows: ' + message);
} catch (error) {
  failures.push(String(error));
} finally {
  await browser.close();
  server.close();
}

// What a web server sends before the main menu: every file of the page, compressed.
let bytes = 0;
for (const name of fs.readdirSync(site)) {
  const file = path.join(site, name);
  if (fs.statSync(file).isFile()) bytes += zlib.gzipSync(fs.readFileSync(file), { level: 6 }).length;
}
figures.downloadMB = (bytes / 1048576).toFixed(1);
const report = [
  `download before the main menu (gzip): ${figures.downloadMB} MB`,
  `navigation to the main menu: ${figures.menuMs ?? '-'} ms`,
  `WebAssembly memory at the main menu: ${figures.memoryMB ?? '-'} MB`,
];
fs.writeFileSync(path.join(out, 'figures.txt'), report.join('\n') + '\n');
console.log(report.join('\n'));
for (const failure of failures) console.error('FAIL ' + failure);
console.log(`${failures.length ? 0 : 1} passed, ${failures.length ? 1 : 0} failed`);
process.exit(failures.length ? 1 : 0);
