#!/usr/bin/env bash
# Builds the Debian packages vavazavi-mezzor and vavazavi-arkwell: a Release build of the two
# programs in build-package/ (or PACKAGE_BUILD_DIR), packed by cpack. Prints the package files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PACKAGE_BUILD_DIR:-$root/build-package}
"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target Mezzor MezzorServe Arkwell
rm -f "$build"/vavazavi-*.deb
(cd "$build" && cpack -G DEB >/dev/null)
echo "Packages:"
ls -1 "$build"/vavazavi-*.deb
