#!/usr/bin/env bash
# The glibc each Linux binary capsum ships needs, held to what README.md says
# of it (linux.glibc):
#
#   tests/glibc/run.sh WORK_DIR BUILD_DIR LIBCAPSUM OXT SQLITE_MODULE MARIADB_MODULE
#
# libcapsum.so.1 (alone and inside the Calc extension), the SQLite extension
# and PostgreSQL's capsum.so (built here with PGXS, as its users build it)
# need glibc 2.17; the MariaDB functions too (the server's my_printf_error
# is a weak reference, not a dlsym).  The Python wheel's tag is held
# to its symbols by the Python test (hosts/python/tests/run.sh).
set -euo pipefail
if [ $# -ne 6 ]; then
  echo "usage: $0 WORK_DIR BUILD_DIR LIBCAPSUM OXT SQLITE_MODULE MARIADB_MODULE" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
sources=$(cd "$here/../.." && pwd)
work=$1
rm -rf "$work"
mkdir -p "$work/pgxs"
needs="/usr/bin/python3 $here/glibc_needs.py"

$needs --self-test
config=$(ls /usr/lib/postgresql/*/bin/pg_config | sort -V | tail -n 1)
make -s -C "$work/pgxs" -f "$sources/hosts/sql/postgresql/Makefile" PG_CONFIG="$config" CAPSUM_BUILD="$2" \
  >"$work/pgxs.log" 2>&1 || { cat "$work/pgxs.log"; exit 1; }
$needs --glibc 2.17 "$3" "$4" "$5" "$work/pgxs/capsum.so" "$6"
