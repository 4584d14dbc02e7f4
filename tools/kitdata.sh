#!/usr/bin/env bash
# Writes a data folder with the data kit only when the kit changed since it last wrote there:
# the folder keeps a stamp of the kit's build (the checksum of the mkdata program). The kit
# writes the same bytes every run, so a folder with the kit's stamp is already what it would
# write. A failed run leaves no stamp, and the next run writes the folder again.
# Usage: tools/kitdata.sh MKDATA DATA_FOLDER
set -eu
if [ $# -ne 2 ]; then
  echo "usage: $0 MKDATA DATA_FOLDER" >&2
  exit 2
fi
mkdata=$1
folder=$2
stamp=$(sha256sum "$mkdata" | cut -d' ' -f1)
if [ -f "$folder/.kit-stamp" ] && [ "$(cat "$folder/.kit-stamp")" = "$stamp" ]; then
  exit 0
fi
rm -f "$folder/.kit-stamp"
echo "Writing the game's data with the data kit into $folder"
"$mkdata" "$folder"
echo "$stamp" > "$folder/.kit-stamp"
