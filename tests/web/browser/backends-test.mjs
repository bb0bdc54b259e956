// The browser backends (backends/web) in headless Chromium against `arbook serve-web`: fetch
// replies of every kind, preferences and the device id kept across a reload, sounds and videos
// played by the page's media elements, the fake camera's pictures.
//
//   node tests/web/browser/backends-test.mjs --arbook build/test/app/arbook --site build/web/site-backends-check
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, rmSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { cameraFile, launchBrowser, serveWeb } from '../camera/browser.mjs';

const options = { arbook: 'build/test/app/arbook', site: 'build/web/site-backends-check', book: 'books/demo',
                  out: 'build/web/backends-test' };
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
mkdirSync(options.out, { recursive: true });

const failures = [];
const check = (ok, what, seen) => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${ok ? '' : ': ' + JSON.stringify(seen)}`);
  if (!ok) failures.push(what);
};

async function run(context, url, log) {
  const page = await context.newPage();
  page.on('console', (m) => log.push(m.text()));
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.arbookChecks, null, { timeout: 180000, polling: 100 });
  const result = await page.evaluate(() => Module.arbookChecks);
  await page.close();
  return result;
}

// What the page's video element must report for the H.264 file it plays: the file's own length and
// picture size, read with ffprobe, so the check follows the file when the video is remade.
const video = join(options.book, 'media/camera/demo-camera.mp4');
const [videoWidth, videoHeight, videoSeconds] = execFileSync('ffprobe', ['-v', 'error', '-select_streams', 'v:0',
  '-show_entries', 'stream=width,height:format=duration', '-of', 'default=noprint_wrappers=1:nokey=1', video])
  .toString().trim().split(/\s+/).map(Number);
const y4m = cameraFile(join(options.book, 'media/camera/demo-camera.mp4'), 2, resolve(options.out, 'camera-2s.y4m'));

// The book the check is served: the demo's files it reads, and a video in MPEG-4 Part 2 (which
// browsers do not decode) made here, so that the demo book itself need hold no such file.
const book = join(options.out, 'book');
rmSync(book, { recursive: true, force: true });
for (const file of ['book.json', 'media/camera/demo-camera.mp4', 'media/globe.mp4', 'media/machine_tap.wav']) {
  mkdirSync(join(book, file, '..'), { recursive: true });
  copyFileSync(join(options.book, file), join(book, file));
}
execFileSync('ffmpeg', ['-loglevel', 'error', '-y', '-nostdin', '-f', 'lavfi', '-i', 'testsrc=s=160x120:r=15:d=1',
                        '-c:v', 'mpeg4', '-threads', '1', '-an', join(book, 'media/part2.mp4')]);
const lessonSeconds = Number(execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'format=duration', '-of',
  'default=noprint_wrappers=1:nokey=1', join(book, 'media/globe.mp4')]).toString().trim());
const server = await serveWeb(options.arbook, book, options.site);
const browser = await launchBrowser({ camera: y4m });
const log = [];
try {
  const first = await run(browser.context, `${server.url}/?phase=write`, log);
  const c = first.checks;
  check(first.finished, 'every check ended', first);
  check(c.preferences.wrote === true, 'preferences are written', c.preferences);

  const f = c.fetch;
  check(f.get.completed && f.get.status === 200 && f.get.bodyStart.startsWith('{') &&
        f.get['Content-Type'] === 'application/json', 'a GET of a book file completes with its body and type', f.get);
  check(f.get['Cross-Origin-Embedder-Policy'] === 'require-corp', 'the reply carries the page server\'s headers', f.get);
  check(f.missing.completed && f.missing.status === 404, 'a 404 is a completed request, not a failure', f.missing);
  check(f.post.completed && f.post.status === 405 && f.post.Allow === 'GET, HEAD', 'a form POST reaches the server', f.post);
  check(f.refused.completed === false && f.refused.error !== '', 'a refused connection fails with a reason', f.refused);
  check(!f.tooLong.completed && /longer than 1024 bytes/.test(f.tooLong.error), 'a reply over the cap fails', f.tooLong);
  check(!f.notHttp.completed && /only http and https/.test(f.notHttp.error), 'only http and https are fetched', f.notHttp);
  check(f.inFlight === 0, 'nothing is left in flight', f);

  const m = c.media;
  check(m.missingRefused && m.missingError === 'file not found', 'a missing sound is refused by name', m);
  check(Math.abs(m.videoLength - videoSeconds) < 0.1, `the H.264 video's length is the file's (${videoSeconds} s)`, m);
  check(m.unplayableReported === true, 'an MPEG-4 Part 2 video, which browsers do not play, is reported in the log', m);
  check(m.lessonReported === false && Array.isArray(m.lessonPicture) && m.lessonPicture[0] === 320 &&
        m.lessonPicture[1] === 240 && Math.abs(m.lessonLength - lessonSeconds) < 0.1,
        `a lesson video of the demo book plays: a 320x240 picture, its length the file's (${lessonSeconds} s)`, m);
  check(Math.abs(m.soundLength - 1) < 0.05, 'the sound\'s length is the file\'s (1 s)', m);
  check(Array.isArray(m.picture) && m.picture[0] === videoWidth && m.picture[1] === videoHeight &&
        m.picture[2] === videoWidth * videoHeight * 4,
        `the video's picture is taken at its size (${videoWidth}x${videoHeight} RGBA)`, m);

  check(c.camera.ended === false && Array.isArray(c.camera.picture) && c.camera.picture[0] === 640 &&
        c.camera.picture[1] === 480 && c.camera.picture[2] === 3, 'the fake camera gives 640x480 BGR pictures', c.camera);

  const second = await run(browser.context, `${server.url}/?phase=read`, log);
  const p = second.checks.preferences;
  check(p.Poll === 7 && p.thirdExact === true && p.Language === 'ไทย' && p.odd === 'v',
        'after a reload the preferences read back exactly', p);
  check(p.PollAsText === 'none', 'and keep their kinds', p);
  check(/^[0-9a-f]{32}$/.test(c.deviceId.id) && second.checks.deviceId.id === c.deviceId.id,
        'the device id is the same after a reload', [c.deviceId, second.checks.deviceId]);
} catch (e) {
  failures.push(String(e && e.stack || e));
  console.log('FAIL ' + e);
} finally {
  await browser.close();
  server.stop();
}
if (failures.length) console.log(log.join('\n'));
console.log(failures.length ? `backends test: ${failures.length} check(s) failed` : 'backends test: every check held');
process.exit(failures.length ? 1 : 0);
