#!/usr/bin/env bash
# Builds both builds and runs every test: the fuzz targets briefly, the
# portable and window tests of the Windows build under Wine, then the portable
# tests natively under AddressSanitizer/UBSan. Ends with ctest's summary;
# non-zero on failure.
set -uo pipefail
cd "$(dirname "$0")"
source tools/wine-env.sh
source tools/configure.sh

./tools/deps.sh || exit 1
./tools/check_layers.sh || exit 1
jobs=${VELL_JOBS:-$(nproc)}
status=0

configure_and_build() { # dir, optimisation flags, cmake options...
  local dir=$1 flags=$2
  shift 2
  # No full debug information: it slows every build and no test reads it.
  vell_configure "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" \
    "$@" >/dev/null &&
    cmake --build "$dir" -j "$jobs" >"$dir.log" 2>&1 ||
    { cat "$dir.log"; echo "Build failed: $dir"; exit 1; }
}

run_fuzzers() { # dir: a few seconds each, from the committed corpus and dictionary
  local dir=$1 name target
  for corpus in fuzz/corpus/*/; do
    name=$(basename "$corpus")
    target=${name}_fuzz
    echo "== fuzzing $target"
    mkdir -p "$dir/corpus/$target"
    "$dir/fuzz/$target" "$dir/corpus/$target" "$corpus" -dict="fuzz/dict/$name.dict" \
      -max_total_time=5 -timeout=5 -artifact_prefix="$dir/$target-" \
      -print_final_stats=1 >"$dir/$target.log" 2>&1 || { tail -50 "$dir/$target.log"; status=1; }
  done
}

run_tests() { # dir, ctest options...
  local dir=$1
  shift
  echo "== $dir"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure "$@" || status=1
}

mkdir -p build
# The native tests run under the sanitizers only. That build compiles every
# file on its own, like the plain native build (which it stands in for: a
# missing include or a link-order fault of its tests and benchmarks shows
# here). The Windows build compiles each window file on its own too, but the
# portable libraries, already compiled one by one above, as unity builds, as
# the fuzz build does: for speed.
configure_and_build build/native-sanitize "-O1 -g1" -DVELL_SANITIZE=ON -DVELL_UNITY_BUILD=OFF
configure_and_build build/win "-O1" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DVELL_UNITY_BUILD=ON
configure_and_build build/fuzz "-O1 -g1" -DVELL_FUZZ=ON -DVELL_UNITY_BUILD=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

run_fuzzers build/fuzz

vell_xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  vell_start_xvfb
fi
vell_prepare_wine_prefix
vell_start_wine_services
tools/test-printer.sh hold || status=1
# The window tests share one X server and desktop, and some follow the real
# pointer: a test program that fails once runs once more; twice is a fault.
run_tests build/win --repeat until-pass:2
tools/test-printer.sh release
[ -n "$vell_xvfb_pid" ] && kill "$vell_xvfb_pid" 2>/dev/null
wineserver -k 2>/dev/null

# Last, so that its summary closes the output.
run_tests build/native-sanitize
exit $status
