#!/bin/sh
# Fuzzes for a bounded time: the key decoder alone, then the whole program fed through it,
# its corpus seeded with whole journeys (tests/fuzz/program_seeds), then the race file reader
# (its corpus seeded with the valid files of tests/fuzz/race_files),
# all built with clang under libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# (preset fuzz). Any crash, sanitizer report or broken check stops it with a non-zero
# status and leaves the input that did it in the build folder (crash-*):
#   tools/fuzz.sh [SECONDS_EACH]          (default 60)
# Replay one input: build-fuzz/tests/fuzz/key_decoder_fuzz build-fuzz/crash-...
# Builds into build-fuzz/ (BUILD_DIR overrides it); corpora stay in BUILD_DIR/corpus.
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
# As many build jobs as the machine has cores; CMAKE_BUILD_PARALLEL_LEVEL sets another number.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
build_dir=${BUILD_DIR:-$source_dir/build-fuzz}
seconds=${1:-60}

# libFuzzer comes with clang's runtime libraries, a package of its own on Debian.
if ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a > /dev/null 2>&1; then
    apt-get update > /dev/null
    apt-get install -y libclang-rt-14-dev > /dev/null
fi

cmake --preset fuzz -S "$source_dir" -B "$build_dir" > /dev/null
cmake --build "$build_dir" --target key_decoder_fuzz program_fuzz race_file_fuzz \
    --parallel "$jobs" > /dev/null

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
cd "$build_dir"
for target in key_decoder_fuzz program_fuzz race_file_fuzz; do
    mkdir -p "corpus/$target"
    echo "fuzz: $target for $seconds s"
    case $target in
    race_file_fuzz)
        cp "$source_dir"/tests/fuzz/race_files/*.json "corpus/$target/"
        options="-max_len=16384 -dict=$source_dir/tests/fuzz/race_file.dict" ;;
    program_fuzz)
        # Journeys typed in full (tests/fuzz/program_seeds.py), so it starts deep in.
        cp "$source_dir"/tests/fuzz/program_seeds/* "corpus/$target/"
        options="-max_len=2048 -len_control=0 -dict=$source_dir/tests/fuzz/terminal_keys.dict" ;;
    *)
        options="-max_len=2048 -len_control=0 -dict=$source_dir/tests/fuzz/terminal_keys.dict" ;;
    esac
    status=0
    # shellcheck disable=SC2086 # the options are words
    "./tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 $options \
        -print_final_stats=1 "corpus/$target" > "$target.log" 2>&1 || status=$?
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss)' "$target.log" || true
    if [ "$status" -ne 0 ]; then
        grep -E '^(==|SUMMARY|key decoder:|program fuzz:|race file fuzz:|artifact_prefix)' "$target.log" || true
        echo "fuzz: $target failed (status $status); the whole log: $build_dir/$target.log"
        exit 1
    fi
done
echo "fuzz: no crash, no sanitizer report, every check held"
