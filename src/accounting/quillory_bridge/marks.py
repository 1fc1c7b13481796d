"""What the bridge writes into the book to know its records again.

  an invoice or credit memo   its notes: a line "Ref. Number: " and the office's key (the
                              invoice number), in the invoice's first write, with its customer
  a journal entry, payment    a value of the transaction's own, "quillory-record": the kind, the
  or check                    number of splits sent and the office's key. GnuCash writes a
                              transaction's row and its values in one database transaction, and
                              each split after it in one of its own, so the mark is there
                              whichever split a cut-off write lost, and tells how many there
                              should be. GnuCash's windows neither show it nor let anyone type
                              it: a transaction without it is not the office's, however it looks.

Only what carries the office's mark is ever taken out of the book or changed by the bridge's
repairs; anything else is left as it is and told to the office."""

NOTE_REF = "Ref. Number: "
NOTE_PRINT = "To be printed"
JOURNAL = "Journal entry"
CHECK = "Check"
PAYMENT = "Payment"
TO_PRINT = "To Print"
DEPOSIT_ACCOUNT = "Undeposited Funds"

RECORD_MARK = "quillory-record"
KIND_NAMES = {"journal": "journal entry", "payment": "payment", "check": "check"}


def record_mark(kind, splits, key):
    return "%s %d %s" % (kind, splits, key)


def read_mark(value):
    """(kind, number of splits, key) of a stored mark; None for a value that is not one."""
    parts = (value or "").split(" ", 2)
    if len(parts) < 2 or parts[0] not in KIND_NAMES or not parts[1].isdigit():
        return None
    return parts[0], int(parts[1]), parts[2] if len(parts) > 2 else ""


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
