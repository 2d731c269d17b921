#!/usr/bin/env bash
# Builds everything and runs the application scanner on the example
# workstation: LAUNCHER starts APPSWEEP on the example drive E: (made by the
# build from examples/appsweep/DRIVE.LST, with the knowledge base from
# ZAPPS.LST), the user chooses the programs in the install dialog, and the
# main menu it wrote is turned back into source by MENUDCMP and printed. In a
# terminal the dialogs are yours (Alt+L moves every program to the right,
# Alt+I installs); without one the key script examples/appsweep/scan.keys
# answers them and the final screen is printed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/setup.sh
bash scripts/build.sh "$here/build"

ws="$here/build/example-appsweep"
rm -rf "$ws"
"$here/build/bin/zdos" create "$ws"
# Drive E: the example drive; the scanner's knowledge base beside it.
cp -r "$here/build/examples/appsweep/E" "$ws/E"
sed -i 's/^F=F\r\?$/F=F\nE=E/' "$ws/workstation.ini"
cp "$here/build/examples/appsweep/ZAPPS.BTV" "$ws/F/PUBLIC/SCAN/ZAPPS.BTV"

run=("$here/build/bin/zdos" run "$ws" 'C:\WINDOWS\LAUNCHER.EXE' '/I:F:\PUBLIC\SCAN' '/R:C:\LAUNCH.LOG'
     'F:\PUBLIC\SCAN\APPSWEEP.EXE' /D:E)
if [ -t 0 ] && [ -t 1 ]; then
  "${run[@]}" || true
  echo "== C:\\LAUNCH.LOG, the messages to the launcher"
  cat "$ws/C/LAUNCH.LOG"
else
  # LAUNCHER prints the messages it got and the scanner's result.
  ZDOS_KEYS="$here/examples/appsweep/scan.keys" "${run[@]}" | sed '/^#attr$/,$d' || true
fi
echo "== C:\\WINDOWS\\MAINMENU.DAT turned back into source by MENUDCMP"
"$here/build/bin/zdos" run "$ws" 'F:\PUBLIC\MENUDCMP.EXE' 'C:\WINDOWS\MAINMENU.DAT' > /dev/null
cat "$ws/C/WINDOWS/MAINMENU.SRC"
