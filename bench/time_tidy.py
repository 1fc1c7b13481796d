#!/usr/bin/python3
"""Times the GnuCash bridge's tidy of a book on its own: time_tidy.py BRIDGE URI

Opens the book as the bridge does (GnuCash reads it whole, then the tidy takes out what cut-off
writes left), then tidies the open book once more and prints the seconds that took: in a book
with nothing left to take out, the tidy's reads of the book's tables.
"""
import importlib.util
import os
import sys
import time

out = sys.stdout
sys.stdout = sys.stderr
beside = os.path.dirname(os.path.realpath(sys.argv[1]))
if os.path.isdir(os.path.join(beside, "quillory_bridge")):
    # A bridge of a launcher and its package.
    sys.path.insert(0, beside)
    from quillory_bridge.session import Book
    from quillory_bridge.watch import Watch
    book = Book(sys.argv[2], Watch())
    tidy = lambda: book.repairs.tidy()  # noqa: E731
else:
    # An earlier bridge of one file.
    spec = importlib.util.spec_from_file_location("gnucash_bridge", sys.argv[1])
    bridge = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(bridge)
    book = bridge.Book(sys.argv[2])
    tidy = lambda: book.tidy()  # noqa: E731
book.open()
try:
    start = time.monotonic()
    tidy()
    seconds = time.monotonic() - start
finally:
    book.close()
out.write("%.3f\n" % seconds)
