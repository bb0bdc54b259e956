// Runs the scenario suite against the browser build and compares every scenario with the desktop
// build: under node, in headless Chromium, or both (scripts/web-test.sh).
//
//   node tests/web/run-scenarios.mjs --native build/test/app/arbook --wasm build/web/tests/web \
//        [--where node|chromium|both] [--out DIR] [SCENARIO...]
//
// Each scenario runs with `arbook play` natively and in a fresh wasm instance, from the repository's
// root with the same relative path. What each printed (standard output and error, after the
// normalising of compare.mjs) and its exit code must be the same, unless tests/web/differences.json
// lists exactly that difference with the reason for it. Anything else fails: a new difference, a
// listed difference that no longer happens, or a listed one that changed. The table of results and
// the timings go to standard output and to DIR/<where>.json (default build/web/test-results).

import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { compareRun, loadDifferences, unusedDifferences } from './compare.mjs';
import { runScenario } from './play-driver.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');

function parseArgs(argv) {
  const opts = { where: 'both', out: path.join(repo, 'build/web/test-results'), scenarios: [] };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--native') opts.native = path.resolve(value());
    else if (a === '--wasm') opts.wasm = path.resolve(value());
    else if (a === '--where') opts.where = value();
    else if (a === '--out') opts.out = path.resolve(value());
    else if (a.startsWith('-')) throw new Error(`unknown option ${a}`);
    else opts.scenarios.push(a);
  }
  if (!opts.native) throw new Error('--native ARBOOK (the desktop build\'s arbook) is needed');
  if (!opts.wasm) throw new Error('--wasm DIR (the folder of arbook-play.js and .wasm) is needed');
  if (!['node', 'chromium', 'both'].includes(opts.where)) throw new Error(`--where is node, chromium or both, found ${opts.where}`);
  return opts;
}

// The suite as ctest runs it (tests/scenarios/CMakeLists.txt): every tests/scenarios/*.scenario and
// every book's tours/*.scenario, relative to the repository's root, in name order.
function suite() {
  const list = [];
  const add = (dir) => {
    for (const f of fs.readdirSync(path.join(repo, dir)).sort()) {
      if (f.endsWith('.scenario')) list.push(`${dir}/${f}`);
    }
  };
  add('tests/scenarios');
  for (const book of fs.readdirSync(path.join(repo, 'books')).sort()) {
    if (fs.existsSync(path.join(repo, 'books', book, 'tours'))) add(`books/${book}/tours`);
  }
  return list;
}

// Every file a scenario may open: the scenarios, the test books and the books.
function fileList() {
  const out = [];
  const walk = (rel) => {
    for (const e of fs.readdirSync(path.join(repo, rel), { withFileTypes: true })) {
      const r = `${rel}/${e.name}`;
      if (e.isDirectory()) walk(r);
      else if (e.isFile()) out.push(r);
    }
  };
  for (const dir of ['tests/scenarios', 'tests/books', 'books']) walk(dir);
  return out.sort();
}

function runNative(arbook, scenario) {
  return new Promise((resolve, reject) => {
    const child = spawn(arbook, ['play', scenario], { cwd: repo, stdio: ['ignore', 'pipe', 'pipe'] });
    const out = [];
    const err = [];
    child.stdout.on('data', (d) => out.push(d));
    child.stderr.on('data', (d) => err.push(d));
    child.on('error', reject);
    child.on('close', (code) => {
      const lines = (chunks) => {
        const text = Buffer.concat(chunks).toString('utf8');
        const l = text.split('\n');
        if (l[l.length - 1] === '') l.pop();
        return l;
      };
      resolve({ exitCode: code, stdout: lines(out), stderr: lines(err) });
    });
  });
}

// Runs `jobs` at most `width` at a time, keeping their order.
async function pooled(items, width, job) {
  const results = new Array(items.length);
  let next = 0;
  const worker = async () => {
    while (next < items.length) {
      const i = next++;
      results[i] = await job(items[i]);
    }
  };
  await Promise.all(Array.from({ length: Math.min(width, items.length) }, worker));
  return results;
}

async function runUnderNode(wasmDir, scenarios, files) {
  const require = createRequire(import.meta.url);
  const createArbookPlay = require(path.join(wasmDir, 'arbook-play.js'));
  const wasmModule = await WebAssembly.compile(fs.readFileSync(path.join(wasmDir, 'arbook-play.wasm')));
  const loaded = new Map(files.map((rel) => [`${repo}/${rel}`, new Uint8Array(fs.readFileSync(path.join(repo, rel)))]));
  // emscripten's node glue adds an uncaughtException and an unhandledRejection listener to the
  // process for every instance; they hold the instance and its memory alive after its run, so the
  // ones an instance added are removed once it has run.
  const events = ['uncaughtException', 'unhandledRejection'];
  const results = [];
  for (const scenario of scenarios) {
    const before = new Map(events.map((e) => [e, new Set(process.listeners(e))]));
    const started = performance.now();
    const r = await runScenario(createArbookPlay, { wasmModule, files: loaded, cwd: repo, args: [scenario] });
    results.push({ scenario, ...r, ms: performance.now() - started });
    for (const e of events) {
      for (const l of process.listeners(e)) if (!before.get(e).has(l)) process.removeListener(e, l);
    }
  }
  return results;
}

function findChromium() {
  if (process.env.ARBOOK_CHROMIUM) return process.env.ARBOOK_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch {}
    }
  }
  throw new Error('no chromium on PATH (install Debian\'s chromium, or set ARBOOK_CHROMIUM to the browser)');
}

// Serves the runner, its page and the files on 127.0.0.1 only.
function serve(wasmDir, files) {
  const allowed = new Set(files);
  const types = { '.js': 'text/javascript', '.mjs': 'text/javascript', '.html': 'text/html', '.wasm': 'application/wasm' };
  const fixed = {
    '/page.html': path.join(here, 'page.html'),
    '/play-driver.mjs': path.join(here, 'play-driver.mjs'),
    '/arbook-play.js': path.join(wasmDir, 'arbook-play.js'),
    '/arbook-play.wasm': path.join(wasmDir, 'arbook-play.wasm'),
  };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let file = fixed[url.pathname];
    if (!file && url.pathname.startsWith('/files/')) {
      // Only the listed files: a request for anything else (../, another path) is refused.
      const rel = decodeURIComponent(url.pathname.slice('/files/'.length));
      if (allowed.has(rel)) file = path.join(repo, rel);
    }
    if (!file) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function runInChromium(wasmDir, scenarios, files) {
  const require = createRequire(import.meta.url);
  const { chromium } = require('playwright-core');
  const server = await serve(wasmDir, files);
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    // Playwright gives every launch a fresh profile folder of its own.
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  try {
    const page = await browser.newPage();
    const pageErrors = [];
    page.on('pageerror', (e) => pageErrors.push(String(e)));
    await page.goto(`http://127.0.0.1:${server.address().port}/page.html`);
    await page.waitForFunction(() => window.scenarioRunnerReady === true);
    const results = await page.evaluate(([cwd, list, s]) => window.runScenarios(cwd, list, s), [repo, files, scenarios]);
    if (pageErrors.length) throw new Error(`the page reported errors: ${pageErrors.join('; ')}`);
    return { results, version: browser.version() };
  } finally {
    await browser.close();
    server.close();
  }
}

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  return v.length ? v[Math.floor(v.length / 2)] : 0;
}

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  const scenarios = opts.scenarios.length ? opts.scenarios : suite();
  const files = fileList();
  const differences = loadDifferences(path.join(here, 'differences.json'));

  let started = performance.now();
  const native = await pooled(scenarios, 4, (s) => runNative(opts.native, s));
  const nativeMs = performance.now() - started;
  console.log(`native: ${scenarios.length} scenarios in ${(nativeMs / 1000).toFixed(1)} s`);

  const wheres = opts.where === 'both' ? ['node', 'chromium'] : [opts.where];
  fs.mkdirSync(opts.out, { recursive: true });
  let failed = false;
  for (const where of wheres) {
    started = performance.now();
    let runs;
    let version = process.version;
    if (where === 'node') {
      runs = await runUnderNode(opts.wasm, scenarios, files);
    } else {
      ({ results: runs, version } = await runInChromium(opts.wasm, scenarios, files));
    }
    const totalMs = performance.now() - started;
    const rows = [];
    const used = new Set();
    for (let i = 0; i < scenarios.length; ++i) {
      const verdict = compareRun(scenarios[i], native[i], runs[i], differences, where);
      if (verdict.entry) used.add(verdict.entry);
      rows.push({
        scenario: scenarios[i],
        nativeExit: native[i].exitCode,
        webExit: runs[i].exitCode,
        result: verdict.result,
        why: verdict.why,
        diff: verdict.diff,
        ms: Math.round(runs[i].ms),
      });
    }
    const stale = unusedDifferences(differences, scenarios, used, where);
    const same = rows.filter((r) => r.result === 'same').length;
    const explained = rows.filter((r) => r.result === 'explained').length;
    const unexplained = rows.filter((r) => r.result === 'differs');
    console.log(`\n${where} (${version}): ${scenarios.length} scenarios in ${(totalMs / 1000).toFixed(1)} s ` +
                `(median ${Math.round(median(rows.map((r) => r.ms)))} ms each): ${same} as native, ` +
                `${explained} with an explained difference, ${unexplained.length} with an unexplained one`);
    for (const r of rows) {
      const mark = r.result === 'same' ? 'same     ' : r.result === 'explained' ? 'explained' : 'DIFFERS  ';
      console.log(`  ${mark} ${r.scenario} (exit ${r.nativeExit} native, ${r.webExit} ${where}, ${r.ms} ms)` +
                  (r.result === 'explained' ? `: ${r.why}` : ''));
      if (r.result === 'differs') for (const line of r.diff) console.log(`      ${line}`);
    }
    for (const s of stale) console.log(`  STALE     differences.json lists ${s}, which is now the same as native`);
    fs.writeFileSync(path.join(opts.out, `${where}.json`),
                     JSON.stringify({ where, version, totalMs, nativeMs, rows, stale }, null, 2) + '\n');
    if (unexplained.length || stale.length) failed = true;
  }
  process.exitCode = failed ? 1 : 0;
}

main().catch((e) => {
  console.error(`run-scenarios: ${e.stack || e}`);
  process.exitCode = 2;
});
