#!/bin/bash
# huecat against highlight on a whole tree: the Pascal sources of a real
# compiler (Debian's fpc-source, fetched with apt-get download when missing),
# every .pas, .pp, .lpr and .dpr file of it, coloured into a folder of HTML
# pages:
#
#   huecat -d OUT -j N TREE
#   highlight -q -O html -d OUT FILE...
#
# Prints the CPU time (user + sys) of highlight (one run: it takes minutes)
# and of huecat with one job (the best of REPEAT runs), their ratio, and
# huecat's wall time with one job and with two, and their ratio.
#
#   bash bench/vs_highlight.sh [HUECAT]
#
# builds the optimised `release` preset first unless HUECAT is given.
# highlight is Debian's package of that name, installed when missing (as root).
set -eu
cd "$(dirname "$0")/.."
root=$PWD
huecat=${1:-}
if [ -z "$huecat" ]; then
  cmake --preset release >/dev/null
  cmake --build build/release --target huecat -j "${HUE_JOBS:-2}" >/dev/null
  huecat=$root/build/release/bin/huecat
fi
work=$root/build/bench-tree
mkdir -p "$work"
if ! command -v highlight >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends highlight >/dev/null
fi
if [ ! -d "$work/pascal" ]; then
  (cd "$work" && apt-get download fpc-source-3.2.2 >/dev/null 2>&1 && dpkg-deb -x fpc-source-3.2.2_*.deb package)
  # The Pascal files alone, in their folders, so both tools are given the same files.
  (cd "$work"/package/usr/share/fpcsrc/* &&
    find . -type f \( -name '*.pas' -o -name '*.pp' -o -name '*.lpr' -o -name '*.dpr' \) -print0 |
    while IFS= read -r -d '' file; do
      mkdir -p "$work/pascal/$(dirname "$file")"
      cp "$file" "$work/pascal/$file"
    done)
fi
/usr/bin/python3 - "$work" "$huecat" "${REPEAT:-3}" <<'EOF'
import os, shutil, subprocess, sys

work, huecat, repeat = sys.argv[1], sys.argv[2], int(sys.argv[3])
tree = os.path.join(work, "pascal")
files = sorted(os.path.join(folder, name) for folder, _, names in os.walk(tree) for name in names)
size = sum(os.path.getsize(f) for f in files)

def run(command, out):
    """User + sys CPU seconds and wall seconds of one run into a fresh folder."""
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    start = os.times().elapsed
    with open(os.devnull, "wb") as null:
        child = subprocess.Popen(command, stdout=null, stderr=null)
        _, status, usage = os.wait4(child.pid, 0)
    wall = os.times().elapsed - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("failed: " + " ".join(command[:6]))
    return usage.ru_utime + usage.ru_stime, wall

print("%d Pascal files, %.1f MB, from Debian's fpc-source" % (len(files), size / 1e6))
one, two = [], []
for _ in range(repeat):
    one.append(run([huecat, "-d", os.path.join(work, "out-huecat"), "-j", "1", tree], os.path.join(work, "out-huecat")))
    two.append(run([huecat, "-d", os.path.join(work, "out-huecat"), "-j", "2", tree], os.path.join(work, "out-huecat")))
out = os.path.join(work, "out-highlight")
other = run(["highlight", "-q", "-O", "html", "-d", out] + files, out)
cpu1 = min(c for c, _ in one)
print("CPU time, user + sys: highlight %.1f s, huecat -j 1 %.2f s (best of %d): %.0fx less" %
      (other[0], cpu1, repeat, other[0] / cpu1))
wall1, wall2 = min(w for _, w in one), min(w for _, w in two)
print("wall time of huecat: -j 1 %.2f s, -j 2 %.2f s (best of %d): -j 2 takes %.2f of -j 1" %
      (wall1, wall2, repeat, wall2 / wall1))
EOF
