# Runs the Orca screen reader for a test, writing its debug log line by line.
#   /usr/bin/python3 run_orca.py DEBUG_LOG PREFERENCES_DIR
#
# Orca's own command opens the debug log with block buffering, so what it
# spoke reaches the file only in lumps of 8 KiB, and refuses to start while
# any other Orca of the same user runs anywhere on the machine (a desktop's
# own screen reader, another test). It also aborts its start-up after 10
# seconds, which a busy machine can take. This loads the command as a module
# and changes those three things only; the test's private D-Bus session and
# X server keep this Orca apart from any other.
import functools
import importlib.machinery
import sys
import types

log, preferences = sys.argv[1], sys.argv[2]

loader = importlib.machinery.SourceFileLoader("orca_command", "/usr/bin/orca")
command = types.ModuleType(loader.name)
command.__file__ = loader.path
loader.exec_module(command)
command.open = functools.partial(open, buffering=1)
command.otherOrcas = lambda: []

import orca.settings  # noqa: E402  (after the command, which sets up the import path)

orca.settings.timeoutTime = 0

sys.argv = ["orca", "--debug-file", log, "--user-prefs", preferences]
sys.exit(command.main())
