"""What the bridge wrote into a SQL book, kept in a table of its own beside GnuCash's: the book's
own proof of which records are the office's.

  quillory_records   one row a record: its own GUID, its kind (invoice, creditmemo, journal,
                     payment, check, or posting: the transaction that posted an office invoice,
                     whose GUID is the key), the office's key, its state, and for a journal
                     entry, payment or check each split as sent (split GUID: account GUID and
                     value).

A record's row is written and committed over a connection of the bridge's own before GnuCash
writes the record (GnuCash gives the record and its splits their GUIDs before it writes them), so
it is there whatever a cut-off write left. Its state is "sent" until the read-back found the
record whole; the records found whole are confirmed at the end of the run (the book's session),
all in one database transaction. A record not confirmed then (the bridge was ended in between) is
judged by the next opening against what was sent.

GnuCash never reads or writes this table: its copies of a record (a reversal, a duplicate, a
clone) and its own reshaping of one (a split divided by a payment applied in GnuCash, splits
merged by Check & Repair) change nothing here. So:
  - the office's key finds only records of this table, never a copy, never by words alone;
  - a record once found whole is the bookkeeper's to change: the bridge never takes it out;
  - only what a cut-off write of the office's can leave is taken out: a record never found
    whole that holds some of the splits sent, as sent, and nothing else.

An XML book has no tables: it is written whole after each request, so nothing in it is cut off,
and its records carry the office's key as a value of their own (marks.py)."""

import json
from fractions import Fraction

from .tables import Keeper, TablesError, chunks, marks

TABLE = "quillory_records"
SENT = "sent"
WHOLE = "whole"

CREATE = ("CREATE TABLE IF NOT EXISTS quillory_records (guid VARCHAR(32) PRIMARY KEY, kind VARCHAR(16) NOT NULL, "
          "record_key TEXT NOT NULL, state VARCHAR(8) NOT NULL, splits TEXT NOT NULL)")
INDEX = "CREATE INDEX IF NOT EXISTS quillory_records_key ON quillory_records (kind, record_key)"
UPSERT = ("INSERT INTO quillory_records (guid, kind, record_key, state, splits) VALUES (?, ?, ?, ?, ?) "
          "ON CONFLICT (guid) DO UPDATE SET kind = excluded.kind, record_key = excluded.record_key, "
          "state = excluded.state, splits = excluded.splits")


def splits_text(splits):
    """splits: {split GUID: (account GUID, Fraction)} as stored."""
    return json.dumps({g: [a, "%d/%d" % (v.numerator, v.denominator)] for g, (a, v) in sorted(splits.items())},
                      sort_keys=True)


def splits_read(text):
    found = {}
    for g, (a, v) in (json.loads(text or "{}") or {}).items():
        n, _, d = v.partition("/")
        found[g] = (a, Fraction(int(n), int(d or 1)))
    return found


class Record:
    def __init__(self, guid, kind, key, state, splits):
        self.guid = guid
        self.kind = kind
        self.key = key
        self.state = state
        self.splits = splits_read(splits)


class Records:
    """The office's records of a SQL book (see above)."""

    def __init__(self, book):
        self.book = book
        self.keeper = None
        # Found whole by this request's read-back: confirmed with the run once the request is
        # answered "ok"; and those confirmed so, written when the session ends.
        self.request_whole = []
        self.confirmed = []

    @property
    def kept(self):
        """Whether the book has the table (a book with tables)."""
        return self.book.reader is not None

    def connection(self):
        if self.keeper is None:
            self.keeper = Keeper(self.book.uri)
        return self.keeper

    def close(self):
        if self.keeper is not None:
            try:
                self.keeper.close()
            finally:
                self.keeper = None

    def ensure(self):
        """Makes the table in the book's database when it has none yet (at the opening)."""
        con = self.connection()
        con.execute(CREATE)
        con.execute(INDEX)

    # -- what the bridge writes --

    def sent(self, guid, kind, key, splits=None):
        """Before GnuCash writes the record: it is the office's, sent so."""
        if not self.kept:
            return
        self.connection().execute(UPSERT, (guid, kind, key, SENT, splits_text(splits or {})))

    def whole(self, guid, kind=None, key=None):
        """The record was found whole by the request's read-back (a posting: made whole by it)."""
        if self.kept and guid:
            self.request_whole.append((guid, kind, key))

    def taken_out(self, guid):
        """The office took its record out of the book: its row goes with the run's confirmations
        (one left behind names nothing, and finds nothing)."""
        if self.kept and guid:
            self.request_whole.append((guid, "gone", None))

    def request_ended(self, ok):
        """The request was answered: what it found whole is confirmed with the run when it is ok."""
        if ok:
            self.confirmed += self.request_whole
        self.request_whole = []

    def flush(self):
        """Confirms the run's records found whole, in one database transaction (at the end of the
        book's session). A failure is passed over: the next opening judges them by what was sent."""
        confirmed, self.confirmed = self.confirmed, []
        self.request_whole = []
        if not confirmed or not self.kept:
            return
        try:
            statements = []
            for guid, kind, key in confirmed:
                if kind == "gone":
                    statements.append(("DELETE FROM quillory_records WHERE guid = ?", (guid,)))
                elif kind == "posting":
                    statements.append((UPSERT, (guid, kind, key, WHOLE, "{}")))
                else:
                    statements.append(("UPDATE quillory_records SET state = ? WHERE guid = ?", (WHOLE, guid)))
            self.connection().in_one(statements)
        except (TablesError, OSError):
            pass

    # -- what the bridge reads --

    def of_key(self, kinds, key):
        """The office's records of these kinds under the key."""
        rows = self.book.reader.rows("SELECT guid, kind, record_key, state, splits FROM quillory_records WHERE kind IN "
                                     "(%s) AND record_key = ?" % marks(kinds), tuple(kinds) + (key,))
        return [Record(*r) for r in rows]

    def by_guid(self, guids):
        found = {}
        for chunk in chunks(sorted(set(g for g in guids if g))):
            for r in self.book.reader.rows("SELECT guid, kind, record_key, state, splits FROM quillory_records "
                                           "WHERE guid IN (%s)" % marks(chunk), chunk):
                found[r[0]] = Record(*r)
        return found

    def unconfirmed(self):
        """The journal entries, payments and checks sent and never found whole."""
        return [Record(*r) for r in self.book.reader.rows(
            "SELECT guid, kind, record_key, state, splits FROM quillory_records WHERE state = ? AND kind IN "
            "('journal', 'payment', 'check')", (SENT,))]

    def handed_over(self, writer, guids):
        """Marks records whole in the writer's transaction: found as sent, or changed by someone
        (the bookkeeper's from then on)."""
        for chunk in chunks(sorted(set(guids))):
            writer.execute("UPDATE quillory_records SET state = ? WHERE guid IN (%s)" % marks(chunk), [WHOLE] + chunk)

    @staticmethod
    def forget(writer, guids):
        """Takes the rows of records that are gone out, in the writer's transaction."""
        for chunk in chunks(sorted(set(g for g in guids if g))):
            writer.execute("DELETE FROM quillory_records WHERE guid IN (%s)" % marks(chunk), chunk)


def judged(record, stored):
    """How a journal entry, payment or check stands against what the office sent:
    "whole" (every split as sent and nothing else), "cut" (some of the splits sent, as sent, and
    nothing else: a write cut off), "gone" (nothing of it), or "changed" (a split the office did
    not send, or one with another account or value: someone changed it)."""
    have = {s["guid"]: (s["account"], s["value"]) for s in (stored["splits"] if stored is not None else [])}
    sent = record.splits
    if not have:
        return "gone" if stored is None else "cut"
    if any(g not in sent or sent[g] != v for g, v in have.items()):
        return "changed"
    return "whole" if len(have) == len(sent) else "cut"
