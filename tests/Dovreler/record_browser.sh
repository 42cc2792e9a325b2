#!/bin/sh
# Stands in for the user's browser in the main window's tests: Wine's browser launcher runs it
# with the address, which it appends to C:\dovreler-browser.log of the Wine prefix (the
# launcher passes no environment of the test program, and those tests run one at a time).
printf '%s\n' "$1" >>"${WINEPREFIX:-$HOME/.wine}/drive_c/dovreler-browser.log"
