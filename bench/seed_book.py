#!/usr/bin/python3
"""Seeds a GnuCash book of the accounting link for the benchmark: seed_book.py URI N

The book of make_link_book.py (made first, by the caller) gets N posted invoices of one line
each. The first is made by GnuCash itself; the others are copies of its rows in the book's
tables (invoice, line, posting, splits, lot and their values), each with GUIDs and a number of
its own, which is far quicker than N sessions' worth of GnuCash's writes.
"""
import os
import sys
import uuid

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "accounting"))
from quillory_bridge.server import Bridge  # noqa: E402
from quillory_bridge.tables import Writer  # noqa: E402

uri, count = sys.argv[1], int(sys.argv[2])
sys.stdout = sys.stderr
bridge = Bridge()
bridge.handle({"op": "open", "book": uri})
template = bridge.handle({"op": "add", "kind": "invoice", "record": {
    "CustomerName": "O'Neil Touring", "TransactionDate": "2024-04-01", "DueDate": "2024-05-01", "RefNumber": "seed",
    "Items": [{"ItemName": "Bus", "ItemDescription": "1 day", "ItemRate": 50000, "Quantity": "1"}]}})["refId"]
bridge.book.close()

db = Writer(uri)
rows = db.rows


def columns(table):
    if db.con is not None:
        return [r[1] for r in db.con.execute("PRAGMA table_info(%s)" % table).fetchall()]
    return [r[0] for r in rows("SELECT column_name FROM information_schema.columns WHERE table_name = ? "
                               "ORDER BY ordinal_position", (table,))]


inv = rows("SELECT guid, post_txn, post_lot FROM invoices WHERE id = ?", (template,))[0]
entries = [r[0] for r in rows("SELECT guid FROM entries WHERE invoice = ?", (inv[0],))]
splits = [r[0] for r in rows("SELECT guid FROM splits WHERE tx_guid = ?", (inv[1],))]
objects = [inv[0], inv[1], inv[2]] + entries + splits
frames = [r[0] for r in rows("SELECT guid_val FROM slots WHERE slot_type = 9 AND obj_guid IN (%s)"
                             % ", ".join("?" * len(objects)), objects)]
own = objects + frames
holder = ", ".join("?" * len(own))
# The template's rows, read once: (table, column names, rows).
templates = []
for table, where, params in (("invoices", "guid = ?", (inv[0],)), ("entries", "invoice = ?", (inv[0],)),
                             ("transactions", "guid = ?", (inv[1],)), ("splits", "tx_guid = ?", (inv[1],)),
                             ("lots", "guid = ?", (inv[2],)), ("slots", "obj_guid IN (%s)" % holder, own)):
    names = [c for c in columns(table) if not (table == "slots" and c == "id")]
    templates.append((table, names, rows("SELECT %s FROM %s WHERE %s" % (", ".join(names), table, where), params)))

# Rows go in many to a statement (a statement's values stay under SQLite's and libpq's limits).
pending = {table: [] for table, _, _ in templates}


def flush(table, names):
    waiting = pending[table]
    if waiting:
        one = "(%s)" % ", ".join("?" * len(names))
        db.execute("INSERT INTO %s (%s) VALUES %s" % (table, ", ".join(names), ", ".join([one] * len(waiting))),
                   [v for values in waiting for v in values])
        del waiting[:]


db.__enter__()  # (one database transaction, committed below)
for n in range(1, count):
    renamed = {g: uuid.uuid4().hex for g in own}
    number = "S%07d" % n
    for table, names, found in templates:
        for row in found:
            values = [renamed.get(v, v) if v is not None else None for v in row]
            if table == "invoices":
                values[names.index("id")] = number
            if table == "transactions":
                values[names.index("num")] = number
            if table == "slots" and values[names.index("name")] == "title":
                values[names.index("string_val")] = "Invoice " + number
            pending[table].append(values)
        if len(pending[table]) * len(names) > 20000:
            flush(table, names)
for table, names, _ in templates:
    flush(table, names)
db.__exit__(None, None, None)
