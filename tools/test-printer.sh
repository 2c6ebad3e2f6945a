#!/usr/bin/env bash
# The test printer: a CUPS scheduler of our own under build/printer with one
# queue, "VellPDF", that turns every job into a PDF file through cups-pdf.
# Wine's PostScript driver finds it through CUPS_SERVER (tools/wine-env.sh),
# so that printing under Wine goes through the real Windows printing API to a
# real driver. Finished files land in $VELL_PRINT_OUTPUT, whole: cups-pdf
# writes into a staging folder and moves each file when it is done.
#
#   tools/test-printer.sh start   starts the scheduler unless it runs, and
#                                 adds the queue unless it is there
#   tools/test-printer.sh stop    stops the scheduler if "start" started it,
#                                 unless "hold" holds it
#   tools/test-printer.sh hold    starts it for a whole test run: Wine
#                                 processes that run while it stops can hang
#   tools/test-printer.sh release stops what "hold" started
#
# The scheduler runs as root (cups-pdf refuses to run otherwise); sudo is used
# when the caller is not root.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"

queue=VellPDF
dir=$vell_printer_dir
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
# cups-pdf reads its settings only from /etc/cups, by the name in the queue's
# address: one file per worktree, so that several can print side by side.
profile=vell-$(printf '%s' "$vell_root" | md5sum | cut -c1-8)

scheduler_answers() {
  [ -S "$CUPS_SERVER" ] && lpstat -r 2>/dev/null | grep -q "is running"
}

write_configuration() {
  mkdir -p "$dir"/{etc,spool,cache,state,log,staging} "$VELL_PRINT_OUTPUT"
  mkdir -p -m 1777 "$dir/tmp" # the filters run as the lp user
  cat >"$dir/etc/cupsd.conf" <<EOF
Listen $CUPS_SERVER
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOF
  cat >"$dir/etc/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
SystemGroup root
EOF
  $sudo tee "/etc/cups/cups-pdf-$profile.conf" >/dev/null <<EOF
Out $dir/staging
AnonDirName $dir/staging
Label 1
Log $dir/log
PostProcessing $vell_root/tools/test-printer-done.sh
EOF
}

start() {
  scheduler_answers && { add_queue; return; }
  write_configuration
  rm -f "$CUPS_SERVER" "$dir/started"
  # Its output goes elsewhere, so that whoever waits for this script's output
  # (ctest) does not wait for the scheduler too.
  $sudo /usr/sbin/cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" \
    </dev/null >>"$dir/log/cupsd.out" 2>&1 &
  echo $! >"$dir/started"
  for _ in $(seq 100); do
    scheduler_answers && break
    kill -0 "$(cat "$dir/started")" 2>/dev/null || break
    sleep 0.1
  done
  scheduler_answers || { echo "The test printer's scheduler did not start"; cat "$dir/log/error_log"; exit 1; }
  add_queue
}

add_queue() {
  lpstat -p "$queue" >/dev/null 2>&1 ||
    lpadmin -p "$queue" -v "cups-pdf:/$profile" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
      -o PageSize=A4 -E 2>/dev/null
  lpadmin -d "$queue"
}

stop() {
  [ -f "$dir/held" ] && return 0
  [ -f "$dir/started" ] || return 0
  local pid
  pid=$(cat "$dir/started")
  rm -f "$dir/started"
  $sudo kill "$pid" 2>/dev/null || true
}

case "${1:-}" in
start) start ;;
stop) stop ;;
hold)
  start
  touch "$dir/held"
  ;;
release)
  rm -f "$dir/held"
  stop
  ;;
*)
  echo "usage: $0 start|stop|hold|release" >&2
  exit 2
  ;;
esac
