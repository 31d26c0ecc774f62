#!/bin/sh
# Fuzzes every libFuzzer target of tests/fuzz/ for a bounded time each, all built with clang
# under AddressSanitizer and UndefinedBehaviorSanitizer (preset fuzz). A target that does not
# build, a crash, a sanitizer report or a broken check stops it with a non-zero status and
# leaves the input that did it in the build folder (crash-*):
#   tools/fuzz.sh [SECONDS_EACH]          (default 60)
# Replay one input: build-fuzz/tests/fuzz/key_decoder_fuzz build-fuzz/crash-...
# Builds into build-fuzz/ (BUILD_DIR overrides it); corpora stay in BUILD_DIR/corpus.
#
# The targets are those tests/fuzz/CMakeLists.txt defines. A target NAME_fuzz is seeded
# with the files of tests/fuzz/NAME_seeds/ and given tests/fuzz/NAME.dict, where they exist;
# the table below gives the older targets their own.
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
# As many build jobs as the machine has cores; CMAKE_BUILD_PARALLEL_LEVEL sets another number.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
build_dir=${BUILD_DIR:-$source_dir/build-fuzz}
seconds=${1:-60}
fuzz_dir=$source_dir/tests/fuzz

# What the fuzz build needs: what every build does, clang and its libFuzzer runtime (a
# package of its own on Debian, named after clang's major version, below).
need=$("$source_dir/tools/build-packages" | tr '\n' ' ')
command -v clang++ > /dev/null || need="$need clang"
if [ -n "$need" ]; then
    echo "fuzz: installing $need"
    apt-get update > /dev/null
    # shellcheck disable=SC2086 # the packages are words
    apt-get install -y $need > /dev/null
fi
clang_major=$(clang++ -dumpversion | cut -d. -f1)
if ! ls /usr/lib/llvm-"$clang_major"/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a > /dev/null 2>&1; then
    echo "fuzz: installing libclang-rt-$clang_major-dev"
    apt-get update > /dev/null
    apt-get install -y "libclang-rt-$clang_major-dev" > /dev/null
fi

cmake --preset fuzz -S "$source_dir" -B "$build_dir" > /dev/null
targets=$(cat "$build_dir/fuzz_targets.txt")
# shellcheck disable=SC2086 # the targets are words
if ! cmake --build "$build_dir" --target $targets --parallel "$jobs" > "$build_dir/build.log" 2>&1; then
    grep -E 'error|Error' "$build_dir/build.log" | head -40
    echo "fuzz: the fuzz targets do not build; the whole log: $build_dir/build.log"
    exit 1
fi

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
cd "$build_dir"
for target in $targets; do
    stem=${target%_fuzz}
    mkdir -p "corpus/$target"
    echo "fuzz: $target for $seconds s"
    # Key streams are short and grow no longer than their journeys; files may be long.
    case $target in
    key_decoder_fuzz | program_fuzz)
        # program_fuzz's seeds are journeys typed in full (tests/fuzz/program_seeds.py), so
        # it starts deep in.
        options="-max_len=2048 -len_control=0 -dict=$fuzz_dir/terminal_keys.dict" ;;
    *)
        options="-max_len=16384"
        if [ -f "$fuzz_dir/$stem.dict" ]; then options="$options -dict=$fuzz_dir/$stem.dict"; fi ;;
    esac
    if [ "$target" = race_file_fuzz ]; then cp "$fuzz_dir"/race_files/*.json "corpus/$target/"; fi
    if [ -d "$fuzz_dir/${stem}_seeds" ]; then cp "$fuzz_dir/${stem}_seeds"/* "corpus/$target/"; fi
    status=0
    # shellcheck disable=SC2086 # the options are words
    "./tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 $options \
        -print_final_stats=1 "corpus/$target" > "$target.log" 2>&1 || status=$?
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss)' "$target.log" || true
    if [ "$status" -ne 0 ]; then
        grep -E '^(==|SUMMARY|key decoder:|[a-z ]+ fuzz:|artifact_prefix)' "$target.log" || true
        echo "fuzz: $target failed (status $status); the whole log: $build_dir/$target.log"
        exit 1
    fi
done
echo "fuzz: no crash, no sanitizer report, every check held in $(echo $targets | wc -w) targets"
