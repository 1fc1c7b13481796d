#!/usr/bin/python3
"""Quillory's bridge to a GnuCash book: started by the program (GnuCashBook) under Debian's
/usr/bin/python3, whose modules the gnucash and python3-gnucash packages install. The bridge
itself is the package quillory_bridge beside this file (its server module says what it speaks)."""
import os
import signal
import sys

# The signals that end the bridge (server.STOP_SIGNALS) are held back before GnuCash's modules
# are imported, for the threads they start; the main loop hears them again itself (server.main).
signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM, signal.SIGHUP, signal.SIGINT})
# (Started with -I, Python does not look beside the script by itself.)
sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
from quillory_bridge.server import main  # noqa: E402

main()
