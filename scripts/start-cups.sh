#!/usr/bin/env bash
# Starts two private CUPS servers for the printing tests, in a scratch folder
# of their own, so that the tester's printers are never touched:
#   DIR/pdf    a server whose only queue, the default, is the cups-pdf
#              printer "PDF"; it writes its PDF files to DIR/out
#   DIR/empty  a server with no queue at all
# Each listens on a unix socket in its folder only. Prints the variables
# the tests read, for eval:
#   eval "$(scripts/start-cups.sh /tmp/cups)"    ...    scripts/stop-cups.sh /tmp/cups
# Fails loudly when a server does not come up.
set -euo pipefail
dir=${1:?usage: start-cups.sh SCRATCH-FOLDER}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"

# Filters run as the user lp and must reach the spool files, so the folder
# and its parents must be open to others.
chmod 755 "$dir"
if ! $sudo runuser -u lp -- test -x "$dir"; then
  echo "start-cups.sh: the user lp cannot enter $dir; open its parents to others" >&2
  exit 1
fi

# cups-pdf reads its settings only from /etc/cups, one file per device URI
# cups-pdf:/NAME; the name is unique to this folder so parallel runs keep
# their output apart.
instance="tobrina-$(printf '%s' "$dir" | md5sum | cut -c1-12)"
echo "$instance" >"$dir/instance"

write_server() {  # folder, with queue (yes/no)
  local root=$1/etc
  mkdir -p "$root/ppd" "$1/spool/tmp" "$1/cache" "$1/state" "$1/log"
  cat >"$root/cups-files.conf" <<EOF
ServerRoot $root
RequestRoot $1/spool
TempDir $1/spool/tmp
CacheDir $1/cache
StateDir $1/state
ErrorLog $1/log/error_log
AccessLog $1/log/access_log
PageLog $1/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
SystemGroup root
EOF
  cat >"$root/cupsd.conf" <<EOF
Listen $1/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
ErrorPolicy abort-job
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOF
  : >"$root/printers.conf"
  if [[ $2 == yes ]]; then
    # The driver without options, so that the settings file alone rules.
    cp /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd "$root/ppd/PDF.ppd"
    cat >"$root/printers.conf" <<EOF
<DefaultPrinter PDF>
Info PDF
MakeModel Generic CUPS-PDF Printer (no options)
DeviceURI cups-pdf:/$instance
State Idle
Type 8450124
Accepting Yes
Shared No
JobSheets none none
OpPolicy default
ErrorPolicy abort-job
</DefaultPrinter>
EOF
  fi
}

start_server() {  # folder
  rm -f "$1/cups.sock"
  $sudo /usr/sbin/cupsd -f -c "$1/etc/cupsd.conf" -s "$1/etc/cups-files.conf" \
    </dev/null >>"$1/log/cupsd.out" 2>&1 &
  echo $! >"$1/cupsd.pid"
}

wait_server() {  # folder
  for _ in $(seq 100); do
    CUPS_SERVER=$1/cups.sock lpstat -r 2>/dev/null | grep -q "is running" && return 0
    kill -0 "$(cat "$1/cupsd.pid")" 2>/dev/null || break
    sleep 0.05
  done
  echo "start-cups.sh: the CUPS server in $1 did not come up:" >&2
  cat "$1/log/cupsd.out" "$1/log/error_log" >&2 2>/dev/null || true
  exit 1
}

mkdir -p "$dir/out" "$dir/pdf-spool"
$sudo tee "/etc/cups/cups-pdf-$instance.conf" >/dev/null <<EOF
Out $dir/out
Spool $dir/pdf-spool
AnonDirName $dir/out
Log $dir/pdf/log
LogType 1
TitlePref 1
Label 0
PDFVer 1.4
Grp root
UserUMask 0022
DecodeHexStrings 1
EOF

write_server "$dir/pdf" yes
write_server "$dir/empty" no
start_server "$dir/pdf"
start_server "$dir/empty"
wait_server "$dir/pdf"
wait_server "$dir/empty"

echo "export CUPS_SERVER=$dir/pdf/cups.sock"
echo "export TOBRINA_PDF_OUT=$dir/out"
echo "export TOBRINA_CUPS_EMPTY=$dir/empty/cups.sock"
