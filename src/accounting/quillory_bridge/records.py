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
record whole; the request's records found whole are confirmed, in one database transaction
committed over that connection, before the bridge answers "ok" for them (a confirmation the book
does not take fails the answer). So from the moment the office has the answer, the record is the
bookkeeper's, whatever happens to the bridge or the program after; a journal entry, payment or
check carries that confirmation in the book too, written in the same database transaction
(marks.py), so that it goes wherever GnuCash copies the book. A record not confirmed (the bridge
was ended before its answer) can only be what a stopped request left: it is judged by the next
opening, or find, against its lines as sent, as it carries them in the book (judged), and is kept
only when it holds every line sent, or lacks only lines of 0.00. GnuCash writes a transaction's
row with its values first and each split in a write of its own after, so a remnant's first lines
may well balance (a credit-memo day and a billed day of one rate).

GnuCash never reads or writes this table: its copies of a record (a reversal, a duplicate, a
clone) and its own reshaping of one (a split divided by a payment applied in GnuCash, splits
merged by Check & Repair) change nothing here. So:
  - the office's key finds only records of this table, never a copy, never by words alone;
  - a record once found whole is the bookkeeper's to change: the bridge never takes it out;
  - only what a cut-off write of the office's can leave is taken out: a record never found
    whole that holds some of the splits sent, as sent, and nothing else.

An XML book has no tables: it is written whole after each request, so nothing in it is cut off,
and its records carry the office's key as a value of their own (marks.py), and their confirmation
from the write that holds them (the save before the answer). A remnant of a SQL book's cut-off
write can still come into one with a Save As: its opening judges what carries its lines and no
confirmation (Repairs.xml_records)."""

import json
from fractions import Fraction

from .gnc import engine, to_guid
from .marks import CHECK, CONFIRMED_MARK, LINES_MARK, OWN_MARK, line_token, lines_in_order, lines_read, office_key
from .tables import Keeper, TablesError, chunks, marks

TABLE = "quillory_records"
# The server's code for a right the login lacks (insufficient_privilege).
INSUFFICIENT_PRIVILEGE = "42501"
# The rights the link's login needs on the book's database beside GnuCash's tables, as the office
# is told them when one is missing.
NEEDS_CREATE = "CREATE in the book's schema (once, to make the link's table quillory_records)"
NEEDS_TABLE = "SELECT, INSERT, UPDATE and DELETE on the link's table quillory_records"
# The name GnuCash gives its account of the lines it adds to balance what it loaded, before the
# currency's code.
IMBALANCE = "Imbalance-"
SENT = "sent"
WHOLE = "whole"

CREATE = ("CREATE TABLE IF NOT EXISTS quillory_records (guid VARCHAR(32) PRIMARY KEY, kind VARCHAR(16) NOT NULL, "
          "record_key TEXT NOT NULL, state VARCHAR(8) NOT NULL, splits TEXT NOT NULL)")
INDEX = "CREATE INDEX IF NOT EXISTS quillory_records_key ON quillory_records (kind, record_key)"
# The confirmation of a journal entry, payment or check, as a value of its own beside its lines:
# its own GUID (a copy of it made in GnuCash names another), in the shape of its lines' value.
CONFIRM = ("INSERT INTO slots (obj_guid, name, slot_type, int64_val, string_val, double_val, timespec_val, guid_val, "
           "numeric_val_num, numeric_val_denom, gdate_val) SELECT obj_guid, '%s', slot_type, int64_val, obj_guid, "
           "double_val, timespec_val, guid_val, numeric_val_num, numeric_val_denom, gdate_val FROM slots WHERE "
           "obj_guid = ? AND name = '%s' AND NOT EXISTS (SELECT 1 FROM slots c WHERE c.obj_guid = ? AND c.name = '%s')"
           % (CONFIRMED_MARK, LINES_MARK, CONFIRMED_MARK))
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


class rights:
    """A statement on the link's table that the server refuses for a right the login lacks comes
    out naming that right (TablesError.needs)."""

    def __init__(self, needs):
        self.needs = needs

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        if isinstance(value, TablesError) and value.sqlstate == INSUFFICIENT_PRIVILEGE:
            value.needs = self.needs
        return False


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
        # Found whole by this request's read-back: confirmed before the request is answered "ok".
        self.request_whole = []
        # Judged whole (or the bookkeeper's) by a look at what was sent: confirmed with the next
        # answer, whatever it is.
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

    def ensure(self, table=True):
        """Makes the table in the book's database when it has none yet, and its index when that is
        missing (at the opening). The rights it takes: CREATE in the book's schema, once (TablesError
        with `needs` when the server refuses it)."""
        with rights(NEEDS_CREATE):
            con = self.connection()
            if table:
                con.execute(CREATE)
            con.execute(INDEX)

    def rebuild(self, stored):
        """Makes the table's rows again from the records themselves, when the book came without
        the table (GnuCash's Save As into a new file or database, or its safe save, copies only
        its own tables): each record of the office's carries a value naming its own GUID, which
        GnuCash copies with the book and no copy of the record carries (marks.py). Each such
        journal entry, payment or check (with its kind and key), invoice or credit memo (its key
        in its notes) and an invoice's posting is taken as the office's. A journal entry, payment
        or check that carries its confirmation is the bookkeeper's, whatever it holds; one that
        carries its lines and no confirmation (the bridge was ended before the office was told)
        is judged by the opening against its lines, as any record never found whole; one sent
        before records carried either counts when its splits balance. stored: the transactions' rows by
        GUID (Repairs.stored). Returns how many records it found."""
        rows = self.book.reader.rows
        own = [r[0] for r in rows("SELECT obj_guid FROM slots WHERE name = ? AND string_val = obj_guid", (OWN_MARK,))]
        statements = []
        for g, t in sorted(stored(own).items()):
            if t.get("mark") is None or not t["splits"] or any(sp["value"] is None for sp in t["splits"]):
                continue
            splits = {sp["guid"]: (sp["account"], sp["value"]) for sp in t["splits"]}
            if t.get("confirmed") == g:
                # The office was told it was sent: the bookkeeper's, whatever it holds now.
                state = WHOLE
            elif lines_read(t["values"]) is not None:
                # Never confirmed: the opening judges it by the lines it carries, as it judges
                # any record of the office's never found whole.
                state = SENT
            elif sum(sp["value"] for sp in t["splits"]) != 0:
                # (Sent before records carried their lines: one whose splits do not balance is
                # what a cut-off write left, which GnuCash never writes; it stays out, for the
                # opening to take out as any such record of the office's.)
                continue
            else:
                state = WHOLE
            statements.append((UPSERT, (g, t["mark"][0], t["mark"][2], state, splits_text(splits))))
        for chunk in chunks(own):
            for g, notes, posting, credit in rows(
                    "SELECT i.guid, i.notes, i.post_txn, (SELECT MAX(int64_val) FROM slots WHERE obj_guid = i.guid AND "
                    "name = 'credit-note') FROM invoices i WHERE i.guid IN (%s)" % marks(chunk), chunk):
                key = office_key(notes)
                if key is None:
                    continue
                statements.append((UPSERT, (g, "creditmemo" if credit == "1" else "invoice", key, WHOLE, "{}")))
                if posting:
                    statements.append((UPSERT, (posting, "posting", g, WHOLE, "{}")))
        if statements:
            with rights(NEEDS_TABLE):
                self.connection().in_one(statements)
        return sum(1 for _, (g, kind, *_) in statements if kind != "posting")

    # -- what the bridge writes --

    def sent(self, guid, kind, key, splits=None):
        """Before GnuCash writes the record: it is the office's, sent so."""
        if not self.kept:
            return
        with rights(NEEDS_TABLE):
            self.connection().execute(UPSERT, (guid, kind, key, SENT, splits_text(splits or {})))

    def whole(self, guid, kind=None, key=None):
        """The record was found whole by the request's read-back (a posting: made whole by it)."""
        if self.kept and guid:
            self.request_whole.append((guid, kind, key))

    def taken_out(self, guid):
        """The office took its record out of the book: its row goes with the request's confirmations
        (one left behind names nothing, and finds nothing)."""
        if self.kept and guid:
            self.request_whole.append((guid, "gone", None))

    def request_ended(self, ok):
        """Before the request's answer leaves the bridge: what it found whole is confirmed, and
        committed, when the answer is "ok", with what it judged the office's; nothing of a failed
        answer's own. Raises the TablesError of a confirmation the book did not take (an "ok"
        answer then becomes a failure: the record is not the office's answer yet, and its key
        finds it whole at the next run)."""
        confirmed = (self.request_whole if ok else []) + self.confirmed
        self.request_whole, self.confirmed = [], []
        # (Noted only in a book with the table: written also after the request ended the session.)
        if not confirmed:
            return
        statements = []
        for guid, kind, key in confirmed:
            if kind == "gone":
                statements.append(("DELETE FROM quillory_records WHERE guid = ?", (guid,)))
            elif kind == "posting":
                statements.append((UPSERT, (guid, kind, key, WHOLE, "{}")))
            else:
                statements.append(("UPDATE quillory_records SET state = ? WHERE guid = ?", (WHOLE, guid)))
                # The confirmation in the book too, in the same database transaction: a journal
                # entry, payment or check (those that carry their lines) keeps it wherever GnuCash
                # copies the book, its table or not.
                statements.append((CONFIRM, (guid, guid)))
        with rights(NEEDS_TABLE):
            self.connection().in_one(statements)
        # (The session's own copy of each record carries it too, so that a later write of the
        # record by this session writes it again; only while the session is open: one ended part
        # way holds nothing any more.)
        session = self.book.book if getattr(self.book, "session", None) is not None else None
        for guid, kind, _ in confirmed:
            if kind in ("gone", "posting") or session is None:
                continue
            try:
                t = to_guid(guid).TransLookup(session)
                if t is not None and engine().text_slot(t, LINES_MARK) is not None:
                    engine().set_text_slot(t, CONFIRMED_MARK, guid)
            except Exception:
                pass

    def forget_request(self):
        """The request's confirmations go unwritten (the book's session ended in a way that lets no
        write of the bridge's go through)."""
        self.request_whole, self.confirmed = [], []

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


def sent_lines(record, stored):
    """The record's splits as sent, {token: whether its value is 0}: as the record carries them in
    the book (marks.py), or, for one sent before records carried them, as the table holds them."""
    carried = lines_read(stored.get("values", {})) if stored is not None else None
    if carried is not None:
        return carried
    return {line_token(g, a, v): v == 0 for g, (a, v) in record.splits.items()}


def balancing(split, splits):
    """Whether a split is the line GnuCash adds of itself to a transaction it loads that does not
    balance (a write cut off): on its own top-level bank account "Imbalance-" and the currency's
    code, without memo or action, of the value that balances the other splits, which is not 0.
    GnuCash writes it with the book at the next change of the transaction or at a Save As; no
    one types it."""
    if not (split.get("top") and split["kind"] == "BANK" and (split["name"] or "").startswith(IMBALANCE)
            and not split["memo"] and not split["action"]):
        return False
    return split["value"] != 0 and sum(s["value"] for s in splits) == 0


def judged(record, stored):
    """How a journal entry, payment or check never confirmed stands against its splits as sent
    (sent_lines): "whole" (every split as sent and nothing else), "short" (every split as sent but
    some of 0.00, and nothing else: they hold no money, whether the bookkeeper or a cut-off write
    took them out), "cut" (what a write stopped part way leaves: the splits GnuCash wrote before
    the stop, as sent, and nothing else, or with the line GnuCash adds of itself to balance such a
    remnant, balancing; GnuCash writes a transaction's row and values first, then each split in a
    write of its own, in the order the bridge made them; what is left may well balance), "trimmed"
    (some of the splits sent, as sent, but a split written after a missing one is there: no write
    stopped part way leaves that, so someone took lines out in GnuCash), "gone" (nothing of it),
    or "changed" (a split the office did not send, or one with another account or value: someone
    changed it)."""
    if stored is None:
        return "gone"
    if not stored["splits"]:
        return "cut"
    sent = sent_lines(record, stored)
    have = set()
    for s in stored["splits"]:
        if s["value"] is None:
            return "changed"
        have.add(line_token(s["guid"], s["account"], s["value"]))
    foreign = [s for s in stored["splits"] if line_token(s["guid"], s["account"], s["value"]) not in sent]
    if foreign and not (len(foreign) == 1 and balancing(foreign[0], stored["splits"])):
        return "changed"
    missing = [zero for token, zero in sent.items() if token not in have]
    if not missing:
        return "whole"
    if all(missing) and not foreign:
        return "short"
    kind = record.kind if record is not None else (stored.get("mark") or ("",))[0]
    return "cut" if written_before_a_stop(kind, stored, [s for s in stored["splits"] if s not in foreign], sent) \
        else "trimmed"


def written_before_a_stop(kind, stored, present, sent):
    """Whether the splits of a record that are there can be what GnuCash wrote of it before a stop:
    the first of its splits in the order it writes them, and none after a missing one. A record
    carries that order (marks.lines_in_order); for one sent before it did, the order is what the
    bridge's own order of each kind makes certain: a check's bank line is made last; a journal
    entry's debits before its credits, and a payment's deposit before what it applies (each value
    at least 0 before any below 0). Within those the order is not known, and is not held against
    the record."""
    order = lines_in_order(stored.get("values", {}))
    have = {line_token(s["guid"], s["account"], s["value"]) for s in present}
    if order is not None:
        return set(order[:len(have)]) == have
    # (What the splits sent and missing add up to: the record balanced as sent.)
    missing_sum = -sum(s["value"] for s in present)
    missing = [zero for token, zero in sent.items() if token not in have]
    if kind == "check":
        # The bank line, made last: present only when nothing is missing.
        return not any(s["action"] == CHECK for s in present)
    # A value of at least 0 is surely missing when one of 0.00 is, or when the nonzero ones
    # missing do not add up below 0.
    nonnegative_missing = any(missing) or (not all(missing) and missing_sum >= 0)
    return not (nonnegative_missing and any(s["value"] < 0 for s in present))
