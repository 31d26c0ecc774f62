#!/bin/sh
# The long soak: a million random inputs (by default) through the whole program on the
# virtual console, under AddressSanitizer and UndefinedBehaviorSanitizer, with a fresh
# seed that is printed first, so a failure can be replayed:
#   tools/soak.sh [KEYS [SEED]]        e.g. tools/soak.sh 1000000 12345
# Builds the test preset into build-soak/ (BUILD_DIR overrides it).
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
# As many build jobs as the machine has cores; CMAKE_BUILD_PARALLEL_LEVEL sets another number.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
build_dir=${BUILD_DIR:-$source_dir/build-soak}
keys=${1:-1000000}
seed=${2:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}

cmake --preset test -S "$source_dir" -B "$build_dir" > /dev/null
cmake --build "$build_dir" --target test_soak --parallel "$jobs" > /dev/null
echo "soak: seed $seed, $keys inputs (replay: $0 $keys $seed)"
FURLONIX_SOAK_SEED=$seed FURLONIX_SOAK_KEYS=$keys \
    "$build_dir/tests/soak/test_soak" --gtest_brief=1
