#!/usr/bin/env bash
# Runs ./scripts/test.sh (its arguments passed on) as on a machine unlike this one: with the fonts that
# desktops and ImageMagick bring (URW's Helvetica and Times look-alikes, Liberation, Noto) and another
# time zone and locale. The fonts are laid over the machine's own in a private mount namespace that
# ends with the run, so nothing on this machine changes. Needs root (or sudo), like scripts/setup.sh.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
extra_fonts=(fonts-urw-base35 fonts-liberation fonts-noto-core)

if [[ "${GW_FOREIGN_INSIDE:-}" != 1 ]]; then
  "$root/scripts/setup.sh"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  scratch=$(mktemp -d /tmp/brainloaf-foreign.XXXXXX)
  trap 'rm -rf "$scratch"' EXIT
  # The packages' files only, unpacked into the scratch folder; nothing is installed.
  (cd "$scratch" && apt-get download -qq "${extra_fonts[@]}" 2>/dev/null) || {
    "${sudo_cmd[@]}" apt-get update -qq
    (cd "$scratch" && apt-get download -qq "${extra_fonts[@]}")
  }
  for deb in "$scratch"/*.deb; do dpkg-deb -x "$deb" "$scratch/root"; done
  "${sudo_cmd[@]}" env GW_FOREIGN_INSIDE=1 GW_FOREIGN_ROOT="$scratch/root" PATH="$PATH" \
    unshare --mount --propagation private "$0" "$@"
  exit
fi

# Inside the namespace: the extra fonts and their fontconfig rules over the machine's, and a fontconfig
# cache of its own, so the machine's cache is not rewritten.
for dir in /usr/share/fonts /usr/share/fontconfig /etc/fonts; do
  if [[ -d "$GW_FOREIGN_ROOT$dir" && -d "$dir" ]]; then
    mount -t overlay overlay -o "lowerdir=$GW_FOREIGN_ROOT$dir:$dir" "$dir"
  fi
done
mount -t tmpfs tmpfs /var/cache/fontconfig
echo "=== this machine now answers Helvetica with: $(fc-match Helvetica)"
export TZ=Asia/Kolkata LANG=C.UTF-8
unset LC_ALL
exec "$root/scripts/test.sh" "$@"
