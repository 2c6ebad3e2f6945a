#!/usr/bin/env bash
# Checks in seconds, before any long build, that the libraries depend one way
# only and that portable code stays portable (see tools/check_layers.py).
# Configures a Windows build only: it is the one that has every library, the
# window libraries included, and it builds nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build/layers
mkdir -p "$dir/.cmake/api/v1/query"
touch "$dir/.cmake/api/v1/query/codemodel-v2" "$dir/.cmake/api/v1/query/toolchains-v1"
cat >"$dir/CMakeGraphVizOptions.cmake" <<'EOF'
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
EOF
source tools/configure.sh
vell_configure "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  --graphviz="$dir/links.dot" >"$dir.log" 2>&1 ||
  { cat "$dir.log"; echo "Configure failed: $dir"; exit 1; }
exec python3 tools/check_layers.py . "$dir"
