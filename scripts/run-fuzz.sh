#!/bin/sh
# Runs each fuzz target for FUZZ_SECONDS (default 60) at the lowest priority, one after another;
# FUZZ_RUNS=N also stops a target after N executions, whichever comes first.
# Corpora grow in FUZZ_CORPUS (outside the source tree); seeds come from tests/fixtures and fuzz/seeds.
# Usage: run-fuzz.sh <build-fuzz folder> [target ...]   (targets without the fuzz_ prefix)
set -eu

BUILD=$1
shift
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SECONDS_EACH=${FUZZ_SECONDS:-60}
RUNS_EACH=${FUZZ_RUNS:--1}
CORPUS=${FUZZ_CORPUS:-$HOME/.cache/tarsel-fuzz}
FIX=$ROOT/tests/fixtures

# Seed folders of each target.
seeds() {
    case $1 in
    text_cut) echo "$FIX/live $FIX/sina_blog $FIX/rss" ;;
    text_codec) echo "$FIX/sina $FIX/eastmoney $FIX/live" ;;
    json_text) echo "$FIX/netease $FIX/538538 $FIX/ddx_pool" ;;
    xml_tree) echo "$FIX/gzvip $FIX/rss $ROOT/fuzz/seeds/update_manifest" ;;
    url_encode | stock_code | config | profit | update_paths | update_manifest) echo "$ROOT/fuzz/seeds/$1" ;;
    futures_body) echo "$FIX/sina" ;;
    money_feed) echo "$FIX/netease" ;;
    quote_replies) echo "$FIX/sina $FIX/tencent" ;;
    stock_directory) echo "$FIX/ddx" ;;
    suggest) echo "$FIX/eastmoney" ;;
    unzip) echo "$CORPUS/unzip-seeds" ;;
    bbd_files) echo "$FIX/gzvip" ;;
    ddx_readers) echo "$FIX/ddx $FIX/538538 $FIX/sina" ;;
    pool_readers) echo "$FIX/ddx_pool" ;;
    sh_index) echo "$FIX/tencent" ;;
    feed_reader) echo "$FIX/rss" ;;
    browser_bookmarks) echo "$FIX/favorites/chromium" ;;
    live_sites) echo "$FIX/live" ;;
    live_feeds) echo "$FIX/live724" ;;
    directory_quote_list) echo "$FIX/eastmoney_quote_list" ;;
    news_replies) echo "$FIX/playlist $FIX/search $FIX/favorites $FIX/rss" ;;
    market_data) echo "$FIX/netease_data $FIX/ifeng $FIX/10jqka $FIX/hexun $FIX/eastmoney_datacenter" ;;
    market_screens) echo "$FIX/smartstock $FIX/591hx" ;;
    report_reader) echo "$FIX/tencent_reports $FIX/eastmoney_reports" ;;
    living_reader) echo "$FIX/eastmoney_datacenter $FIX/eastmoney_search $FIX/eastmoney_reports" ;;
    kline_replies) echo "$FIX/eastmoney_kline $FIX/tencent_kline" ;;
    flow_series) echo "$FIX/eastmoney_push2 $FIX/tencent" ;;
    esac
}

# A few small archives to start from: stored, deflated, nested and with a Unix mode.
make_zip_seeds() {
    mkdir -p "$CORPUS/unzip-seeds"
    python3 - "$CORPUS/unzip-seeds" <<'PY'
import sys, zipfile, os
d = sys.argv[1]
with zipfile.ZipFile(os.path.join(d, "stored.zip"), "w", zipfile.ZIP_STORED) as z:
    z.writestr("a.txt", "hello")
    z.writestr("dir/", "")
with zipfile.ZipFile(os.path.join(d, "deflated.zip"), "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("bin/tarsel", "x" * 300)
    info = zipfile.ZipInfo("bin/run.sh")
    info.external_attr = (0o100755 << 16)
    info.create_system = 3
    z.writestr(info, "#!/bin/sh\n")
PY
}

if [ $# -eq 0 ]; then
    set -- $(find "$BUILD" -maxdepth 1 -type f -perm -u+x -name 'fuzz_*' -printf '%f\n' | sed 's/^fuzz_//' | sort)
fi

make_zip_seeds
failed=""
for t in "$@"; do
    mkdir -p "$CORPUS/$t" "$CORPUS/$t-crashes"
    echo "== fuzz_$t for ${SECONDS_EACH}s (corpus $CORPUS/$t)"
    # shellcheck disable=SC2046
    nice -n 19 "$BUILD/fuzz_$t" -max_total_time="$SECONDS_EACH" -runs="$RUNS_EACH" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$CORPUS/$t-crashes/" \
        "$CORPUS/$t" $(seeds "$t") || failed="$failed $t"
done
if [ -n "$failed" ]; then
    echo "failing inputs found by:$failed (see $CORPUS/<name>-crashes/)"
    exit 1
fi
