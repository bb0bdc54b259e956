// The browser app in headless Chromium, on the fake camera: the demo book's AR scene finds the
// printed page that the camera shows and draws the page's content on it (read back from a
// screenshot), and a lesson scene is worked through by taps on the canvas.
//
//   node tests/web/camera/camera-test.mjs --arbook build/test/app/arbook --site build/web/site
//        [--book books/demo] [--out build/web/camera-test]
//
// Every wait is for a state of the app (a page tracked, a frame run), with a cap only so that a
// broken build ends the test instead of hanging it; nothing is retried and no time is asserted.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { launchBrowser, openApp, probe, serveWeb, stillCameraFile } from './browser.mjs';
import { decodePng } from './png.mjs';

const options = { arbook: 'build/test/app/arbook', site: 'build/web/site', book: 'books/demo', out: 'build/web/camera-test' };
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
mkdirSync(options.out, { recursive: true });

const failures = [];
const check = (ok, what) => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
};
const cap = { timeout: 180000, polling: 50 };

// Waits until the app has run `n` more frames.
async function frames(page, n) {
  const from = await page.evaluate(() => Module.arbookStats.frames);
  await page.waitForFunction((f) => Module.arbookStats.frames >= f, from + n, cap);
}

async function tap(page, path) {
  const p = await probe(page, [path]);
  const node = p.nodes[path];
  if (!node || !node.canvas) throw new Error(`${path} is not on the canvas: ${JSON.stringify(node)}`);
  await page.mouse.click(node.canvas[0], node.canvas[1]);
  await frames(page, 3);
}

// The share of pixels in the square of half-size `r` around (x, y) for which `test` holds.
function share(image, x, y, r, test) {
  let hits = 0, all = 0;
  for (let j = Math.round(y) - r; j <= Math.round(y) + r; j++) {
    for (let i = Math.round(x) - r; i <= Math.round(x) + r; i++) {
      if (i < 0 || j < 0 || i >= image.width || j >= image.height) continue;
      all++;
      if (test(image.at(i, j))) hits++;
    }
  }
  return all ? hits / all : 0;
}

async function arScene(context, url, log) {
  const page = await openApp(context, `${url}/?scene=AR`, log);
  // The page followed ("Tracked") for ten frames in a row with its content's centre well inside the
  // canvas, not at its first sighting (whose pose is rough). Held in
  // the same turn of the page's script that sees it, so that the probe and the screenshot below are
  // of that very frame.
  const found = await page.waitForFunction(() => {
    const path = 'Markers/PlainPage/Anchor/Globe';
    const p = JSON.parse(Module.ccall('arbook_probe', 'string', ['string'], [path]));
    const g = p.nodes[path];
    const inside = g && g.shown && g.canvas && g.canvas[0] > 40 && g.canvas[1] > 40 &&
                   g.canvas[0] < innerWidth - 40 && g.canvas[1] < innerHeight - 40;
    if (p.statuses.page12 !== 'Tracked' || !inside) {
      window.followedSince = undefined;
      return false;
    }
    if (window.followedSince === undefined) window.followedSince = p.frames;
    if (p.frames - window.followedSince < 10) return false;
    Module.ccall('arbook_hold', null, ['number'], [1]);
    return true;
  }, null, cap).then(() => true, () => false);
  check(found, 'the fake camera\'s page12 is followed for ten frames with its content inside the canvas');
  if (!found) return;
  const globe = 'Markers/PlainPage/Anchor/Globe';
  const p = await probe(page, [globe]);
  check(log.some((l) => l.includes('Trackable page12 found')), 'the app logs "Trackable page12 found"');
  const g = p.nodes[globe];
  const png = await page.screenshot();
  writeFileSync(join(options.out, 'ar-page12.png'), png);
  const shot = decodePng(png);
  check(shot.width === 960 && shot.height === 540, `the screenshot is the canvas (${shot.width}x${shot.height})`);
  const [x, y] = g.canvas;
  {
    // The content is a blue prism (material colour 0.2, 0.55, 0.95, lit): blue well above red there.
    const blue = share(shot, x, y, 5, ([r, gr, b]) => b > r + 60 && b > gr + 10);
    check(blue >= 0.6, `the prism's blue covers its centre at (${x.toFixed(0)}, ${y.toFixed(0)}): ` +
                       `${(blue * 100).toFixed(0)} % of the pixels around it`);
  }
  // On the printed page: the content's centre lies within the paper of the camera's picture (the
  // columns and rows where the cream paper, not the brown table, is most of what shows).
  const paper = ([r, gr, b]) => r > 190 && gr > 180 && b > 160;
  const columns = [], rows = [];
  for (let i = 0; i < shot.width; i += 4) {
    let n = 0;
    for (let j = 0; j < shot.height; j += 4) if (paper(shot.at(i, j))) n++;
    if (n > shot.height / 4 / 3) columns.push(i);
  }
  for (let j = 0; j < shot.height; j += 4) {
    let n = 0;
    for (let i = 0; i < shot.width; i += 4) if (paper(shot.at(i, j))) n++;
    if (n > shot.width / 4 / 6) rows.push(j);
  }
  const onPaper = columns.length && rows.length && x >= columns[0] && x <= columns[columns.length - 1] &&
                  y >= rows[0] && y <= rows[rows.length - 1];
  check(onPaper, `the content is on the printed page: (${x.toFixed(0)}, ${y.toFixed(0)}) within the paper's ` +
                 `columns ${columns[0]}..${columns[columns.length - 1]} and rows ${rows[0]}..${rows[rows.length - 1]}`);
  // Behind the content, the camera's picture fills the canvas (not the black of no picture).
  const corners = [[20, 20], [shot.width - 21, 20], [20, shot.height - 21], [shot.width - 21, shot.height - 21]];
  const lit = corners.filter(([x, y]) => share(shot, x, y, 4, ([r, gr, b]) => r + gr + b > 60) > 0.5).length;
  check(lit >= 3, `the camera's picture is behind the content (${lit} of 4 corners show it)`);
  await page.evaluate(() => Module.ccall('arbook_hold', null, ['number'], [0]));
  await page.close();
}

async function lessonByTaps(context, url, log) {
  const page = await openApp(context, `${url}/?scene=Lesson4System&camera=off`, log);
  await frames(page, 2);
  let p = await probe(page, ['Canvas/SelectPrism', 'Canvas/Confirm', 'Quiz/Item1', 'Quiz/Item2']);
  check(p.nodes['Canvas/SelectPrism'].shown && !p.nodes['Canvas/Confirm'].shown, 'the lesson asks for the kind of solid first');
  await tap(page, 'Canvas/SelectPrism/Prism');
  p = await probe(page, ['Canvas/Confirm', 'Canvas/SelectPrism']);
  check(p.nodes['Canvas/Confirm'].shown && !p.nodes['Canvas/SelectPrism'].shown, 'a tap on "Prism" brings the confirm button');
  await tap(page, 'Quiz/Item1/FaceA');
  check(log.some((l) => l.includes('Click => Item1_FaceA')), 'a tap on face A of the 3D prism selects it');
  await tap(page, 'Quiz/Item1/FaceB');
  await tap(page, 'Canvas/Confirm/Ok');
  check(log.some((l) => l.includes('No. 0 ==> Correct.')), 'the answer A and B is judged correct');
  p = await probe(page, ['Quiz/Item1', 'Quiz/Item2']);
  check(!p.nodes['Quiz/Item1'].shown && p.nodes['Quiz/Item2'].shown, 'the lesson moves on to the second prism');
  await page.screenshot({ path: join(options.out, 'lesson4-second-item.png') });
  await page.close();
}

// The camera holds page12 in full view (the demo video's picture at 3 s): a moving picture would make
// what the tracker sees depend on how many pictures the browser takes, that is on the machine's speed.
const y4m = stillCameraFile(join(options.book, 'media/camera/demo-camera.mp4'), 3, resolve(options.out, 'demo-camera-still.y4m'));
const server = await serveWeb(options.arbook, options.book, options.site);
// Landscape, as a phone is held over a book: the camera's 4:3 picture is cropped at its top and bottom
// only, so the page stays on the canvas as it moves across the picture.
const browser = await launchBrowser({ camera: y4m, viewport: { width: 960, height: 540 } });
const logs = [], lessonLogs = [];
try {
  await arScene(browser.context, server.url, logs);
  await lessonByTaps(browser.context, server.url, lessonLogs);
} catch (e) {
  failures.push(String(e && e.stack || e));
  console.log('FAIL ' + e);
} finally {
  writeFileSync(join(options.out, 'console.log'), logs.concat(['--- lesson'], lessonLogs).join('\n') + '\n');
  await browser.close();
  server.stop();
}
console.log(failures.length ? `camera test: ${failures.length} check(s) failed` : 'camera test: every check held');
process.exit(failures.length ? 1 : 0);
