#!/usr/bin/env bash
# The build's tools depend on every header they include: tools/ built as the
# browser build builds it (a project of its own, with the project's
# warnings as errors) in a copy of the sources, on a small word list; then
# each header made newer in turn, `ninja -n` reruns the tools that include
# it and what they write, and none of the others.
#   header_deps_test.sh ROOT        (exit 77: skipped, saying why)
set -euo pipefail
root=$1
font=/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz
if [ ! -f "$font" ]; then
  echo "Skipped: no $font (Debian package xfonts-terminus)"
  exit 77
fi
if ! command -v ninja >/dev/null; then
  echo "Skipped: no ninja (Debian package ninja-build)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/src"
cp -r "$root"/{cmake,console,game,screens,shell,tools} "$work/src/"
printf 'tafelbiljart\nregenjassen\n# a comment\nwoordenboeken\nzonnebloemen\n' >"$work/words.txt"
printf 'The notice.\n\nIts second paragraph.\n' >"$work/notice.txt"
cmake -S "$work/src/tools" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DLETTERVLOED_WERROR=ON -DTERMINUS_PCF="$font" -DWORDS="$work/words.txt" \
  -DWORDS_NOTICE="$work/notice.txt" >/dev/null
ninja -C "$work/build" >/dev/null

status=0
fail() {
  echo "FAILED: $*"
  status=1
}
# The dictionary: the notice in comments, then the usable words in capitals.
expected=$'# The notice.\n#\n# Its second paragraph.\nTAFELBILJART\nZONNEBLOEMEN'
[ "$(cat "$work/build/woorden.txt")" = "$expected" ] ||
  fail "woorden.txt is not the notice and the usable words: $(cat "$work/build/woorden.txt")"
for file in terminus_cp437.cpp app/icon-192.png app/icon-512.png app/favicon.png \
  app/manifest.webmanifest; do
  [ -s "$work/build/$file" ] || fail "the build wrote no $file"
done
ninja -C "$work/build" -n | grep -q '^ninja: no work to do' || fail "a built tree has work to do"

# The steps that write the tools' outputs, as ninja names them.
font_step='Converting the Terminus font'
icons_step='Drawing the icons'
words_step='Reading the whole Dutch dictionary'
# Each header, the steps that must rerun and those that must not.
while IFS='|' read -r header rerun still; do
  file=$work/src/$header
  touch -r "$file" "$work/stamp"
  touch -d '+1 hour' "$file"
  plan=$(ninja -C "$work/build" -n)
  touch -r "$work/stamp" "$file"
  IFS=, read -r -a wanted <<<"$rerun"
  IFS=, read -r -a unwanted <<<"$still"
  for step in "${wanted[@]}"; do
    grep -q "] ${!step}\$" <<<"$plan" || fail "$header made newer: no \"${!step}\" in: $plan"
  done
  for step in "${unwanted[@]}"; do
    ! grep -q "] ${!step}\$" <<<"$plan" || fail "$header made newer: \"${!step}\" too"
  done
done <<'TABLE'
console/utf8.hpp|font_step,icons_step,words_step|
console/cp437.hpp|font_step,icons_step,words_step|
game/word_file.hpp|words_step|font_step,icons_step
shell/word_file_io.hpp|words_step|font_step,icons_step
console/web/cp437_font.hpp|font_step,icons_step|words_step
console/web/screen_painter.hpp|icons_step|font_step,words_step
screens/banner.hpp|icons_step|font_step,words_step
tools/pcf_font.hpp|font_step,icons_step|words_step
TABLE
exit $status
