// The browser app in headless Chromium, on the fake camera: the demo book's AR scene finds the
// printed page that the camera shows and draws the page's content on it (read back from a
// screenshot), a lesson scene is worked through by taps on the canvas, a page scene's videos play
// in the page's video elements (their pictures move on and are not black), and the language choice
// draws its Chinese and Japanese names in their own characters, not as missing-glyph boxes.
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

// Waits until the video player of `path` plays and shows a picture; then until it has played on by a
// second and a later picture has come; checks that picture is another one and not black.
async function videoPlays(page, path, file, log) {
  const state = (p) => page.evaluate((q) => JSON.parse(Module.ccall('arbook_probe', 'string', ['string'], [q])).nodes[q],
                                     p);
  const showing = await page.waitForFunction((q) => {
    const n = JSON.parse(Module.ccall('arbook_probe', 'string', ['string'], [q])).nodes[q];
    return n && n.video && n.video.playing && n.video.picture ? n.video : false;
  }, path, cap).then((h) => h.jsonValue(), () => null);
  check(showing !== null && showing.file.endsWith(file), `${path} plays ${file} with a picture`);
  if (!showing) {
    console.log(JSON.stringify(await state(path)));
    return;
  }
  const later = await page.waitForFunction(([q, from, serial]) => {
    const v = JSON.parse(Module.ccall('arbook_probe', 'string', ['string'], [q])).nodes[q].video;
    return v.picture && v.position >= from + 1 && v.picture.serial > serial ? v : false;
  }, [path, showing.position, showing.picture.serial], cap).then((h) => h.jsonValue(), () => null);
  check(later !== null, `${path}'s video plays on by a second (from ${showing.position.toFixed(2)} s)`);
  if (!later) return;
  const { width, height, mean, hash } = later.picture;
  check(width === 320 && height === 240, `its picture is the video's size (${width}x${height})`);
  check(hash !== showing.picture.hash, `the picture a second later is another one (${showing.picture.hash} then ${hash})`);
  check(mean[0] + mean[1] + mean[2] > 150, `the picture is not black (mean colour ${mean.map((c) => c.toFixed(0)).join(', ')})`);
  check(!log.some((l) => l.includes('cannot play')), 'no video is reported as one the browser cannot play');
}

// The page with a bundle of videos (page 114): the first bundle's video plays as the scene starts,
// a tap on "Second" plays the second's.
async function pageVideos(context, url, log) {
  const page = await openApp(context, `${url}/?scene=AnimatedPages&camera=off`, log);
  await videoPlays(page, 'Page114/Bundle0/Screen', 'pages/page114/bundle0.mp4', log);
  await tap(page, 'Canvas/Page114Panel/Second');
  await videoPlays(page, 'Page114/Bundle1/Screen', 'pages/page114/bundle1.mp4', log);
  await page.close();
}

// The white ink of a label around (x, y) on the screenshot, cut into runs of columns with ink: each
// run's width, height and mask of ink pixels (from its top left).
function inkRuns(image, x, y, halfWidth, halfHeight) {
  const ink = ([r, g, b]) => Math.min(r, g, b) > 170;
  const x0 = Math.round(x) - halfWidth, y0 = Math.round(y) - halfHeight;
  const columns = [];
  for (let i = 0; i <= 2 * halfWidth; i++) {
    const rows = [];
    for (let j = 0; j <= 2 * halfHeight; j++) if (ink(image.at(x0 + i, y0 + j))) rows.push(j);
    columns.push(rows);
  }
  const runs = [];
  for (let i = 0; i < columns.length;) {
    if (!columns[i].length) { i++; continue; }
    const start = i;
    while (i < columns.length && columns[i].length) i++;
    const cells = columns.slice(start, i);
    const top = Math.min(...cells.flat()), bottom = Math.max(...cells.flat());
    const mask = new Set(cells.flatMap((rows, c) => rows.map((r) => `${c},${r - top}`)));
    runs.push({ width: i - start, height: bottom - top + 1, mask });
  }
  return runs;
}

// The share of two runs' ink pixels that only one of them has, laid over each other at their top left.
function unlike(a, b) {
  let only = 0;
  for (const p of a.mask) if (!b.mask.has(p)) only++;
  for (const p of b.mask) if (!a.mask.has(p)) only++;
  return only / (a.mask.size + b.mask.size);
}

// The opening scene's language choice: "中文" and "日本語" come from the CJK font. Drawn with boxes,
// each character is the same hollow box, so the label is a row of alike shapes; drawn right, its
// characters differ from each other.
async function languageNames(context, url, log) {
  const page = await openApp(context, `${url}/?scene=Scene_Logo&camera=off`, log);
  await frames(page, 3);
  const labels = { 'Canvas/Chinese/Label': '中文', 'Canvas/Japanese/Label': '日本語' };
  const p = await probe(page, Object.keys(labels));
  const png = await page.screenshot();
  writeFileSync(join(options.out, 'language-names.png'), png);
  const shot = decodePng(png);
  const glyphless = log.filter((l) => /font ".*" cannot be used/.test(l));
  check(glyphless.length === 0, `every font of the chain opens${glyphless.length ? ': ' + glyphless.join('; ') : ''}`);
  for (const [path, text] of Object.entries(labels)) {
    const node = p.nodes[path];
    if (!node || !node.canvas) {
      check(false, `${path} ("${text}") is on the canvas`);
      continue;
    }
    const runs = inkRuns(shot, node.canvas[0], node.canvas[1], 60, 14);
    const least = runs.slice(1).reduce((m, r, i) => Math.min(m, unlike(runs[i], r)), 1);
    check(runs.length >= [...text].length && least > 0.3,
          `"${text}" is drawn as ${runs.length} shapes, neighbours ${(least * 100).toFixed(0)} % or more unlike`);
  }
  await page.close();
}

// The camera holds page12 in full view (the demo video's picture at 3 s): a moving picture would make
// what the tracker sees depend on how many pictures the browser takes, that is on the machine's speed.
const y4m = stillCameraFile(join(options.book, 'media/camera/demo-camera.mp4'), 3, resolve(options.out, 'demo-camera-still.y4m'));
const server = await serveWeb(options.arbook, options.book, options.site);
// Landscape, as a phone is held over a book: the camera's 4:3 picture is cropped at its top and bottom
// only, so the page stays on the canvas as it moves across the picture.
const browser = await launchBrowser({ camera: y4m, viewport: { width: 960, height: 540 } });
const logs = [], lessonLogs = [], videoLogs = [], languageLogs = [];
try {
  await arScene(browser.context, server.url, logs);
  await lessonByTaps(browser.context, server.url, lessonLogs);
  await pageVideos(browser.context, server.url, videoLogs);
  await languageNames(browser.context, server.url, languageLogs);
} catch (e) {
  failures.push(String(e && e.stack || e));
  console.log('FAIL ' + e);
} finally {
  writeFileSync(join(options.out, 'console.log'), logs.concat(['--- lesson'], lessonLogs, ['--- page videos'], videoLogs, ['--- language names'], languageLogs).join('\n') + '\n');
  await browser.close();
  server.stop();
}
console.log(failures.length ? `camera test: ${failures.length} check(s) failed` : 'camera test: every check held');
process.exit(failures.length ? 1 : 0);
