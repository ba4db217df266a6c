import path from 'node:path';
import { clickPicture, launch, pause, serve, state, waitForState } from './page_driver.mjs';
const site = path.resolve(process.argv[2]);
const out = '/tmp/web-probe';
const { server, address } = await serve(site);
const browser = await launch();
const requests = [];
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 900, height: 700 });
  page.on('console', (m) => console.log('console', m.type(), m.text()));
  page.on('request', (r) => requests.push([Date.now(), r.url().replace(address, '')]));
  const t0 = Date.now();
  await page.goto(address + '?args=--seed%201', { waitUntil: 'load' });
  for (let i = 0; i < 6; ++i) { await pause(700); await page.screenshot({ path: `${out}/intro${i}.png` }); console.log(i, await state(page)); }
  await page.mouse.click(450, 350);
  await waitForState(page, /current=MainMenu/, 'menu');
  console.log('menu after', Date.now() - t0);
  await page.evaluate(() => {
    window.loudest = 0;
    const mix = Module._velmora_audio_mix;
    Module._velmora_audio_mix = (frames) => { const at = mix(frames); if (at) for (const v of HEAP16.subarray(at >> 1, (at >> 1) + frames * 2)) window.loudest = Math.max(window.loudest, Math.abs(v)); return at; };
  });
  await clickPicture(page, 20, 20);
  await pause(4000);
  console.log('output', await page.evaluate(() => Module.audioOutput), 'loudest', await page.evaluate(() => window.loudest));
  await page.keyboard.press('F9');
  await pause(1500);
  console.log('notice', await page.evaluate(() => document.getElementById('notice').innerHTML));
  await page.screenshot({ path: `${out}/notice.png` });
} finally {
  for (const [t, u] of requests) console.log(t, u);
  await browser.close(); server.close();
}
