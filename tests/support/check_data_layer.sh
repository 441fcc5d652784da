#!/usr/bin/env bash
# The data layer answers; it never talks to the user and never runs an event loop. Its library
# links no widgets (src/data/CMakeLists.txt), and this catches what linking cannot: a nested loop.
set -u
dir=${1:?the src/data folder}
hits=$(grep -nE 'processEvents|QEventLoop|QMessageBox|TxUserPrompt|QApplication|QWidget|#include <QtWidgets|\.exec\(' \
       "$dir"/*.cpp "$dir"/*.h)
if [ -n "$hits" ]; then
  echo "The data layer must not show anything or run an event loop:"
  echo "$hits"
  exit 1
fi
echo "data layer: no windows, no event loop"
