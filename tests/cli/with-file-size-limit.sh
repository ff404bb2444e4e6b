#!/usr/bin/env bash
# with-file-size-limit.sh LIMIT COMMAND...: runs COMMAND with no file larger
# than LIMIT bytes (ulimit -f), as on a full disk every write past it fails
# (EFBIG; SIGXFSZ is ignored, as it is inherited, so that it does not end the
# writer instead), and tells the tests the limit in CAPSUM_TEST_FILE_SIZE_LIMIT.
# For the Windows build under Wine, which cannot set the limit itself. The
# limit stays above every file that Wine writes for itself (its prefix's
# largest library, its registry), should it make its prefix or start its
# server under the limit.
set -euo pipefail
limit="$1"
shift
trap '' XFSZ
ulimit -f $((limit / 1024))
export CAPSUM_TEST_FILE_SIZE_LIMIT="$limit"
exec "$@"
