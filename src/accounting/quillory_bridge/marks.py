"""What the bridge writes into the book to know its records again.

In a book kept in SQL tables (SQLite or PostgreSQL) the office's records are those of the
bridge's own table (records.py); what GnuCash holds is only read for its words:

  an invoice or credit memo   its notes: a line "Ref. Number: " and the office's key (the
                              invoice number), in the invoice's first write, with its customer
  a journal entry, payment    its words: a journal entry's description, a payment's or check's
  or check                    memo; and, when sent before the office kept its table, a value of
                              the transaction's own, "quillory-record" (the kind, the number of
                              splits sent and the office's key): only what carries it counts as
                              the office's among what the words find

An XML book has no tables of its own: there each record of the office's carries a value of its
own, "quillory-own", holding the record's own GUID (and a transaction "quillory-record" too).
GnuCash's copies of a record (a reversal, a Duplicate) copy its values with it, but not its GUID:
a record whose "quillory-own" names another is a copy, never the office's. GnuCash's windows
neither show these values nor let anyone type them.

A journal entry, payment or check also carries what makes it whole, and whether the office was
told it was sent, so that the book itself says so wherever GnuCash copies it (its Save As):

  "quillory-lines"      each split as sent: a token of its GUID, account and value (lines_tokens),
                        marked when the value is 0.00; written by GnuCash with the transaction's
                        row, in the database transaction before any split of it is written, so
                        each split written later is judged against it (records.judged)
  "quillory-lines-order"  "written": the tokens of "quillory-lines" stand in the order GnuCash
                        writes the splits (the order the bridge made them in); records sent
                        before it carry their tokens sorted, whose order says nothing
  "quillory-confirmed"  its own GUID, written by the bridge (not GnuCash) in the database
                        transaction that confirms the record, before the office is answered
                        (in an XML book with the record itself, which is written whole with
                        the save before the answer): from then on the record is the
                        bookkeeper's, whatever it holds

An invoice being updated carries, from before its posting is taken out until its payments are
applied to its new posting, the payments that were applied to it (invoices.py):

  "quillory-applied"    each split that was in the invoice's lot beside its posting, as its
                        GUID and value ("GUID num/denom", one a line), written with the invoice's
                        row, so that an update stopped half way is finished by the next one

A part of an office payment that an update divided off an invoice (or left outside it whole) is
still applied to that invoice in the office, and carries (applications.py):

  "quillory-divided"    on the split: its own GUID, the invoice's GUID and its value, so that it
                        is applied to the invoice again when the invoice has room; a copy names
                        another GUID, and a split the bookkeeper changed another value
  "quillory-divided-off"  on the invoice: the GUIDs of the splits so marked for it (space
                        between), written with the invoice's row before each split's mark, so
                        that an update finds them without looking through the whole book

Only the office's own records are ever taken out of the book or changed by the bridge's repairs;
anything else is left as it is and told to the office."""

import hashlib

NOTE_REF = "Ref. Number: "
NOTE_PRINT = "To be printed"
JOURNAL = "Journal entry"
CHECK = "Check"
PAYMENT = "Payment"
TO_PRINT = "To Print"
DEPOSIT_ACCOUNT = "Undeposited Funds"

RECORD_MARK = "quillory-record"
OWN_MARK = "quillory-own"
LINES_MARK = "quillory-lines"
ORDER_MARK = "quillory-lines-order"
WRITTEN = "written"
CONFIRMED_MARK = "quillory-confirmed"
APPLIED_MARK = "quillory-applied"
DIVIDED_MARK = "quillory-divided"
DIVIDED_OFF_MARK = "quillory-divided-off"
# The longest text GnuCash's tables keep in one value (PostgreSQL's column is VARCHAR(4096)): the
# lines of a record with more splits go on in values "quillory-lines 2", "quillory-lines 3", ...
LINES_PER_VALUE = 400
ZERO = "z"
KIND_NAMES = {"journal": "journal entry", "payment": "payment", "check": "check"}
KIND_PLURALS = {"journal": "journal entries", "payment": "payments", "check": "checks"}


def key_doubled(count, kind, key):
    """What the office is told of a key that finds more than one record that may be its own."""
    return ('The accounting book holds %d %s under the office\'s key "%s": Quillory cannot tell which one is the '
            'office\'s. Check them in GnuCash.' % (count, KIND_PLURALS[kind], key))


def record_mark(kind, splits, key):
    return "%s %d %s" % (kind, splits, key)


def read_mark(value):
    """(kind, number of splits, key) of a stored mark; None for a value that is not one."""
    parts = (value or "").split(" ", 2)
    if len(parts) < 2 or parts[0] not in KIND_NAMES or not parts[1].isdigit():
        return None
    return parts[0], int(parts[1]), parts[2] if len(parts) > 2 else ""


def line_token(split, account, value):
    """A split as sent, as its record carries it: 8 hex digits of a digest of its GUID, account
    and value (a Fraction), after "z" when the value is 0."""
    digest = hashlib.sha1(("%s %s %d/%d" % (split, account, value.numerator, value.denominator)).encode()).hexdigest()
    return (ZERO if value == 0 else "") + digest[:8]


def lines_values(splits):
    """The values "quillory-lines" (and its sequels) of a record whose splits are
    {split GUID: (account GUID, Fraction)} in the order GnuCash writes them: [(name, text)]; the
    first begins with "n=" and the number of splits; then "quillory-lines-order"."""
    tokens = [line_token(g, a, v) for g, (a, v) in splits.items()]
    chunks = [tokens[i:i + LINES_PER_VALUE] for i in range(0, len(tokens), LINES_PER_VALUE)] or [[]]
    chunks[0] = ["n=%d" % len(tokens)] + chunks[0]
    return [(LINES_MARK if i == 0 else "%s %d" % (LINES_MARK, i + 1), " ".join(c)) for i, c in enumerate(chunks)] + \
        [(ORDER_MARK, WRITTEN)]


def lines_in_order(values):
    """The tokens of a record's lines in the order GnuCash wrote its splits; None when the record
    does not carry that order (sent before it did, or carrying no lines)."""
    if values.get(ORDER_MARK) != WRITTEN or lines_read(values) is None:
        return None
    count = int(values[LINES_MARK].split()[0][2:])
    tokens = []
    for i in range(1, (count + LINES_PER_VALUE - 1) // LINES_PER_VALUE + 1):
        name = LINES_MARK if i == 1 else "%s %d" % (LINES_MARK, i)
        tokens += [token for token in (values.get(name) or "").split() if not token.startswith("n=")]
    return tokens if len(tokens) == count else None


def lines_read(values):
    """{token: whether its value is 0} from a record's values {name: text}; None when it carries
    no "quillory-lines" (sent before records carried them) or not all of them."""
    first = (values.get(LINES_MARK) or "").split()
    if not first or not first[0].startswith("n=") or not first[0][2:].isdigit():
        return None
    found = {}
    for name, text in values.items():
        if name == LINES_MARK or name.startswith(LINES_MARK + " "):
            for token in (text or "").split():
                if not token.startswith("n="):
                    found[token] = token.startswith(ZERO)
    return found if len(found) == int(first[0][2:]) else None


def note_lines(notes):
    return notes.splitlines()


def office_key(notes):
    """The office's key in an invoice's notes; None when the notes carry none."""
    for n in note_lines(notes or ""):
        if n.startswith(NOTE_REF):
            return n[len(NOTE_REF):]
    return None


def is_journal(t):
    description = t.GetDescription() or ""
    return t.GetTxnType() != "P" and (description == JOURNAL or description.startswith(JOURNAL + " "))


def is_check(t):
    return t.GetTxnType() != "P" and any(s.GetAction() == CHECK for s in t.GetSplitList())
