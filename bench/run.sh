#!/usr/bin/env bash
# Builds and runs the benchmarks at the given scale (1 = 200,000 books, 2,000,000 loans).
# The generated SQLite library is kept in build/bench-data/ and reused; PostgreSQL gets a
# throwaway server with the library generated afresh.
set -euo pipefail
cd "$(dirname "$0")/.."
SCALE="${1:-1}"
scripts/deps.sh
scripts/build.sh
mkdir -p build/bench-data
export PG_PORT="${PG_PORT:-54340}"
source scripts/pg-throwaway.sh
pg_throwaway_start
trap pg_throwaway_stop EXIT
export QT_QPA_PLATFORM=offscreen
build/bench/bench_data "$SCALE" "build/bench-data/library-$SCALE.db" "$LBSYS_TEST_PG"
build/bench/bench_maintenance "$SCALE" "build/bench-data/library-$SCALE.db"
build/bench/bench_grid
# bench_reports takes a row count (default 10,000), not the scale.
build/bench/bench_reports
build/bench/bench_catalog
build/bench/bench_books "$SCALE" "build/bench-data/library-$SCALE.db" "$LBSYS_TEST_PG"
build/bench/bench_readers "$SCALE"
build/bench/bench_desk "$SCALE" "build/bench-data/library-$SCALE.db" "$LBSYS_TEST_PG"
build/bench/bench_money "$SCALE" "build/bench-data/library-$SCALE.db" "$LBSYS_TEST_PG"
build/bench/bench_loanquery "$SCALE" "build/bench-data/library-$SCALE.db" "$LBSYS_TEST_PG"
build/bench/bench_stats "$SCALE" "build/bench-data/library-$SCALE.db" "$LBSYS_TEST_PG"
build/bench/bench_import "$SCALE" "build/bench-data/library-$SCALE.db" "$LBSYS_TEST_PG"
build/bench/bench_opac "$SCALE" "build/bench-data/library-$SCALE.db" "$LBSYS_TEST_PG"
