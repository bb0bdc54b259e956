// The pieces the browser tests and the web bench share: `arbook serve-web` started on a free port,
// and Debian's headless Chromium started through playwright-core with a fake camera that plays a
// y4m file. Nothing is downloaded: the browser is the chromium on PATH.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

// Starts `arbook serve-web BOOK --port 0 --app SITE`; resolves with its address once it listens.
export function serveWeb(arbook, book, site) {
  return new Promise((resolve, reject) => {
    const child = spawn(arbook, ['serve-web', book, '--port', '0', '--app', site], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '', err = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /(http:\/\/127\.0\.0\.1:\d+)\//.exec(out);
      if (m) resolve({ url: m[1], stop: () => child.kill('SIGTERM') });
    });
    child.stderr.on('data', (d) => { err += d; });
    child.on('exit', (code) => reject(new Error(`arbook serve-web exited ${code}: ${err.trim()}`)));
  });
}

// Makes a y4m of the first `seconds` of `video` (the fake camera plays y4m only).
export function cameraFile(video, seconds, out) {
  if (!existsSync(out)) {
    execFileSync('ffmpeg', ['-loglevel', 'error', '-y', '-t', String(seconds), '-i', video, '-pix_fmt', 'yuv420p',
                            '-f', 'yuv4mpegpipe', out]);
  }
  return out;
}

// Makes a y4m that shows one picture of `video`, the one at `at` seconds, for one second: the fake
// camera then shows the same page whatever rate the browser takes pictures at, so what the tracker
// sees does not depend on the machine's speed.
export function stillCameraFile(video, at, out) {
  if (!existsSync(out)) {
    const picture = out.replace(/\.y4m$/, '') + '.png';
    execFileSync('ffmpeg', ['-loglevel', 'error', '-y', '-ss', String(at), '-i', video, '-frames:v', '1', picture]);
    execFileSync('ffmpeg', ['-loglevel', 'error', '-y', '-loop', '1', '-i', picture, '-t', '1', '-r', '30',
                            '-pix_fmt', 'yuv420p', '-f', 'yuv4mpegpipe', out]);
  }
  return out;
}

// Headless Chromium with a fresh profile; `camera`: a y4m file the page's camera plays in a loop.
export async function launchBrowser({ camera, viewport } = {}) {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const profile = mkdtempSync(join(tmpdir(), 'arbook-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader',
                '--autoplay-policy=no-user-gesture-required'];
  if (camera) {
    args.push('--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream',
              `--use-file-for-fake-video-capture=${camera}`);
  }
  const context = await chromium.launchPersistentContext(profile, {
    executablePath, headless: true, args,
    // Chromium's sandbox needs a user other than root.
    chromiumSandbox: process.getuid() !== 0,
    viewport: viewport || { width: 540, height: 960 }, deviceScaleFactor: 1,
  });
  return { context, close: async () => { await context.close(); rmSync(profile, { recursive: true, force: true }); } };
}

// Opens the app at `url` and resolves once its first frame has run; `log` collects the page's console.
export async function openApp(context, url, log) {
  const page = await context.newPage();
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.arbookStats && Module.arbookStats.frames >= 1,
                             null, { timeout: 180000, polling: 100 });
  return page;
}

// The app's answer about `paths` (see app/web/PageProbe.h).
export function probe(page, paths = []) {
  return page.evaluate((p) => JSON.parse(Module.ccall('arbook_probe', 'string', ['string'], [p.join('\n')])), paths);
}
