#!/usr/bin/env bash
# Runs one fuzz target for KZ_FUZZ_SECONDS (default 10) from its seeds.
# Usage: run_fuzzer.sh FUZZER SEED_DIR WORK_DIR
# New inputs go to WORK_DIR/corpus, a failing input to WORK_DIR/crash-*, and
# the run's figures to WORK_DIR/stats.
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3
seconds=${KZ_FUZZ_SECONDS:-10}
mkdir -p "$work/corpus"
rm -f "$work/stats"
status=0
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" "$seeds" \
  >"$work/log" 2>&1 || status=$?
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
inputs=$(find "$work/corpus" -type f | wc -l)
echo "$(basename "$fuzzer"): ${runs:-?} runs in ${seconds} s, ${inputs} inputs in the corpus" |
  tee "$work/stats"
if [ "$status" -ne 0 ]; then
  tail -n 60 "$work/log"
  exit "$status"
fi
