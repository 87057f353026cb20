#!/bin/sh
# Checks edited English prose that Debian packages ship with proofread's
# defaults (grammar and spelling, en-US), and prints per source the words,
# the flags and the flags per 10,000 words, then every flag with the text
# around it.  The packages are installed by scripts/setup.
#
#   tools/prose/check_prose.sh [BUILD_DIR [PROOFREAD_OPTION...]]
#
# BUILD_DIR defaults to build/dev; options after it go to proofread (for
# example --no-spelling for the grammar rules alone).
#
# Exit status: 0 when every source stays at or under 5 flags per 10,000
# words, 1 when one is over, 2 when a source or proofread is missing.
set -eu

build=${1:-build/dev}
[ $# -gt 0 ] && shift
proofread="$build/program/proofread"
[ -x "$proofread" ] || { echo "check_prose: no $proofread (build the proofread target)" >&2; exit 2; }
build=$(cd "$build" && pwd)
proofread="$build/program/proofread"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# An info manual as plain text: no node headers, menus or index entries
# ("* bindir:   Directory Variables. (line 5)").
info_text() {
  zcat "$1" | tr -d '\037\010\177' | awk '
    /^File: .*Node: / { next }
    /^\* Menu:/ { menu = 1; next }
    menu && /^\* / { next }
    menu && /^$/ { menu = 0 }
    /^\* .*\(line +[0-9]+\)$/ { next }
    /^Tag Table:/ { exit }
    { print }'
}

# Keeps the prose paragraphs of a text as a writer's prose would be checked:
# drops paragraphs that hold no sentence (code examples, command lines, lists
# of names, tables) or that hold code (make or shell syntax, braces, lines that
# end in ";"), heading underlines and table rules, and the "(https://...)"
# that a text rendering adds after a link's words (with the line break or
# space that it leaves before the punctuation after it).
prose_only() {
  perl -CSD -e '
    local $/ = "";
    while (my $p = <STDIN>) {
      $p =~ s/^[ \t]*([-=*~_+|]){3,}[ \t]*\n//mg;
      $p =~ s/\s*\(\s*(?:https?:|ftp:|www\.)[^()]*\)(?:\s+(?=[.,;:!?)]))?//g;
      next if $p =~ /\$\(|[{}]|;[ \t]*$|^[ \t]*[\$#%] |[ \t][-+:?]?=[ \t]|==|&&|\|\||^[ \t]*\|/m;
      next unless $p =~ /[\p{L})"\x{201D}\x{2019}\x27][.?!](?:\s|$)/;
      print $p, "\n";
    }'
}

# Sources: a name, and the command that writes its text.
{
  echo "licences"; for f in /usr/share/common-licenses/*; do [ -L "$f" ] || cat "$f"; done | prose_only > "$work/licences"
  zcat /usr/share/doc/debian/FAQ/debian-faq.en.txt.gz | prose_only > "$work/debian-faq"
  zcat /usr/share/doc/debian-policy/policy.txt.gz | prose_only > "$work/debian-policy"
  info_text /usr/share/info/standards.info.gz | prose_only > "$work/gnu-standards"
  info_text /usr/share/info/maintain.info.gz | prose_only > "$work/gnu-maintain"
} >/dev/null 2>"$work/errors" || { cat "$work/errors" >&2; echo "check_prose: a source is missing (run scripts/setup)" >&2; exit 2; }

status=0
total_words=0
total_flags=0
printf '%-16s %8s %6s %8s\n' source words flags per10k
for source in licences debian-faq debian-policy gnu-standards gnu-maintain; do
  words=$(wc -w < "$work/$source")
  (cd "$work" && BRAND_BASE_DIR="$build" "$proofread" --lang en-US "$@" "$source" \
     > "$work/$source.flags" 2> "$work/$source.err") || [ $? -eq 1 ] || { cat "$work/$source.err" >&2; exit 2; }
  flags=$(wc -l < "$work/$source.flags")
  rate=$(awk -v f="$flags" -v w="$words" 'BEGIN { printf "%.2f", f * 10000 / w }')
  printf '%-16s %8d %6d %8s\n' "$source" "$words" "$flags" "$rate"
  awk -v r="$rate" 'BEGIN { exit !(r > 5) }' && status=1
  total_words=$((total_words + words))
  total_flags=$((total_flags + flags))
done
printf '%-16s %8d %6d %8s\n' all "$total_words" "$total_flags" \
  "$(awk -v f="$total_flags" -v w="$total_words" 'BEGIN { printf "%.2f", f * 10000 / w }')"

# Each flag with up to 30 characters of its line on either side.
for source in licences debian-faq debian-policy gnu-standards gnu-maintain; do
  [ -s "$work/$source.flags" ] || continue
  echo
  echo "== $source"
  awk -F: 'NR == FNR { line[FNR] = $0; next }
    {
      n = $2; c = $3; text = line[n]
      from = c - 30; if (from < 1) from = 1
      msg = $0; sub(/^[^:]*:[^:]*:[^:]*: /, "", msg)
      printf "%s:%s: ...%s...\n    %s\n", n, c, substr(text, from, 70), msg
    }' "$work/$source" "$work/$source.flags"
done
exit $status
