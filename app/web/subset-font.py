#!/usr/bin/env python3
"""Cuts a font down to the characters that texts actually use, for the browser app's font pack.

    subset-font.py --font FONT [--index N] --out OUT --text-dir DIR:EXT[,EXT...] [--text-dir ...]
                   [--covered-by EARLIER_FONT ...]

Every character of every file under each DIR whose name ends in one of its EXTs (read as UTF-8) is
kept, if FONT has it and no EARLIER_FONT does (the text renderer takes each character from the
first font of its chain that has it, so FONT never draws those); everything else of FONT goes. FONT may be a collection (.ttc): face N (default
0) is cut, and OUT is that one face. The same inputs give the same bytes. Exits non-zero, naming the
characters, if OUT lacks one that FONT has.
"""

import argparse
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def text_characters(folder_and_extensions):
    directory, _, extensions = folder_and_extensions.partition(":")
    endings = tuple(e if e.startswith(".") else "." + e for e in extensions.split(",") if e)
    if not os.path.isdir(directory) or not endings:
        raise SystemExit(f"subset-font: --text-dir {folder_and_extensions!r}: want an existing folder, a colon and extensions")
    found = set()
    for root, dirs, files in os.walk(directory):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(endings):
                continue
            path = os.path.join(root, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                found.update(f.read())
    return found


def main():
    parser = argparse.ArgumentParser(description="Cut a font down to the characters texts use.")
    parser.add_argument("--font", required=True)
    parser.add_argument("--index", type=int, default=0)
    parser.add_argument("--out", required=True)
    parser.add_argument("--text-dir", action="append", required=True)
    parser.add_argument("--covered-by", action="append", default=[])
    args = parser.parse_args()

    wanted = set()
    for text_dir in args.text_dir:
        wanted |= text_characters(text_dir)
    # Controls and the replacement character (from bytes that were no UTF-8) are no text to draw.
    wanted = {c for c in wanted if ord(c) >= 0x20 and c != "\ufffd"}

    font = TTFont(args.font, fontNumber=args.index, lazy=False, recalcTimestamp=False)
    has = set(font.getBestCmap() or {})
    for earlier in args.covered_by:
        has -= set(TTFont(earlier, fontNumber=0, lazy=True).getBestCmap() or {})
    keep = sorted(ord(c) for c in wanted if ord(c) in has)

    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.recalc_timestamp = False
    options.hinting = True
    sub = subset.Subsetter(options=options)
    sub.populate(unicodes=keep)
    sub.subset(font)
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    partial = args.out + ".part"
    font.save(partial, reorderTables=True)
    font.close()

    # With no character to keep, the cut font has no character map at all.
    kept = set(TTFont(partial).getBestCmap() or {})
    lost = [chr(c) for c in keep if c not in kept]
    if lost:
        os.remove(partial)
        raise SystemExit(f"subset-font: {args.out} lacks {''.join(lost)!r}, which {args.font} has")
    os.replace(partial, args.out)
    print(f"subset-font: {args.out}: {len(keep)} of the texts' {len(wanted)} characters ({''.join(map(chr, keep))}), "
          f"{os.path.getsize(args.out)} bytes", file=sys.stderr)


if __name__ == "__main__":
    main()
