// How a scenario's run in the browser build is compared with its run in the desktop build.
//
// Both outputs are normalised first, for what differs from run to run on the desktop too: the
// scenario's fresh data folder (/tmp/arbook-play-NNN), the loopback service's port, and the text
// of a network-level failure (libcurl's words on the desktop, the in-process client's in the
// browser build; that the request failed, and which, stays in the line).
//
// The runs are the same when their exit codes and their normalised standard output and error are.
// Otherwise their difference is the exit codes and a line diff ("-out: " native only, "+out: "
// browser build only; "err" for standard error), which differences.json must list exactly.

import fs from 'node:fs';

export function normalise(line) {
  return line
    .replace(/\/tmp\/arbook-play-[0-9]+/g, '<data folder>')
    .replace(/127\.0\.0\.1:[0-9]+/g, '127.0.0.1:<port>')
    .replace(/^(warning: http: (?:GET|POST) \S+ failed: ).*$/, '$1<network-level failure>');
}

// The lines of `a` and `b` that are not in their longest common subsequence, in order: "-" for a's,
// "+" for b's.
export function lineDiff(a, b) {
  const n = a.length;
  const m = b.length;
  const lcs = Array.from({ length: n + 1 }, () => new Int32Array(m + 1));
  for (let i = n - 1; i >= 0; --i) {
    for (let j = m - 1; j >= 0; --j) {
      lcs[i][j] = a[i] === b[j] ? lcs[i + 1][j + 1] + 1 : Math.max(lcs[i + 1][j], lcs[i][j + 1]);
    }
  }
  const out = [];
  let i = 0;
  let j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && a[i] === b[j]) {
      ++i;
      ++j;
    } else if (i < n && (j === m || lcs[i + 1][j] >= lcs[i][j + 1])) {
      out.push(`-${a[i++]}`);
    } else {
      out.push(`+${b[j++]}`);
    }
  }
  return out;
}

function streamDiff(native, web) {
  const tag = (stream, lines) => lines.map((l) => `${stream}: ${normalise(l)}`);
  return [
    ...lineDiff(tag('out', native.stdout), tag('out', web.stdout)),
    ...lineDiff(tag('err', native.stderr), tag('err', web.stderr)),
  ];
}

// differences.json: { "SCENARIO": { "why": "...", "exit": [NATIVE, WEB], "diff": ["-out: ...", ...],
// "where": ["node", "chromium"] } }; "where" (both when left out) says where the difference happens.
export function loadDifferences(file) {
  const all = JSON.parse(fs.readFileSync(file, 'utf8'));
  for (const [scenario, d] of Object.entries(all)) {
    if (scenario.startsWith('//')) continue;
    if (typeof d.why !== 'string' || !d.why.trim()) throw new Error(`${file}: ${scenario} has no "why"`);
    if (!Array.isArray(d.exit) || d.exit.length !== 2) throw new Error(`${file}: ${scenario} needs "exit": [native, web]`);
    if (!Array.isArray(d.diff)) throw new Error(`${file}: ${scenario} needs "diff": [lines]`);
  }
  return all;
}

// { result: "same" | "explained" | "differs", why, diff, entry }
function entryFor(differences, scenario, where) {
  const entry = differences[scenario];
  return entry && (!entry.where || entry.where.includes(where)) ? entry : undefined;
}

export function compareRun(scenario, native, web, differences, where) {
  const diff = streamDiff(native, web);
  if (native.exitCode === web.exitCode && diff.length === 0) return { result: 'same', diff };
  const entry = entryFor(differences, scenario, where);
  const shown = [`exit ${native.exitCode} native, ${web.exitCode} in the browser build`, ...diff];
  if (!entry) return { result: 'differs', why: 'not in differences.json', diff: shown };
  const sameExit = entry.exit[0] === native.exitCode && entry.exit[1] === web.exitCode;
  const sameDiff = entry.diff.length === diff.length && entry.diff.every((l, k) => l === diff[k]);
  if (sameExit && sameDiff) return { result: 'explained', why: entry.why, diff, entry: scenario };
  return { result: 'differs', why: 'differs from what differences.json lists', diff: shown, entry: scenario };
}

// Entries for scenarios of this run that no run needed: the difference is gone, so is the entry.
export function unusedDifferences(differences, scenarios, used, where) {
  return scenarios.filter((s) => entryFor(differences, s, where) && !used.has(s));
}
