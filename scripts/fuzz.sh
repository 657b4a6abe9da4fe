#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan and UBSan) and runs each for
# a while over its seed corpus: ./scripts/fuzz.sh [seconds per target, default 60]
# A crash leaves its input in build/fuzz/findings/<target>/ and fails the run.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds="${1:-60}"

cmake --preset fuzz >/dev/null
cmake --build build/fuzz -j"$(nproc)" --target fuzz_targets

# The targets write their inputs to files; a memory-backed folder keeps that fast.
if [[ -z "${TMPDIR:-}" && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi

seeds=tests/fuzz/seeds
declare -A corpus=(
    [save_xml]="$seeds/saves"
    [scene_json]="content/scenes content/templates"
    [text_table]="content/texts"
    [settings]="$seeds/settings content/fonts.json"
)

status=0
for target in save_xml scene_json text_table settings; do
    work="build/fuzz/corpus/$target"
    findings="build/fuzz/findings/$target"
    mkdir -p "$work" "$findings"
    # Seed files are copied in, so the checked-in seeds never change.
    for source in ${corpus[$target]}; do
        if [[ -d "$source" ]]; then find "$source" -maxdepth 1 -type f -name '*.*' -exec cp {} "$work"/ \;
        else cp "$source" "$work"/; fi
    done
    echo "fuzz: $target for ${seconds}s"
    if ! ASAN_OPTIONS=detect_leaks=0 "build/fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" \
            -artifact_prefix="$findings/" -print_final_stats=1 "$work" >"build/fuzz/$target.log" 2>&1; then
        echo "fuzz: $target FAILED (input in $findings, log in build/fuzz/$target.log)"
        tail -40 "build/fuzz/$target.log"
        status=1
    fi
done
exit $status
