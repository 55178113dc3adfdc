#!/usr/bin/env bash
# Installs the Windows build into a temporary folder, as the zip is made, and
# checks what it carries: the program, the WebView2 loader and the licence
# text of every library built into the program.
# Usage: package-contents-test.sh BUILD_DIR
set -uo pipefail
BUILD=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/lindra-package.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$BUILD" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install failed"; exit 1; }
status=0
for file in lindra.exe WebView2Loader.dll THIRD-PARTY-NOTICES.txt licenses/Brotli-LICENSE.txt \
            licenses/simdjson-LICENSE.txt licenses/nlohmann-json-copyright.txt licenses/mingw-w64-copyright.txt \
            licenses/WebView2-SDK-LICENSE.txt; do
  if [ -s "$prefix/$file" ]; then echo "ok $file"; else echo "FAIL: the package lacks $file"; status=1; fi
done
grep -q "Copyright (c) 2009, 2010, 2013-2016 by the Brotli Authors" "$prefix/licenses/Brotli-LICENSE.txt" ||
  { echo "FAIL: the Brotli licence is not Brotli's"; status=1; }
[ $status -eq 0 ] && echo PASS
exit $status
