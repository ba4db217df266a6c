// The browser build's check: serves build-web/ on 127.0.0.1 and plays the page in Debian's
// headless Chromium as a player would: the main menu (given the desktop build's headless picture
// of it, the canvas must show the same picture; only the menu's animations, such as the eagles,
// may differ), a new campaign through the era and ruler choices to the strategic map (the
// button's sound reaching the page's Web Audio callback), its pause while the tab is hidden, the
// map scrolled by the pointer beyond the canvas's edge, the help page closed by the right button,
// a save from the game menu, a second save refused by the browser's storage (made full) with
// the game's message in the page's box and the game going on, a reload of the page, the load of
// the first save, and a double click on a town opening its town screen. Then, each in a page of
// its own: the logo videos and the menu's music fetched when first needed, an F9 picture offered
// as a download, a video played in the video viewer, the page's Yes/No/Cancel box; a battle
// screen opened and ended; a data file the server does not have, named in the page with the
// game's own words. Pictures go to OUT_DIR. It fails on any step that does not come, an error in
// the page's console, a file the server did not have (but the one refused on purpose), or a
// message in the page. It prints the figures: what the page downloads before the main menu
// (gzip), the time from navigation to the main menu, WebAssembly memory.
//   node tools/web/check.mjs SITE_DIR OUT_DIR [REFERENCE_PNG]
import fs from 'node:fs';
import path from 'node:path';
import {
  clickPicture, downloadMB, launch, pause, requestedBefore, serve, state, waitForState,
} from './page_driver.mjs';

const [siteArg, out, reference] = process.argv.slice(2);
const site = siteArg && path.resolve(siteArg);
if (!siteArg || !out) {
  console.error('usage: node check.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });
// Without the browser there is no check: that is a failure, never a skip.
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
if (!fs.existsSync(chromium)) {
  console.error(`FAIL no Chromium at ${chromium}: install Debian's chromium (make web-driver)`);
  console.log('0 passed, 1 failed');
  process.exit(1);
}
// Pixels of the painted menu: the red seal band, the sun, the pines.
const kMenuPixels = [[200, 100, 'ad2118'], [520, 210, 'c65239'], [60, 440, '4a4231']];
// The share of the canvas that may differ from the desktop's picture (the eagles fly).
const kMostDifferent = 0.03;

const { server, address } = await serve(site, reference ? { '/reference.png': reference } : {});

const failures = [];

const browser = await launch();
const figures = {};
fs.writeFileSync(path.join(out, 'console.log'), '');

// A page of its own, its console kept in OUT_DIR/console.log; every error fails the check. The
// game plays in Chinese unless the options name a language (the browser's own language would
// choose on a first visit).
async function openPage(args, prepare) {
  if (!/--lang /.test(args)) args += ' --lang zh';
  const page = await browser.newPage();
  if (prepare) await page.evaluateOnNewDocument(prepare);
  await page.setViewport({ width: 900, height: 700 });
  page.on('console', (message) => {
    const line = `${message.type()}: ${message.text()}`;
    fs.appendFileSync(path.join(out, 'console.log'), line + '\n');
    // The browser's own line on a file refused on purpose is expected.
    const where = message.location() && message.location().url;
    const refused = where && server.refused.has(decodeURIComponent(new URL(where).pathname));
    if (message.type() === 'error' && !refused) failures.push('console ' + line);
  });
  page.on('pageerror', (error) => failures.push('page error: ' + error.message));
  page.on('response', (response) => {
    const name = decodeURIComponent(new URL(response.url()).pathname);
    if (response.status() >= 400 && !server.refused.has(name)) {
      failures.push(`${response.status()} for ${response.url()}`);
    }
  });
  await page.goto(address + '?args=' + encodeURIComponent(args), { waitUntil: 'load' });
  return page;
}
// The page's sound output from now on: the loudest sample the game mixes is kept in
// window.loudestSample.
const listen = (page) => page.evaluate(() => {
  window.loudestSample = 0;
  const mix = Module._velmora_audio_mix;
  Module._velmora_audio_mix = (frames) => {
    const at = mix(frames);
    if (at) {
      for (const v of HEAP16.subarray(at >> 1, (at >> 1) + frames * 2)) {
        window.loudestSample = Math.max(window.loudestSample, Math.abs(v));
      }
    }
    return at;
  };
});
const pageMessage = (page) => page.evaluate(() => {
  const m = document.getElementById('message');
  return m.hidden ? '' : m.textContent;
});
// The page's own question box: its text once it shows.
async function boxText(page, what) {
  try {
    await page.waitForSelector('#box:not([hidden])', { timeout: 60000 });
  } catch (error) {
    throw new Error(`${what} never came in the page's box`);
  }
  return page.evaluate(() => document.getElementById('box-text').textContent);
}

try {
  // The same seed as the desktop's picture, so the menu's decoration starts alike.
  const started = Date.now();
  const page = await openPage('--seed 1 --no-intro');
  // The game tells its state; the main menu is the first screen.
  await waitForState(page, /current=MainMenu/, 'the main menu');
  figures.menuMs = await page.evaluate(() => Math.round(performance.now()));
  // What the page asked for until its first frame, the menu (from then on it fetches the rest
  // ahead).
  const firstFrame = await page.evaluate(() => window.velmoraFirstFrameMs);
  figures.firstMB = downloadMB(site, requestedBefore(server, started + firstFrame));
  // A few frames more so the menu's first animation steps are drawn.
  await pause(1500);
  figures.memoryMB = await page.evaluate(() => (HEAP8.length / 1048576).toFixed(0));
  await page.screenshot({ path: path.join(out, 'page.png') });
  const canvas = await page.$('#canvas');
  await canvas.screenshot({ path: path.join(out, 'main-menu.png') });
  // An eagle may fly over one of them: each must show its colour in one of a few readings.
  const seen = kMenuPixels.map(() => new Set());
  for (let reading = 0; reading < 5; ++reading) {
    const pixels = await page.evaluate((where) => {
      const context = document.getElementById('canvas').getContext('2d');
      return where.map(([x, y]) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3))
        .map((v) => v.toString(16).padStart(2, '0')).join(''));
    }, kMenuPixels);
    pixels.forEach((pixel, i) => seen[i].add(pixel));
    await pause(300);
  }
  kMenuPixels.forEach(([x, y, want], i) => {
    if (!seen[i].has(want)) {
      failures.push(`pixel ${x},${y} of the menu is ${[...seen[i]].join(' or ')}, never ${want}`);
    }
  });
  if (reference) {
    // The desktop's picture, drawn into a canvas of the page, pixel against pixel.
    const differing = await page.evaluate(async () => {
      const image = new Image();
      image.src = 'reference.png';
      await image.decode();
      const scratch = document.createElement('canvas');
      scratch.width = 640;
      scratch.height = 480;
      const context = scratch.getContext('2d');
      context.drawImage(image, 0, 0);
      const want = context.getImageData(0, 0, 640, 480).data;
      const got = document.getElementById('canvas').getContext('2d')
        .getImageData(0, 0, 640, 480).data;
      let count = 0;
      for (let i = 0; i < want.length; i += 4) {
        if (want[i] !== got[i] || want[i + 1] !== got[i + 1] || want[i + 2] !== got[i + 2]) ++count;
      }
      return count / (640 * 480);
    });
    figures.differing = (100 * differing).toFixed(2);
    if (differing > kMostDifferent) {
      failures.push(`${figures.differing} % of the canvas differs from the desktop's picture`);
    }
  }
  // A new campaign: the menu's first button opens the start-era dialog, Enter takes the first
  // era and then the first ruler, and the strategic map comes with days passing.
  // The button's sound must reach the page's audio callback: the loudest sample it is handed
  // is kept.
  await listen(page);
  await clickPicture(page, 320, 230);
  await waitForState(page, /children=\[StartEraDialog\]/, 'the start-era dialog');
  await pause(1000);
  figures.loudestSample = await page.evaluate(() => window.loudestSample);
  if (figures.loudestSample < 1000) failures.push('the button\'s sound never reached the page');
  await page.keyboard.press('Enter');
  await waitForState(page, /children=\[KingChoice\]/, 'the ruler choice');
  await page.keyboard.press('Enter');
  await waitForState(page, /current=StrategicMap focus=StrategicMap/, 'the strategic map');
  await pause(3000);
  await canvas.screenshot({ path: path.join(out, 'strategic-map.png') });
  figures.mapState = await state(page);
  // A hidden tab pauses the game: no day passes while it is hidden, and days pass again once it
  // is shown. The page's visibility is set as the browser would set it.
  const setHidden = (hidden) => page.evaluate((value) => {
    Object.defineProperty(document, 'hidden', { value, configurable: true });
    Object.defineProperty(document, 'visibilityState',
      { value: value ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const dateOf = (text) => (text.match(/date=(\S+)/) || [])[1];
  await setHidden(true);
  await waitForState(page, /active=0/, 'the pause of a hidden tab');
  const hiddenAt = dateOf(await state(page));
  await pause(3000);
  const hiddenAfter = dateOf(await state(page));
  await setHidden(false);
  await waitForState(page, /active=1/, 'the game going on in a shown tab');
  await pause(3000);
  const shownAfter = dateOf(await state(page));
  figures.visibility = `hidden ${hiddenAt} .. ${hiddenAfter}, shown again .. ${shownAfter}`;
  if (hiddenAfter !== hiddenAt) failures.push(`days passed in a hidden tab: ${figures.visibility}`);
  if (shownAfter === hiddenAfter) failures.push(`no day passed once shown: ${figures.visibility}`);

  // The pointer beyond the canvas's left edge stays at the picture's edge: the map scrolls left.
  const scrollOf = async () => Number(((await state(page)).match(/scroll=(\d+),/) || [])[1]);
  const box = await canvas.boundingBox();
  const scrollBefore = await scrollOf();
  await page.mouse.move(box.x + 100, box.y + box.height / 3);
  await page.mouse.move(Math.max(0, box.x - 20), box.y + box.height / 3, { steps: 4 });
  await pause(1500);
  const scrollAfter = await scrollOf();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 3);
  figures.edgeScroll = `${scrollBefore} -> ${scrollAfter}`;
  if (!(scrollAfter < scrollBefore)) failures.push(`the map did not scroll left: ${figures.edgeScroll}`);
  // F1 opens the help page; the right button closes it.
  await page.keyboard.press('F1');
  await waitForState(page, /HelpPage/, 'the help page');
  await pause(500);
  await clickPicture(page, 320, 240, 1, 'right');
  await waitForState(page, /current=StrategicMap focus=StrategicMap .*children=\[\] /,
    'the map after a right click on the help page');

  // A save from the game menu into the first slot: it must be in the browser's storage after a
  // reload of the page.
  await page.keyboard.press('Escape');
  // Each panel slides in before its buttons take clicks.
  const settle = () => pause(800);
  await waitForState(page, /children=\[OptionsPanel\]/, 'the game menu');
  // Game time stands still under the game menu: this is the date that is saved.
  const savedDate = dateOf(await state(page));
  await settle();
  await clickPicture(page, 500, 62);
  await waitForState(page, /children=\[SaveLoadScreen\]/, 'the save screen');
  await settle();
  await clickPicture(page, 250, 140);
  await pause(200);
  await clickPicture(page, 437, 423);
  await waitForState(page, /focus=MessageBox/, 'the question before saving');
  await page.keyboard.press('KeyY');
  await pause(500);
  await waitForState(page, /focus=MessageBox/, 'the report of the save');
  await page.keyboard.press('Enter');
  await waitForState(page, /children=\[\] /, 'the strategic map after the save');
  const saves = () => page.evaluate(() => {
    const folder = '/player/data/velmora';
    if (!FS.analyzePath(folder).exists) return {};
    const found = {};
    for (const name of FS.readdir(folder)) {
      if (/^gamedate\.[1-9]/.test(name)) found[name] = FS.stat(folder + '/' + name).size;
    }
    return found;
  });
  const saved = await saves();
  if (Object.keys(saved).length === 0) failures.push('the save wrote no file in the player\'s folder');
  // The page stores the folder every two seconds.
  await pause(3000);
  // The browser's storage full: every write to IndexedDB refused as a full storage refuses it
  // (Chromium's quota override through DevTools does not make small writes fail). A later save
  // over the first one fails with the game's message, the game goes on, and the first save stays
  // (checked after the reload below).
  await page.evaluate(() => {
    window.storeRemoteEntry = IDBFS.storeRemoteEntry;
    IDBFS.storeRemoteEntry = (store, path, entry, callback) =>
      callback(new DOMException('The quota has been exceeded.', 'QuotaExceededError'));
  });
  await page.keyboard.press('Escape');
  await waitForState(page, /children=\[OptionsPanel\]/, 'the game menu again');
  await settle();
  await clickPicture(page, 500, 62);
  await waitForState(page, /children=\[SaveLoadScreen\]/, 'the save screen again');
  await settle();
  await clickPicture(page, 250, 140);
  await pause(200);
  await clickPicture(page, 437, 423);
  await waitForState(page, /focus=MessageBox/, 'the question before saving again');
  await page.keyboard.press('KeyY');
  figures.fullStorage = (await boxText(page, 'the report of a save into full storage'))
    .replace(/\s+/g, ' ');
  if (!/Open file failed!.*gamedate\.1/.test(figures.fullStorage)) {
    failures.push(`a save into full storage says: ${figures.fullStorage}`);
  }
  await page.click('#box-buttons button');
  await page.evaluate(() => { IDBFS.storeRemoteEntry = window.storeRemoteEntry; });
  await page.keyboard.press('Escape');
  await waitForState(page, /current=StrategicMap focus=StrategicMap .*children=\[\] /,
    'the game going on after the failed save');
  if (JSON.stringify(await saves()) !== JSON.stringify(saved)) {
    failures.push('the failed save changed the player\'s folder');
  }
  await page.reload({ waitUntil: 'load' });
  await waitForState(page, /current=MainMenu/, 'the main menu after a reload');
  const kept = await saves();
  figures.saves = JSON.stringify(kept);
  if (JSON.stringify(kept) !== JSON.stringify(saved)) {
    failures.push(`after a reload the saves are ${JSON.stringify(kept)}, not ${JSON.stringify(saved)}`);
  }
  // The menu's load button, the first slot and the load: the campaign comes back as saved.
  await clickPicture(page, 320, 285);
  await waitForState(page, /children=\[SaveLoadScreen\]/, 'the load screen');
  await settle();
  await clickPicture(page, 250, 140);
  await pause(200);
  await clickPicture(page, 437, 423);
  await waitForState(page, /focus=MessageBox/, 'the question before loading');
  await page.keyboard.press('KeyY');
  await waitForState(page, /current=StrategicMap focus=StrategicMap .*paused=1/,
    'the strategic map of the loaded game, paused');
  figures.loaded = await state(page);
  for (const part of [`date=${savedDate}`, 'towns=3']) {
    if (!figures.loaded.includes(part)) failures.push(`the loaded game lacks ${part}`);
  }
  await (await page.$('#canvas')).screenshot({ path: path.join(out, 'loaded.png') });
  // On the map a plain click on Luoyang picks it; a double click opens its town screen.
  await clickPicture(page, 320, 160);
  await waitForState(page, /map-town=1 /, 'Luoyang picked by a click');
  if (!/current=StrategicMap/.test(await state(page))) failures.push('a plain click left the map');
  await pause(700);
  await clickPicture(page, 320, 160, 2);
  await waitForState(page, /current=TownScreen/, 'the town screen opened by a double click');
  const message = await pageMessage(page);
  if (message) failures.push('the page shows: ' + message);
  figures.memoryEndMB = await page.evaluate(() => (HEAP8.length / 1048576).toFixed(0));
  await page.close();

  // The logo videos play, each fetched when the game opens it; a click skips them. On the main
  // menu its music is fetched and decoded by the browser and reaches the sound output, an
  // AudioWorklet. F9 keeps a picture in the player's folder and offers it as a download.
  const intro = await openPage('--seed 1');
  await waitForState(intro, /current=none/, 'the intro');
  await pause(2500);
  await (await intro.$('#canvas')).screenshot({ path: path.join(out, 'intro.png') });
  const lit = await intro.evaluate(() => {
    const pixels = document.getElementById('canvas').getContext('2d')
      .getImageData(0, 0, 640, 480).data;
    let count = 0;
    for (let i = 0; i < pixels.length; i += 4) if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 60) ++count;
    return count;
  });
  if (lit < 1000) failures.push(`the intro shows ${lit} lit pixels`);
  await clickPicture(intro, 320, 240);
  await waitForState(intro, /current=MainMenu/, 'the main menu after the intro');
  await listen(intro);
  await intro.waitForFunction(() => Module.musicDecoded >= 1, { timeout: 60000 });
  await pause(2000);
  figures.music = await intro.evaluate(() =>
    `${Module.musicDecoded} track(s) decoded, loudest sample ${window.loudestSample}, ` +
    `output ${Module.audioOutput}`);
  if (!/loudest sample ([1-9]\d{3,})/.test(figures.music) || !/AudioWorklet/.test(figures.music)) {
    failures.push(`the menu's music: ${figures.music}`);
  }
  const names = server.requests.map((r) => r.name);
  for (const file of ['/data/Movies/kxLogo.avi', '/data/Movies/welcome.avi', '/data/MP3/01.mp3']) {
    if (!names.includes(file)) failures.push(`${file} was never fetched`);
  }
  await intro.keyboard.press('F9');
  await intro.waitForSelector('#picture-link', { timeout: 10000 });
  figures.picture = await intro.evaluate(async () => {
    const link = document.getElementById('picture-link');
    const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
    return `${link.download}, ${bytes.length} bytes, starting ${bytes[0].toString(16)}${bytes[1].toString(16)}`;
  });
  if (!/^KX\d{4}\.JPG, \d{4,} bytes, starting ffd8$/.test(figures.picture)) {
    failures.push(`the F9 picture offered: ${figures.picture}`);
  }
  // The menu's film button: the video viewer lists the data's five videos (not fetched for the
  // list), and plays the first, fetched when opened.
  await clickPicture(intro, 588, 448);
  await waitForState(intro, /current=VideoViewer .*viewer=list entries=5 selected=T_1\.avi/,
    'the video viewer\'s list');
  await intro.keyboard.press('Enter');
  await waitForState(intro, /viewer=playing/, 'a video playing in the viewer');
  await pause(1000);
  await (await intro.$('#canvas')).screenshot({ path: path.join(out, 'video.png') });
  if (!server.requests.some((r) => r.name === '/data/Movies/T_1.avi')) {
    failures.push('the viewer\'s video was never fetched');
  }
  await intro.keyboard.press('Escape');
  await waitForState(intro, /viewer=list/, 'the video viewer\'s list again');
  await intro.keyboard.press('Escape');
  await waitForState(intro, /current=MainMenu/, 'the main menu after the video viewer');
  // The page's question box keeps all three answers of Yes/No/Cancel: Esc is Cancel, the
  // second button No, Y is Yes.
  const answers = [];
  for (const how of ['Escape', 'No', 'KeyY']) {
    const asked = intro.evaluate(() => Module.ask('Velmora', 'Save the game first?', 3, 0));
    await intro.waitForSelector('#box:not([hidden])');
    if (how === 'No') await intro.click('#box-buttons button[data-answer="7"]');
    else await intro.keyboard.press(how);
    answers.push(await asked);
  }
  figures.answers = answers.join(' ');
  if (figures.answers !== '2 7 6') failures.push(`Yes/No/Cancel answered ${figures.answers}`);
  // The keys were the box's: the game is still on its main menu, nothing opened.
  await pause(500);
  if (!/current=MainMenu focus=MainMenu .*children=\[\]/.test(await state(intro))) {
    failures.push(`the box's keys reached the game: ${await state(intro)}`);
  }
  await intro.close();

  // A battle on screen from its start to its end: the question on running away, the end box,
  // back to the main menu. This page has no AudioWorklet, as a page not served securely: the
  // battle is heard through the ScriptProcessor.
  const battle = await openPage('--seed 1 --no-intro --battle-screen --map map5.map', () => {
    Object.defineProperty(BaseAudioContext.prototype, 'audioWorklet', { get: () => undefined });
  });
  // The loading bar stays while the battle's large pictures arrive.
  await waitForState(battle, /current=BattleScreen .*battle-units=[1-9]/, 'the battle screen');
  await listen(battle);
  // A click on the bottom strip (no order there) lets the page start its sound.
  await clickPicture(battle, 320, 470);
  await pause(2000);
  figures.battleSound = await battle.evaluate(() =>
    `output ${Module.audioOutput}, loudest sample ${window.loudestSample}`);
  if (!/ScriptProcessor, loudest sample [1-9]\d{3,}/.test(figures.battleSound)) {
    failures.push(`the battle without an AudioWorklet: ${figures.battleSound}`);
  }
  await (await battle.$('#canvas')).screenshot({ path: path.join(out, 'battle.png') });
  await battle.keyboard.press('Escape');
  await waitForState(battle, /box-text=确定要撤出战斗吗/, 'the question on running away');
  await pause(500);
  await battle.keyboard.press('Enter');
  await waitForState(battle, /box-text=天色已晚/, 'the end box of the battle');
  await pause(500);
  await battle.keyboard.press('Enter');
  await waitForState(battle, /current=MainMenu/, 'the main menu after the battle');
  await battle.close();

  // In English the main menu is drawn from the English pictures, fetched when the game opens
  // them; the Chinese games before never asked for one.
  const chineseAskedEnglish = server.requests.filter((r) => r.name.startsWith('/data/Graphics/en/'));
  if (chineseAskedEnglish.length) {
    failures.push(`a Chinese game fetched ${chineseAskedEnglish.map((r) => r.name).join(', ')}`);
  }
  const english = await openPage('--seed 1 --no-intro --lang en');
  await waitForState(english, /current=MainMenu/, 'the main menu in English');
  await pause(1000);
  await (await english.$('#canvas')).screenshot({ path: path.join(out, 'main-menu-en.png') });
  if (!server.requests.some((r) => r.name === '/data/Graphics/en/mainface.map')) {
    failures.push('the English main menu never fetched its English picture');
  }
  await english.close();

  // A data file the server does not have: the game's fatal-data text, naming the file, in the
  // page's box and, once the game has stopped, in the page.
  server.refused.add('/data/Graphics/sgact.glb');
  const missing = await openPage('--seed 1 --no-intro --battle-screen --map map5.map');
  figures.missing = (await boxText(missing, 'the report of the missing file')).replace(/\s+/g, ' ');
  await missing.click('#box-buttons button');
  await missing.waitForSelector('#message:not([hidden])', { timeout: 20000 });
  const stopped = await pageMessage(missing);
  if (!/GLib:sgact\.glb Not find!.*Game will abrot/.test(figures.missing) ||
      !/sgact\.glb[^]*The game has stopped \(status 1\)/.test(stopped)) {
    failures.push(`a missing file is reported as: ${figures.missing} / ${stopped}`);
  }
  await missing.screenshot({ path: path.join(out, 'missing-file.png') });
  await missing.close();
} catch (error) {
  failures.push(String(error));
} finally {
  await browser.close();
  server.close();
}

const report = [
  `download before the main menu (gzip): ${figures.firstMB ?? '-'} MB`,
  `navigation to the main menu: ${figures.menuMs ?? '-'} ms`,
  `WebAssembly memory at the main menu: ${figures.memoryMB ?? '-'} MB, ` +
    `after the campaign's steps: ${figures.memoryEndMB ?? '-'} MB`,
  `canvas pixels differing from the desktop's main menu: ${figures.differing ?? '-'} %`,
  `loudest sample after the menu's button: ${figures.loudestSample ?? '-'}`,
  `on the strategic map: ${figures.mapState ?? '-'}`,
  `the date of the campaign: ${figures.visibility ?? '-'}`,
  `saves in the browser's storage after a reload: ${figures.saves ?? '-'}`,
  `the loaded game: ${figures.loaded ?? '-'}`,
  `the map scrolled by the pointer beyond the left edge: ${figures.edgeScroll ?? '-'}`,
  `a save into full storage: ${figures.fullStorage ?? '-'}`,
  `the menu's music: ${figures.music ?? '-'}`,
  `the F9 picture offered: ${figures.picture ?? '-'}`,
  `the battle's sound without an AudioWorklet: ${figures.battleSound ?? '-'}`,
  `the page's Yes/No/Cancel box, answered by Esc, No and Y: ${figures.answers ?? '-'}`,
  `a missing data file: ${figures.missing ?? '-'}`,
];
fs.writeFileSync(path.join(out, 'figures.txt'), report.join('\n') + '\n');
console.log(report.join('\n'));
for (const failure of failures) console.error('FAIL ' + failure);
console.log(`${failures.length ? 0 : 1} passed, ${failures.length ? 1 : 0} failed`);
process.exit(failures.length ? 1 : 0);
