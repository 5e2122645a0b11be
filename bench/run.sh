#!/usr/bin/env bash
# Builds and runs the benchmarks at the given scale (1 = 200,000 books, 2,000,000 loans).
# The generated SQLite library is kept in build/bench-data/ and reused; PostgreSQL gets a
# throwaway server with the library generated afresh. Each benchmark works on a database of its
# own, so that nothing one of them writes or creates is seen by the next: a copy of the SQLite
# file, and a database on the server made from the library database (or an empty one for those
# that build their own data).
set -euo pipefail
cd "$(dirname "$0")/.."
SCALE="${1:-1}"
scripts/deps.sh
scripts/build.sh
mkdir -p build/bench-data
export PG_PORT="${PG_PORT:-54340}"
source scripts/pg-throwaway.sh
pg_throwaway_start
LIBRARY="build/bench-data/library-$SCALE.db"
OWN_DB=""
OWN_NAME=""
cleanup() {
    [ -n "$OWN_DB" ] && rm -f "$OWN_DB" "$OWN_DB-wal" "$OWN_DB-shm"
    pg_throwaway_stop
}
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen

pg_sql() {
    "$PG_BIN/psql" -q -X -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$PG_PORT" -U postgres -d postgres -c "$1" >/dev/null
}
pg_connection() {
    echo "${LBSYS_TEST_PG/Initial Catalog=lbsys_test;/Initial Catalog=$1;}"
}

# The library, once: the file is reused from an earlier run, the server's database made afresh.
pg_sql "create database bench_library"
build/bench/bench_generate "$SCALE" "$LIBRARY" "$(pg_connection bench_library)"

# own NAME [empty]: sets OWN_DB to a copy of the library file and OWN_PG to a database of the
# benchmark's own on the server, a copy of the library's (empty with "empty"); the copies of the
# benchmark before are dropped first.
own() {
    [ -n "$OWN_DB" ] && rm -f "$OWN_DB" "$OWN_DB-wal" "$OWN_DB-shm"
    [ -n "$OWN_NAME" ] && pg_sql "drop database $OWN_NAME"
    OWN_NAME="bench_$1"
    OWN_DB="build/bench-data/$1-$SCALE.db"
    if [ "${2:-}" = empty ]; then
        rm -f "$OWN_DB"
        pg_sql "create database $OWN_NAME"
    else
        cp --reflink=auto "$LIBRARY" "$OWN_DB"
        # The file copy of the server's data folder: much faster than the default, which writes
        # every page to the log.
        pg_sql "create database $OWN_NAME template bench_library strategy file_copy"
    fi
    OWN_PG="$(pg_connection "$OWN_NAME")"
}

own data
build/bench/bench_data "$SCALE" "$OWN_DB" "$OWN_PG"
own maintenance empty
cp --reflink=auto "$LIBRARY" "$OWN_DB"
LBSYS_TEST_PG="$OWN_PG" build/bench/bench_maintenance "$SCALE" "$OWN_DB"
build/bench/bench_grid
# bench_reports takes a row count (default 10,000), not the scale.
build/bench/bench_reports
own catalog empty
LBSYS_TEST_PG="$OWN_PG" build/bench/bench_catalog
own books
build/bench/bench_books "$SCALE" "$OWN_DB" "$OWN_PG"
own readers empty
LBSYS_TEST_PG="$OWN_PG" build/bench/bench_readers "$SCALE"
own desk
build/bench/bench_desk "$SCALE" "$OWN_DB" "$OWN_PG"
own money
build/bench/bench_money "$SCALE" "$OWN_DB" "$OWN_PG"
own loanquery
build/bench/bench_loanquery "$SCALE" "$OWN_DB" "$OWN_PG"
own stats
build/bench/bench_stats "$SCALE" "$OWN_DB" "$OWN_PG"
own import
build/bench/bench_import "$SCALE" "$OWN_DB" "$OWN_PG"
own opac
build/bench/bench_opac "$SCALE" "$OWN_DB" "$OWN_PG"
