// The browser build's figures (make web-bench): what the page downloads (gzip) before the main
// menu shows (the requests the server saw until then), the time from
// navigation to the main menu, the game's work per frame on the strategic map and in a battle
// (updating, drawing and converting the picture, without the waits for the browser), and the
// WebAssembly memory at the end. Numbers only: nothing here passes or fails on a time.
//   node tools/web/bench.mjs SITE_DIR
import fs from 'node:fs';
import path from 'node:path';
import {
  downloadMB, launch, pause, requestedBefore, serve, waitForState,
} from './page_driver.mjs';

const site = process.argv[2] && path.resolve(process.argv[2]);
if (!site) {
  console.error('usage: node bench.mjs SITE_DIR');
  process.exit(2);
}
const { server, address } = await serve(site);
const browser = await launch();
const lines = [];
let peakMB = 0;

// Opens the page with the options, waits for the state, lets it run, reads the frame time.
async function measure(args, pattern, what) {
  const page = await browser.newPage();
  await page.setViewport({ width: 900, height: 700 });
  const started = Date.now();
  // Measured in Chinese, whatever the browser's language.
  await page.goto(address + '?args=' + encodeURIComponent(args + ' --lang zh'), { waitUntil: 'load' });
  await waitForState(page, pattern, what);
  const reached = await page.evaluate(() => performance.now());
  // What the page asked for from the server until its first frame (the page fetches the rest
  // ahead from then on), compressed as a server would send it.
  const firstFrame = await page.evaluate(() => window.velmoraFirstFrameMs);
  const firstMB = downloadMB(site, requestedBefore(server, started + firstFrame));
  await pause(5000);
  const frame = await page.evaluate(() => Module._velmora_frame_ms());
  peakMB = Math.max(peakMB, await page.evaluate(() => HEAP8.length / 1048576));
  await page.close();
  return { reached, frame, firstMB };
}

try {
  const menu = await measure('--seed 1 --no-intro', /current=MainMenu/, 'the main menu');
  lines.push(`download before the main menu (gzip): ${menu.firstMB} MB`);
  lines.push(`navigation to the main menu: ${Math.round(menu.reached)} ms`);
  lines.push(`frame on the main menu: ${menu.frame.toFixed(2)} ms`);
  const map = await measure('--seed 1 --no-intro --campaign 0 0', /current=StrategicMap focus=StrategicMap/,
    'the strategic map');
  lines.push(`frame on the strategic map: ${map.frame.toFixed(2)} ms`);
  const battle = await measure('--seed 3 --no-intro --battle-screen --map map6.map', /current=BattleScreen/,
    'the battle screen');
  lines.push(`frame in a battle (map6): ${battle.frame.toFixed(2)} ms`);
  lines.push(`WebAssembly memory, the most seen: ${peakMB.toFixed(0)} MB`);
  lines.push(`the whole site (gzip): ${downloadMB(site, fs.readdirSync(site).map((n) => '/' + n))} MB ` +
    `before the files fetched later`);
} finally {
  await browser.close();
  server.close();
}
console.log(lines.join('\n'));
