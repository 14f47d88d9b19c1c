# Shared by the end-to-end tests and the benchmarks (sourced, not run).
# copy_app_with_recording_reminder BIN DIR LOG: puts horalux, its language files and sounds into
# DIR, with a stand-in `reminder` that only appends "SECONDS.NANOS FOLDER ARGUMENTS" to LOG.
copy_app_with_recording_reminder() {
  local bin=$1 dir=$2 log=$3
  mkdir -p "$dir"
  cp -r "$bin/horalux" "$bin"/*.ini "$bin/sounds" "$dir/"
  cat >"$dir/reminder" <<SCRIPT
#!/bin/sh
echo "\$(date +%s.%N) \$(pwd) \$*" >>"$log"
SCRIPT
  chmod +x "$dir/reminder"
}
