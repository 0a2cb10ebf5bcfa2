#!/usr/bin/env bash
# Copies the country flags from Debian's famfamfam-flag-png (public domain) into
# assets/img_netional_flag/<index>.png and writes the manifest of index -> flag code.
#
# The order is the package's file order, without its "fam" icon (a family, not a flag) and with
# Wales beside Scotland. The game's scenes rely on two fixed places: the United States at 229 and
# the Republic of Korea at 119; this script checks both.
set -euo pipefail
src=/usr/share/flags/countries/16x11
out="$(dirname "$0")/../assets/img_netional_flag"
mkdir -p "$out"

codes=()
for f in $(ls "$src" | sort); do
  c=${f%.png}
  case "$c" in fam|wales) continue ;; esac
  codes+=("$c")
  if [ "$c" = scotland ]; then codes+=(wales); fi
done

[ "${#codes[@]}" -eq 246 ] || { echo "make_flags: expected 246 flags, got ${#codes[@]}" >&2; exit 1; }
[ "${codes[229]}" = us ] || { echo "make_flags: 229 is ${codes[229]}, not us" >&2; exit 1; }
[ "${codes[119]}" = kr ] || { echo "make_flags: 119 is ${codes[119]}, not kr" >&2; exit 1; }

{
  echo '{'
  echo '  "source": "Debian famfamfam-flag-png, 16x11 country flags by Mark James, public domain",'
  echo '  "flags": ['
  for i in "${!codes[@]}"; do
    sep=','; [ "$i" -eq 245 ] && sep=''
    echo "    \"${codes[$i]}\"$sep"
    cp "$src/${codes[$i]}.png" "$out/$i.png"
  done
  echo '  ]'
  echo '}'
} > "$out/manifest.json"
echo "make_flags: wrote ${#codes[@]} flags to $out"
