#!/usr/bin/env bash
# Makes the demo book's videos and sound clips with the ffmpeg command line (lavfi test sources,
# moving shapes, drawtext captions) and espeak-ng, and writes each file's ".length" sidecar (its
# length in seconds, which the headless media backend reads).
#
#   tools/media/make-demo-media.sh [BOOK_DIR]      (default: books/demo)
#
# Every clip keeps the length the demo's scenes and scenarios were written for. Output is the same
# on every run with the same Debian packages: fixed seeds, one encoder thread, bit-exact flags and no
# metadata (x264 writes its own version into the stream, so another x264 gives other bytes).
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
book="${1:-$root/books/demo}"
media="$book/media"
sfx="$book/shell/sfx"
font=/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf
mkdir -p "$media" "$sfx"
for tool in ffmpeg ffprobe espeak-ng; do
  command -v "$tool" >/dev/null || { echo "make-demo-media: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
ff=(ffmpeg -hide_banner -loglevel error -y -nostdin)
bitexact=(-fflags +bitexact -flags:v +bitexact -flags:a +bitexact -map_metadata -1)

# The encoder and filter lists are read whole before they are searched: `grep -q` stops at its first
# match, ffmpeg then dies of SIGPIPE writing the rest, and under pipefail the test would fail.
encoders="$(ffmpeg -hide_banner -encoders 2>/dev/null)"
filters="$(ffmpeg -hide_banner -filters 2>/dev/null)"
# H.264 (x264), which both the desktop's FFmpeg and every browser play: Main profile, 4:2:0, the
# index at the front so that playback starts before the whole file has been fetched.
grep -q ' libx264 ' <<<"$encoders" ||
  { echo "make-demo-media: this ffmpeg has no libx264 encoder; the book's videos must be H.264 to play in browsers" >&2; exit 1; }
vcodec=(-c:v libx264 -preset slow -crf 30 -profile:v main -threads 1 -x264-params "threads=1:lookahead-threads=1"
        -pix_fmt yuv420p -movflags +faststart)
caption=""
if grep -q ' drawtext ' <<<"$filters"; then caption=yes; fi

# The length of a media file in seconds, as ffprobe reads it, without trailing zeros.
length_of() {
  ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$1" |
    awk '{ printf "%.3f\n", $1 }' | sed -e 's/0*$//' -e 's/\.$//'
}

# video NAME SECONDS SOURCE COLOUR TITLE [DIR]: a 320x240, 15 fps picture from a lavfi SOURCE with a
# box of COLOUR moving across it and a caption, in DIR (default: the book's media folder).
video() {
  local name=$1 seconds=$2 source=$3 colour=$4 title=$5 dir=${6:-$media}
  # drawtext reads ':' as the end of its option, so a colon in the title is escaped.
  title=${title//:/\\:}
  local graph="[0:v]format=yuv420p[bg];color=c=$colour:s=48x48:r=15[box];[bg][box]overlay=x='mod(t*70,272)':y='96+40*sin(t*2)':shortest=1"
  if [ -n "$caption" ]; then
    graph="$graph,drawtext=fontfile=$font:text='$title':fontsize=22:fontcolor=white:box=1:boxcolor=black@0.6:x=10:y=10"
    graph="$graph,drawtext=fontfile=$font:text='%{eif\\:t\\:d} s':fontsize=18:fontcolor=white:box=1:boxcolor=black@0.6:x=10:y=h-34"
  fi
  "${ff[@]}" -f lavfi -i "$source" -filter_complex "$graph" -t "$seconds" \
    "${vcodec[@]}" -g 30 -an "${bitexact[@]}" "$dir/$name.mp4"
  length_of "$dir/$name.mp4" >"$dir/$name.mp4.length"
}

# speech NAME SECONDS VOICE TEXT: espeak-ng's reading, padded with silence (or cut) to SECONDS,
# 16 kHz mono 8-bit PCM to keep the files small.
speech() {
  local name=$1 seconds=$2 voice=$3 text=$4
  espeak-ng -v "$voice" -s 150 -w "$tmp/$name.wav" "$text"
  "${ff[@]}" -i "$tmp/$name.wav" -af "apad=whole_dur=$seconds" -t "$seconds" -ar 16000 -ac 1 -c:a pcm_u8 \
    "${bitexact[@]}" "$tmp/$name.out.wav"
  mv "$tmp/$name.out.wav" "$5/$name.wav"
  length_of "$5/$name.wav" >"$5/$name.wav.length"
}

# tone NAME SECONDS DIR EXPRESSION: a synthetic effect from an aevalsrc expression.
tone() {
  local name=$1 seconds=$2 dir=$3 expr=$4
  "${ff[@]}" -f lavfi -i "aevalsrc='$expr':s=16000:d=$seconds" -ac 1 -c:a pcm_u8 "${bitexact[@]}" "$dir/$name.wav"
  length_of "$dir/$name.wav" >"$dir/$name.wav.length"
}

video globe      20 "gradients=s=320x240:r=15:seed=11:c0=0x1a3a8a:c1=0x2a9a4a:speed=0.02" yellow "Globe"
video machine    12 "testsrc=s=320x240:r=15"                                                red    "Machine"
video options    10 "smptebars=s=320x240:r=15"                                              white  "Options"
video prism       8 "gradients=s=320x240:r=15:seed=7:c0=0x802080:c1=0xe0c040:speed=0.03"   cyan   "Prism"
video side_left  15 "gradients=s=320x240:r=15:seed=3:c0=0x2060c0:c1=0x40c0ff:speed=0.02"   orange "Left side"
video side_right 15 "gradients=s=320x240:r=15:seed=5:c0=0xc06020:c1=0xffd040:speed=0.02"   blue   "Right side"
video swap       10 "pal100bars=s=320x240:r=15"                                             green  "Swap"
# Page 114's two clips (its bundle of videos; the second has its own sound track, bundle1.wav).
page114="$book/pages/page114"
mkdir -p "$page114"
video bundle0     6 "gradients=s=320x240:r=15:seed=13:c0=0x204080:c1=0x80c0e0:speed=0.03"  white  "Page 114: first"  "$page114"
video bundle1     8 "gradients=s=320x240:r=15:seed=17:c0=0x406020:c1=0xc0e080:speed=0.03"  red    "Page 114: second" "$page114"

speech globe_narration   20 en "The globe turns once a day. Find the equator and the two poles on the model." "$media"
speech label_narration    6 en "Tap a label to hear its name." "$media"
speech machine_voice      4 en "The machine is running." "$media"
speech options_narration 10 en "Choose one of the options to see what changes." "$media"
speech prism_narration    8 en "A prism has two equal ends and flat sides." "$media"
speech swap_narration    10 en "Swap the two parts and compare the results." "$media"
speech narration_en       6 en "Hello. Let us read this page together." "$media"
speech narration_th       6 th "สวัสดี มาอ่านหน้านี้ด้วยกัน" "$media"
# Debian's Mandarin dictionary reads few characters; pinyin with tone numbers reads right.
speech narration_cn       6 cmn-latn-pinyin "ni3 hao3, wo3 men yi4 qi3 du2 zhe4 yi2 ye4." "$media"
# The Japanese voice reads kana, not kanji.
speech narration_jp       6 ja "こんにちは。いっしょに よみましょう。" "$media"
# The formula lesson's narration (Lesson5System), thirty seconds as its scene expects.
speech narration         30 th "บทเรียนนี้ให้เติมสูตรให้ครบ แตะช่องว่างแล้วกดตัวเลขบนแป้น เมื่อเติมครบทุกช่องแล้วกดตกลงเพื่อตรวจคำตอบ" "$book/lessons/Lesson5System"
speech bundle1            8 th "ดูภาพเคลื่อนไหวที่สองของหน้านี้ แล้วลองบอกว่าเห็นอะไร" "$page114"

tone machine_idle 2   "$media" "0.3*sin(2*PI*110*t)*(0.6+0.4*sin(2*PI*3*t))"
tone machine_tap  1   "$media" "0.5*sin(2*PI*660*t)*exp(-6*t)"
tone click        0.5 "$sfx"   "0.6*sin(2*PI*1800*t)*exp(-40*t)"

du -ch "$media"/*.mp4 "$media"/*.wav "$sfx"/click.wav | tail -1
