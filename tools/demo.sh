#!/bin/sh
# Sets up the demonstration installation in <build>/demo and, unless
# --setup-only is given, starts KVSHELL on it.
#
#   tools/demo.sh <build folder> [--setup-only]
#
# <build>/demo (or the folder KV_DEMO_FOLDER names) is drive C:; C:\KV
# holds the programs (copied from the build), the help files, the data
# files kvdemo writes, and README.TXT for the text viewer.
set -e
build=$(cd "$1" && pwd)
demo="${KV_DEMO_FOLDER:-$build/demo}"
source_dir=$(cd "$(dirname "$0")/.." && pwd)

if [ ! -x "$build/programs/kvshell" ]; then
  echo "demo.sh: $build/programs/kvshell is not built" >&2
  exit 1
fi
mkdir -p "$demo/KV"
for program in kvshell kvsetup kvusage appscout kvcmd; do
  # A copy the utilities restored earlier (KVUSAGE.EXE) would stand for
  # the same DOS name as the build's program.
  rm -f "$demo/KV/$(echo "$program" | tr a-z A-Z).EXE"
  if [ -x "$build/programs/$program" ]; then cp -f "$build/programs/$program" "$demo/KV/$program"; fi
done
for help in "$build"/help/*.HLP; do
  if [ -f "$help" ]; then cp -f "$help" "$demo/KV/"; fi
done
# APPSCOUT's shipped search database, packed.
for packed in "$build"/librarian/FSEARCH0.KV5 "$build"/librarian/FSEARCH1.KV5; do
  if [ -f "$packed" ]; then cp -f "$packed" "$demo/KV/"; fi
done
cp -f "$source_dir/README.md" "$demo/KV/README.TXT"
"$build/tools/kvdemo" "$demo"

[ "$2" = "--setup-only" ] && exit 0
cd "$demo/KV"
# The build's distribution folder is the diskette in drive A:, from which
# KVSETUP's utilities restore KVUSAGE and APPSCOUT.
if [ -d "$build/distribution" ]; then
  export KV_DRIVES="C=$demo;A=$build/distribution"
else
  export KV_DRIVES="C=$demo"
fi
unset KVEXE KVDAT COMSPEC
exec ./kvshell
