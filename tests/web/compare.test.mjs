// The comparison of a browser-build run with the desktop run (compare.mjs): node --test tests/web/
import assert from 'node:assert/strict';
import test from 'node:test';

import { compareRun, lineDiff, normalise, unusedDifferences } from './compare.mjs';

const run = (exitCode, stdout, stderr = []) => ({ exitCode, stdout, stderr });

test('what differs between two desktop runs as well is normalised away', () => {
  assert.equal(normalise('storage: persistent data folder /tmp/arbook-play-4014291741'),
               'storage: persistent data folder <data folder>');
  assert.equal(normalise('warning: http: POST http://127.0.0.1:42911/api/ar/like failed: Couldn\'t connect to server: x'),
               'warning: http: POST http://127.0.0.1:<port>/api/ar/like failed: <network-level failure>');
  assert.equal(normalise('warning: http: GET http://127.0.0.1:8080/a failed: cannot connect to http://127.0.0.1:8080: refused'),
               'warning: http: GET http://127.0.0.1:<port>/a failed: <network-level failure>');
  // Anything else stays as it is.
  assert.equal(normalise('Status ==> 200'), 'Status ==> 200');
});

test('the line diff keeps order and marks each side', () => {
  assert.deepEqual(lineDiff(['a', 'b', 'c'], ['a', 'c', 'd']), ['-b', '+d']);
  assert.deepEqual(lineDiff([], ['x']), ['+x']);
  assert.deepEqual(lineDiff(['x', 'y'], ['x', 'y']), []);
});

test('the same output and exit code is the same run', () => {
  const v = compareRun('s', run(0, ['storage: /tmp/arbook-play-1', 'ok']), run(0, ['storage: /tmp/arbook-play-2', 'ok']), {}, 'node');
  assert.equal(v.result, 'same');
});

test('a difference fails unless it is listed exactly', () => {
  const native = run(0, ['Status ==> 200', 'done']);
  const web = run(1, ['Status ==> 500', 'done']);
  assert.equal(compareRun('s', native, web, {}, 'node').result, 'differs');
  const listed = { s: { why: 'physics drift', exit: [0, 1], diff: ['-out: Status ==> 200', '+out: Status ==> 500'] } };
  const v = compareRun('s', native, web, listed, 'node');
  assert.equal(v.result, 'explained');
  assert.equal(v.why, 'physics drift');
  // Another exit code, another line, or a run where the entry does not apply: not explained.
  assert.equal(compareRun('s', native, run(0, web.stdout), listed, 'node').result, 'differs');
  assert.equal(compareRun('s', native, run(1, ['Status ==> 501', 'done']), listed, 'node').result, 'differs');
  const chromiumOnly = { s: { ...listed.s, where: ['chromium'] } };
  assert.equal(compareRun('s', native, web, chromiumOnly, 'node').result, 'differs');
  assert.equal(compareRun('s', native, web, chromiumOnly, 'chromium').result, 'explained');
});

test('an entry no run needed is reported', () => {
  const differences = { a: { why: 'w', exit: [0, 0], diff: [] }, b: { why: 'w', exit: [0, 0], diff: [], where: ['chromium'] } };
  assert.deepEqual(unusedDifferences(differences, ['a', 'b', 'c'], new Set(), 'node'), ['a']);
  assert.deepEqual(unusedDifferences(differences, ['a', 'b'], new Set(['a']), 'chromium'), ['b']);
});
