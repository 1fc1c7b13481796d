#!/usr/bin/python3
"""Times the GnuCash bridge's tidy of a book on its own: time_tidy.py BRIDGE URI

Opens the book as the bridge does (GnuCash reads it whole, then the tidy takes out what cut-off
writes left), then tidies the open book once more and prints the seconds that took: in a book
with nothing left to take out, the tidy's reads of the book's tables.
"""
import importlib.util
import sys
import time

spec = importlib.util.spec_from_file_location("gnucash_bridge", sys.argv[1])
bridge = importlib.util.module_from_spec(spec)
spec.loader.exec_module(bridge)
out = sys.stdout
sys.stdout = sys.stderr
book = bridge.Book(sys.argv[2])
book.open()
try:
    start = time.monotonic()
    book.tidy()
    seconds = time.monotonic() - start
finally:
    book.close()
out.write("%.3f\n" % seconds)
