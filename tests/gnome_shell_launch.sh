#!/bin/sh
# What GNOME Shell starts for the desktop entry in the GNOME Shell tests:
# the program, and then a line of its exit status, the startup id and the
# activation token the shell gave it, added to tavrin-launches in the
# session's runtime directory.
#   gnome_shell_launch.sh PATH/TO/tavrin
status=0
"$1" || status=$?
echo "$status ${DESKTOP_STARTUP_ID:-none} ${XDG_ACTIVATION_TOKEN:-none}" >>"$XDG_RUNTIME_DIR/tavrin-launches"
