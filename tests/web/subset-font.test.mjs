// The browser app's font cut (app/web/subset-font.py) on small folders of texts: node --test tests/web/
// It keeps what the texts take from the CJK font and nothing the Thai and Latin fonts already draw,
// gives the same bytes twice, and refuses a text folder it cannot read with a message naming it.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import test from 'node:test';

const script = new URL('../../app/web/subset-font.py', import.meta.url).pathname;
const cjk = '/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc';
const thai = '/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf';
const latin = '/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf';
// fontTools is importable by the interpreter Debian's pyftsubset runs on (as app/web/CMakeLists.txt finds it).
const pyftsubset = execFileSync('sh', ['-c', 'command -v pyftsubset'], { encoding: 'utf8' }).trim();
const python = readFileSync(pyftsubset, 'utf8').split('\n')[0].replace(/^#! */, '').split(' ')[0];

function cut(texts, extra = []) {
  const dir = mkdtempSync(join(tmpdir(), 'arbook-subset-'));
  for (const [name, text] of Object.entries(texts)) {
    mkdirSync(join(dir, 'book', name, '..'), { recursive: true });
    writeFileSync(join(dir, 'book', name), text);
  }
  const out = join(dir, 'out.otf');
  const run = spawnSync(python, [script, '--font', cjk, '--out', out, '--text-dir', `${join(dir, 'book')}:json`,
                                 '--covered-by', thai, '--covered-by', latin, ...extra], { encoding: 'utf8' });
  return { dir, out, run };
}

// The characters the font at `file` maps.
function characters(file) {
  const code = 'import sys\nfrom fontTools.ttLib import TTFont\n' +
               'print("".join(chr(c) for c in sorted(TTFont(sys.argv[1]).getBestCmap() or {})))';
  return execFileSync(python, ['-c', code, file], { encoding: 'utf8' }).replace(/\n$/, '');
}

test('the cut keeps the CJK characters of the texts and leaves out what the Thai and Latin fonts draw', () => {
  const cases = [
    // texts (file name → text), the characters the cut font must map exactly
    [{ 'scenes/a.json': '{ "text": "中文 and ไทย" }' }, '中文'],
    [{ 'scenes/a.json': '"日本語"', 'scenes/deep/b.json': '"語 − 1"' }, '−日本語'],
    // Files of other kinds do not count; nor do characters only they hold.
    [{ 'scenes/a.json': '"中"', 'notes.txt': '文' }, '中'],
    // Texts with nothing the CJK font alone has: the cut font maps nothing.
    [{ 'book.json': '{ "name": "demo", "title": "หนังสือ" }' }, ''],
  ];
  for (const [texts, expected] of cases) {
    const { dir, out, run } = cut(texts);
    try {
      assert.equal(run.status, 0, run.stderr);
      assert.equal(characters(out), expected, JSON.stringify(texts));
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  }
});

test('the same texts give the same bytes', () => {
  const texts = { 'a.json': '"中文日本語 − ไทย"' };
  const first = cut(texts), second = cut(texts);
  try {
    assert.equal(first.run.status, 0, first.run.stderr);
    assert.equal(second.run.status, 0, second.run.stderr);
    assert.deepEqual(readFileSync(first.out), readFileSync(second.out));
  } finally {
    rmSync(first.dir, { recursive: true, force: true });
    rmSync(second.dir, { recursive: true, force: true });
  }
});

test('a text folder that is not there is refused by name, and no font is written', () => {
  const { dir, out, run } = cut({ 'a.json': '"中"' }, ['--text-dir', '/nonexistent/texts:json']);
  try {
    assert.notEqual(run.status, 0);
    assert.match(run.stderr, /--text-dir '\/nonexistent\/texts:json': want an existing folder/);
    assert.throws(() => readFileSync(out), /ENOENT/);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
