// Figures of the browser app in Debian's headless Chromium on this machine (software WebGL):
//   - download size: the page's files (index.html, arbook.js, arbook.wasm, arbook.data: the fonts)
//     gzipped at level 9, and
//     the demo book's files gzipped one by one, as a server that compresses would send them;
//   - start to first frame: from the page's navigation to the end of the app's first frame, the
//     book loaded over HTTP and the AR scene started on the fake camera (median of three loads);
//   - the tracker's frame times: each camera picture's analysis over 20 s of the demo camera video.
// Writes bench-results/web.json. Figures for reading only: nothing here passes or fails on time.
//
//   node bench/web/web-bench.mjs --arbook build/test/app/arbook --site build/web/site [--book books/demo]
import { existsSync, mkdirSync, readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { cameraFile, launchBrowser, openApp, serveWeb } from '../../tests/web/camera/browser.mjs';

const options = { arbook: 'build/test/app/arbook', site: 'build/web/site', book: 'books/demo', out: 'bench-results' };
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
mkdirSync(options.out, { recursive: true });

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? (s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2) : null;
};
const percentile = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor((p / 100) * s.length))] : null;
};
const gzipped = (file) => gzipSync(readFileSync(file), { level: 9 }).length;
const filesUnder = (dir) => readdirSync(dir).flatMap((name) => {
  const path = join(dir, name);
  return statSync(path).isDirectory() ? filesUnder(path) : [path];
});

const app = {};
for (const name of ['index.html', 'arbook.js', 'arbook.wasm', 'arbook.data']) {
  const file = join(options.site, name);
  if (name === 'arbook.data' && !existsSync(file)) continue;
  app[name] = { bytes: statSync(file).size, gzipped: gzipped(file) };
}
const bookFiles = filesUnder(options.book);
const book = {
  files: bookFiles.length,
  bytes: bookFiles.reduce((n, f) => n + statSync(f).size, 0),
  gzipped: bookFiles.reduce((n, f) => n + gzipped(f), 0),
};

const y4m = cameraFile(join(options.book, 'media/camera/demo-camera.mp4'), 20, resolve(options.out, 'demo-camera-20s.y4m'));
const server = await serveWeb(options.arbook, options.book, options.site);
const browser = await launchBrowser({ camera: y4m });
const starts = [];
let analysisMs = [], appFrames = 0, seconds = 0;
try {
  for (let i = 0; i < 3; i++) {
    const page = await openApp(browser.context, `${server.url}/?scene=AR`, []);
    starts.push(await page.evaluate(() => Module.arbookStats.firstFrameMs));
    if (i === 2) {
      // 20 s of the page's own clock, waited for by the page itself.
      const took = await page.evaluate(() => new Promise((done) => {
        const from = performance.now(), frames = Module.arbookStats.frames, analysed = Module.arbookStats.analysisMs.length;
        setTimeout(() => done({ ms: performance.now() - from, frames: Module.arbookStats.frames - frames,
                                analysis: Module.arbookStats.analysisMs.slice(analysed) }), 20000);
      }));
      analysisMs = took.analysis;
      appFrames = took.frames;
      seconds = took.ms / 1000;
    }
    await page.close();
  }
} finally {
  await browser.close();
  server.stop();
}

const chromium = (await import('node:child_process')).execFileSync('chromium', ['--version'], { encoding: 'utf8' }).trim();
const result = {
  machine: { browser: chromium, webgl: 'SwiftShader (software)', threads: 'none (single-threaded build)' },
  download: {
    app,
    appGzippedBytes: Object.values(app).reduce((n, f) => n + f.gzipped, 0),
    book,
  },
  startToFirstFrameMs: { median: median(starts), runs: starts },
  tracker: {
    pictures: analysisMs.length,
    analysisMs: { median: median(analysisMs), p90: percentile(analysisMs, 90), max: Math.max(...analysisMs) },
    appFramesPerSecond: seconds ? appFrames / seconds : null,
    seconds,
  },
};
writeFileSync(join(options.out, 'web.json'), JSON.stringify(result, null, 2) + '\n');
console.log(JSON.stringify(result, null, 2));
