#!/usr/bin/env bash
# Builds the game, its tools and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer (small puzzle data, folder build-sanitize) and
# runs the whole suite there. Any sanitizer report fails the run, one from a
# game process that a test started too: that process's exit code alone could
# be the one the test expects. Reports go to files and are shown at the end.
#
#   bash scripts/test-sanitize.sh [ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${TOVIK_SANITIZE_BUILD:-build-sanitize}"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

start=$(date +%s)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVIK_SANITIZE=ON \
  -DTOVIK_DATA_PER_LEVEL=40 "${launcher[@]}"
reports="$(realpath "$build")/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
# The data builder runs during the build: it is checked as well.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:log_path=$reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan"
cmake --build "$build"
built=$(date +%s)

export QT_QPA_PLATFORM=offscreen
rc=0
ctest --test-dir "$build" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" "$@" || rc=$?
end=$(date +%s)

found=("$reports"/*)
if [ -e "${found[0]}" ]; then
  for f in "${found[@]}"; do
    echo "==== $(basename "$f")"
    cat "$f"
  done
  echo "test-sanitize: ${#found[@]} sanitizer report(s)" >&2
  rc=1
fi
echo "test-sanitize: build $((built - start)) s, tests $((end - built)) s"
exit "$rc"
