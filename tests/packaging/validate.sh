#!/usr/bin/env bash
# Checks what the desktop reads of Horalux with the desktop's own validators: the desktop entries
# (*.desktop) by desktop-file-validate, the software centres' description (*.metainfo.xml) by
# appstreamcli without the network. Usage: validate.sh FILE...
set -euo pipefail
# The validators keep caches in the user's folders: fresh ones, removed at the end.
folders=$(mktemp -d /tmp/horalux-validate-XXXXXX)
trap 'rm -rf "$folders"' EXIT
. "$(dirname "$0")/../support/user_folders.sh"
use_fresh_user_folders "$folders"
export XDG_CACHE_HOME=$folders/cache
status=0
for file; do
  case "$file" in
    *.desktop) desktop-file-validate "$file" || status=1 ;;
    *.metainfo.xml) appstreamcli validate --no-net --pedantic "$file" || status=1 ;;
    *) echo "not a desktop entry or a description: $file" >&2; status=1 ;;
  esac
done
exit "$status"
