"""The payments applied to an office invoice, kept applied as the office applies them.

GnuCash's unposting of an invoice (its update) leaves the payments applied to it in its old lot,
as the customer's credit, and the new posting has a lot of its own: they are applied to it again,
each for what it paid before (Applications.apply_again). Where the new total is less than what
was paid, the payment that goes past it is divided as GnuCash's own payment divides one, and the
part divided off, or a payment of the office's left whole outside for want of room, stays the
customer's credit in the book. In the office it is still applied to the invoice: so it carries a
value of its own (marks.DIVIDED_MARK: its own GUID, the invoice's and its value), the invoice
names it among the splits divided off it (marks.DIVIDED_OFF_MARK, written with the invoice's row
before the split's own write), and whenever the
invoice has room again (a later update raised its total, a payment applied to it was deleted), it
is applied to it again, before any other credit of the customer's. A copy GnuCash makes of it
names another GUID; one the bookkeeper changed, moved to another account or applied to any
invoice himself, or whose lot he linked to another document, no longer matches its value and is
his: it is never moved. Only the office's own payments are so marked; the bookkeeper's payments
are applied again through an update as they were applied, and never otherwise moved.

Every such move is noted on the invoice first (APPLIED_MARK, in one write with its row), and a
division, which GnuCash writes a split at a time, is noted with the split's value and lot before
it: wherever the bridge stops, the next update or opening finishes it, and a division cut between
its two writes is put back by the next opening (undo_cut_divisions).

An update or a payment's removal finds the parts divided off an invoice through the invoice's own
list, in the session's memory; only the opening looks through all the book's marks (GnuCash's
tables have no index on a value's name), for what the list of a stopped or earlier bridge missed.
The split's own mark decides: a GUID the list names whose split is gone or not so marked (a write
stopped between the two) counts for nothing."""

from fractions import Fraction

from .gnc import C, GncLot, GncNumeric, Invoice, Split, Transaction, as_lot, engine, fraction, guid_of, lot_invoice, \
    lot_of, to_guid
from .marks import APPLIED_MARK, DIVIDED_MARK, DIVIDED_OFF_MARK, OWN_MARK, RECORD_MARK, read_mark
from .tables import Writer

# GnuCash's type of a transaction that links two documents' lots (an invoice and a credit note).
LINK = "L"
# The first line of the note of payments applied again outside an update (the update's own note
# has none): one such note a stopped bridge left is finished by the next opening.
AGAIN = "again"


class Applications:
    def __init__(self, book):
        self.book = book

    # -- an update --

    def note_applied(self, inv):
        """The payments applied to the invoice: the splits of its lot other than its posting's,
        each with its value, in the order they were made (GnuCash's links of two documents'
        lots are its own: unposting takes them out), then the parts of the office's payments
        divided off it (divided_of). Those a stopped update noted on the invoice and had not
        applied again yet come first. Before the posting is taken out, the invoice notes them
        (APPLIED_MARK, in one write with its row), so that wherever the update stops, the next
        update applies them to the invoice again; an invoice with nothing applied is written as
        before."""
        noted, _ = applied_read(engine().text_slot(inv, APPLIED_MARK))
        found = []
        lot = inv.GetPostedLot() if inv.IsPosted() else None
        if lot is not None and guid_of(lot):
            posting = guid_of(inv.GetPostedTxn())
            for sp in splits_of(lot):
                t = sp.GetParent()
                if guid_of(t) == posting or t.GetTxnType() == LINK:
                    continue
                found.append(((t.GetDate(), t.GetDateEntered(), guid_of(sp)), guid_of(sp), fraction(sp.GetValue())))
        known = {g for g, _ in noted}
        applied = noted + [(g, value) for _, g, value in sorted(found) if g not in known]
        known = {g for g, _ in applied}
        applied += [(g, value) for g, value in self.divided_of(inv) if g not in known]
        if applied != noted:
            self.note(inv, applied)
        return applied

    def note(self, inv, applied, plans=None, again=False, divided=()):
        """Writes the invoice's note of its payments; with the GUIDs of splits about to be marked
        divided off it (`divided`), its list of them as well, in the same write."""
        inv.BeginEdit()
        engine().set_text_slot(inv, APPLIED_MARK, applied_text(applied, plans or {}, again))
        if divided:
            self.list_divided(inv, divided)
        engine().changed(inv)
        inv.CommitEdit()

    def list_divided(self, inv, adding):
        """Sets the invoice's list of the splits divided off it (open for editing): those it
        lists that still carry its mark outside any invoice's lot, and `adding`."""
        keep = []
        for g in divided_listed(inv):
            if g in keep or g in adding:
                continue
            sp = to_guid(g).SplitLookup(self.book.book)
            if sp is None or not guid_of(sp):
                continue
            found = read_divided(engine().text_slot(sp, DIVIDED_MARK))
            held = lot_of(sp)
            if found is None or found[:2] != (g, guid_of(inv)) or (held is not None and lot_invoice(held)):
                continue
            keep.append(g)
        engine().set_text_slot(inv, DIVIDED_OFF_MARK, " ".join(keep + [g for g in adding if g not in keep]))

    def apply_again(self, inv, applied, again=False):
        """Applies the payments noted (note_applied, reapply) to the invoice's posting's lot, in
        that order, each for what it paid before, as GnuCash's own payment applies a payment: its
        split moves into the invoice's lot. Where the total leaves less than what was paid, the
        payment that goes past it is applied for the rest of the total only, its split divided as
        GnuCash divides it, the rest staying in the lot it was in, as the customer's credit, with
        the payments after it; what is so left of an office payment is marked the office's to
        apply again (DIVIDED_MARK). Each payment is one write of its transaction. A payment
        applied meanwhile to an invoice (this one or another), taken out or moved to another
        account is left as it is. The note goes when all are applied."""
        if not applied:
            return
        book = self.book
        lot = as_lot(inv.GetPostedLot())
        account = inv.GetPostedAcc().GetGUID().to_string()
        touched, emptied, plans = {}, {}, {}
        for g, paid in applied:
            sp = to_guid(g).SplitLookup(book.book)
            if sp is None:
                continue
            if not guid_of(sp) or sp.GetAccount() is None or sp.GetAccount().GetGUID().to_string() != account:
                continue
            held = lot_of(sp)
            if held is not None and lot_invoice(held):
                continue
            value = fraction(sp.GetValue())
            # What it paid before, never more than its split holds now.
            amount = value if (value < 0) != (paid < 0) or abs(value) <= abs(paid) else paid
            balance = fraction(lot.get_balance())
            if amount < 0 and -amount > balance:
                amount = -balance if balance > 0 else Fraction(0)
            t = sp.GetParent()
            office = office_payment(t)
            if amount == 0 and value != 0:
                if office and value < 0:
                    # (No room for any of it: the office's still, to apply when there is. The
                    # invoice lists it first, the split's mark then makes it count.)
                    if g not in divided_listed(inv):
                        inv.BeginEdit()
                        self.list_divided(inv, [g])
                        engine().changed(inv)
                        inv.CommitEdit()
                    if not self.marked_for(sp, inv):
                        t.BeginEdit()
                        mark(sp, inv, value)
                        engine().changed(t)
                        t.CommitEdit()
                        touched[guid_of(t)] = t
                continue
            if amount == value:
                lot.add_split(sp)
            else:
                # GnuCash writes a transaction's splits each in a write of its own: the division
                # is noted first (the split's value and lot before it and the new split's GUID),
                # so that one cut off between them is put back by the next opening
                # (undo_cut_divisions).
                rest = Split(book.book)
                plans[g] = (guid_of(rest), amount, guid_of(held) if held is not None else None)
                self.note(inv, applied, plans, again, [guid_of(rest)] if office else ())
                self.divide(t, sp, amount, lot, held, inv, rest, office)
            touched[guid_of(t)] = t
            if held is not None:
                emptied[guid_of(held)] = held
        inv.BeginEdit()
        engine().drop_slot(inv, APPLIED_MARK)
        engine().changed(inv)
        inv.CommitEdit()
        for t in touched.values():
            book.readback.transaction(t)
        for g, held in sorted(emptied.items()):
            held = as_lot(held)
            if held.count_splits() == 0:
                book.repairs.destroy_empty_lot(held)
            else:
                book.readback.lot(held)

    def divide(self, t, sp, amount, lot, held, inv, rest, office):
        """The split applied to the invoice's lot for `amount` only, the rest (the split `rest`)
        in the lot the split was in (the customer's), as GnuCash's payment divides a payment; the
        rest of an office payment marked the office's to apply again."""
        book = self.book
        value = fraction(sp.GetValue())
        t.BeginEdit()
        try:
            rest.SetParent(t)
            rest.SetAccount(sp.GetAccount())
            rest.SetMemo(sp.GetMemo() or "")
            rest.SetAction(sp.GetAction() or "")
            rest.SetValue(gnc_numeric(value - amount))
            rest.SetAmount(gnc_numeric(value - amount))
            if office:
                mark(rest, inv, value - amount)
            if held is None:
                held = GncLot(book.book)
                inv.GetOwner().AttachToLot(held)
            as_lot(held).add_split(rest)
            sp.SetValue(gnc_numeric(amount))
            sp.SetAmount(gnc_numeric(amount))
            lot.add_split(sp)
        except BaseException:
            t.RollbackEdit()
            raise
        t.CommitEdit()

    # -- the parts divided off, applied again --

    @staticmethod
    def marked_for(sp, inv):
        """Whether the split carries the office's mark for the invoice, as it stands."""
        found = read_divided(engine().text_slot(sp, DIVIDED_MARK))
        return found is not None and found == (guid_of(sp), guid_of(inv), fraction(sp.GetValue()))

    def divided_of(self, inv, marked=()):
        """The parts of the office's payments divided off the invoice that are still the office's
        to apply to it (see above), oldest first: [(split GUID, value)]. Those the invoice lists,
        and the splits `marked` that the opening's look through the book found marked for it."""
        if not inv.IsPosted() or inv.GetPostedAcc() is None:
            return []
        account = inv.GetPostedAcc().GetGUID().to_string()
        found = []
        listed = divided_listed(inv)
        for g in listed + [g for g in marked if g not in listed]:
            sp = to_guid(g).SplitLookup(self.book.book)
            if sp is None or not self.marked_for(sp, inv) or fraction(sp.GetValue()) >= 0:
                continue
            if sp.GetAccount() is None or sp.GetAccount().GetGUID().to_string() != account:
                continue
            t = sp.GetParent()
            if not office_payment(t):
                continue
            held = lot_of(sp)
            if held is not None and (lot_invoice(held) or any(o.GetParent().GetTxnType() == LINK
                                                              for o in splits_of(held))):
                continue
            found.append(((t.GetDate(), t.GetDateEntered(), g), g, fraction(sp.GetValue())))
        return [(g, value) for _, g, value in sorted(found)]

    def marked_splits(self):
        """{invoice GUID: [split GUID]} of the splits that carry the office's mark, as the book
        holds them (its tables, or the XML book's session)."""
        found = {}
        book = self.book
        if book.reader is not None:
            rows = book.reader.rows("SELECT obj_guid, string_val FROM slots WHERE name = ?", (DIVIDED_MARK,))
        else:
            rows = []
            for instance in book.query("Trans"):
                t = Transaction(instance=instance)
                if t.GetTxnType() != "P":
                    continue
                for sp in t.GetSplitList():
                    text = engine().text_slot(sp, DIVIDED_MARK)
                    if text is not None:
                        rows.append((guid_of(sp), text))
        for g, text in rows:
            mark_read = read_divided(text)
            if mark_read is not None and mark_read[0] == g:
                found.setdefault(mark_read[1], []).append(g)
        return found

    def reapply(self, inv, marked=()):
        """Applies to a posted invoice of the office's what is still the office's to apply to it
        (divided_of), and finishes what a stopped bridge noted so, as far as its total allows. An
        invoice whose update a stopped bridge left is left to that update. Returns whether it
        wrote anything."""
        if not inv.IsPosted() or not guid_of(inv.GetPostedLot()):
            return False
        text = engine().text_slot(inv, APPLIED_MARK)
        if text is not None and not is_again(text):
            return False
        noted, _ = applied_read(text)
        if not noted and fraction(inv.GetPostedLot().get_balance()) <= 0:
            return False
        known = {g for g, _ in noted}
        applied = noted + [(g, value) for g, value in self.divided_of(inv, marked) if g not in known]
        if not applied:
            return False
        if applied != noted:
            self.note(inv, applied, again=True)
        self.apply_again(inv, applied, again=True)
        return True

    def reapply_all(self, invoices=None):
        """reapply for each office invoice that has a part divided off it, or a note of such a
        move left by a stopped bridge (or only the invoices given). Returns whether anything was
        written."""
        book = self.book
        marked = {}
        if invoices is None:
            marked = self.marked_splits()
            guids = set(marked)
            if book.reader is not None:
                guids |= {r[0] for r in book.reader.rows(
                    "SELECT obj_guid FROM slots WHERE name = ? AND string_val LIKE ?", (APPLIED_MARK, AGAIN + "%"))}
            invoices = [book.book.InvoiceLookup(to_guid(g)) for g in sorted(guids)]
        wrote = False
        for inv in invoices:
            if inv is not None and guid_of(inv) and self.office_invoice(inv):
                wrote = self.reapply(inv, marked.get(guid_of(inv), ())) or wrote
        return wrote

    def office_invoice(self, inv):
        """Whether the invoice is the office's: it carries its own GUID, or, sent before invoices
        did, the office's table holds it (a copy made in GnuCash is neither)."""
        own = engine().text_slot(inv, OWN_MARK)
        if own is not None:
            return own == guid_of(inv)
        records = self.book.records
        return records.kept and guid_of(inv) in records.by_guid([guid_of(inv)])

    @staticmethod
    def invoices_of(t):
        """The invoices the transaction's splits are applied to."""
        found = {}
        for sp in t.GetSplitList():
            held = lot_of(sp)
            address = C.gncInvoiceGetInvoiceFromLot(held.get_instance()) if held is not None else None
            if address is not None:
                inv = Invoice(instance=address)
                found[guid_of(inv)] = inv
        return [inv for _, inv in sorted(found.items())]


def splits_of(lot):
    return [sp if isinstance(sp, Split) else Split(instance=sp) for sp in as_lot(lot).get_split_list()]


def office_payment(t):
    """Whether the transaction is a payment of the office's (its own value names it)."""
    mark_read = read_mark(engine().text_slot(t, RECORD_MARK))
    return mark_read is not None and mark_read[0] == "payment" and engine().text_slot(t, OWN_MARK) == guid_of(t)


def mark(sp, inv, value):
    engine().set_text_slot(sp, DIVIDED_MARK, "%s %s %d/%d" % (guid_of(sp), guid_of(inv), value.numerator,
                                                             value.denominator))
    engine().changed(sp)


def divided_listed(inv):
    """The GUIDs of the splits the invoice lists as divided off it."""
    return [g for g in (engine().text_slot(inv, DIVIDED_OFF_MARK) or "").split() if is_guid(g)]


def read_divided(text):
    """(split GUID, invoice GUID, value) of a mark; None for a text that is not one."""
    parts = (text or "").split()
    if len(parts) != 3 or not all(is_guid(g) for g in parts[:2]):
        return None
    try:
        return parts[0], parts[1], read_value(parts[2])
    except ValueError:
        return None


def read_value(v):
    num, denom = v.split("/")
    if int(denom) <= 0:
        raise ValueError(v)
    return Fraction(int(num), int(denom))


def is_guid(g):
    return len(g) == 32 and all(c in "0123456789abcdef" for c in g)


def is_again(text):
    return (text or "").split("\n", 1)[0].strip() == AGAIN


def applied_text(applied, plans, again=False):
    """The note of the payments applied to an invoice (APPLIED_MARK): a line each, the split's GUID
    and value, and for a split being divided the new split's GUID, the amount applied and the lot
    the split was in; after a first line AGAIN when it is not an update's."""
    out = [AGAIN] if again else []
    for g, value in applied:
        line = "%s %d/%d" % (g, value.numerator, value.denominator)
        if g in plans:
            rest, amount, lot = plans[g]
            line += " %s %d/%d" % (rest, amount.numerator, amount.denominator)
            if lot:
                line += " " + lot
        out.append(line)
    return "\n".join(out)


def applied_read(text_value):
    """The payments an invoice notes as applied to it, and the divisions it notes, by split
    ((new split, amount, lot or None)); a line that does not read so is passed over."""
    def guid(g):
        return g if is_guid(g) else None

    found, plans = [], {}
    for line in (text_value or "").splitlines():
        parts = line.split()
        try:
            if len(parts) not in (2, 4, 5) or guid(parts[0]) is None:
                continue
            found.append((parts[0], read_value(parts[1])))
            if len(parts) >= 4 and guid(parts[2]) is not None:
                plans[parts[0]] = (parts[2], read_value(parts[3]), guid(parts[4]) if len(parts) == 5 else None)
        except ValueError:
            continue
    return found, plans


def undo_cut_divisions(book):
    """A payment divided while it was applied again to an invoice (Applications.apply_again) is
    written by GnuCash a split at a time: a bridge stopped between the two writes leaves the
    payment off balance. The invoice noted the division first, on the office's invoice: the
    split's value and lot before it, the new split's GUID and the amount applied. Such a payment
    is put back as it was (its value, and the lot it was in where that is still there), in one
    database transaction, only where the book's tables hold exactly one of the two writes (the
    split lowered to the amount applied without the new split, or the new split beside the split
    as it was), and the next update or opening divides it again. Returns whether anything was put
    back (the book is then read again)."""
    reader = book.reader
    # (Only the office's invoices: those that carry their own GUID, or, sent before they did,
    # those of the office's table; a copy made in GnuCash is neither.)
    notes = reader.rows("SELECT n.obj_guid, n.string_val, i.id, (SELECT MAX(o.string_val) FROM slots o "
                        "WHERE o.obj_guid = n.obj_guid AND o.name = ?) FROM slots n JOIN invoices i ON i.guid = n.obj_guid "
                        "WHERE n.name = ?", (OWN_MARK, APPLIED_MARK))
    kept = book.records.by_guid([n[0] for n in notes]) if notes and book.records.kept else {}
    lowered, extra = [], []
    for invoice, text_value, number, own in notes:
        if own != invoice and (own is not None or invoice not in kept):
            continue
        applied, plans = applied_read(text_value)
        was = dict(applied)
        for g, (rest, amount, lot) in sorted(plans.items()):
            held = {r[0]: r[1:] for r in reader.rows(
                "SELECT guid, tx_guid, value_num, value_denom, lot_guid FROM splits WHERE guid IN (?, ?)", (g, rest))}
            if g not in held:
                continue
            tx, num, denom, now_lot = held[g][0], int(held[g][1]), int(held[g][2]), held[g][3]
            now = Fraction(num, denom)
            if rest not in held and now == amount and now != was[g] and (was[g] * denom).denominator == 1:
                back = lot if lot and reader.rows("SELECT guid FROM lots WHERE guid = ?", (lot,)) else now_lot
                lowered.append((g, int(was[g] * denom), num, denom, back, number))
            elif rest in held and held[rest][0] == tx and now == was[g] \
                    and Fraction(int(held[rest][1]), int(held[rest][2])) == was[g] - amount:
                extra.append((rest, number))
    if not lowered and not extra:
        return False
    with Writer(book.uri) as writer:
        for g, before, num, denom, back, _ in lowered:
            writer.execute("UPDATE splits SET value_num = ?, quantity_num = ?, lot_guid = ? WHERE guid = ? AND "
                           "value_num = ? AND value_denom = ? AND quantity_denom = ?",
                           (before, before, back, g, num, denom, denom))
        for rest, _ in extra:
            writer.delete_values("?", [rest])
            writer.execute("DELETE FROM splits WHERE guid = ?", (rest,))
    for number in sorted({n for *_, n in lowered} | {n for _, n in extra}):
        book.said("The accounting book held a payment of invoice %s divided in part (a write was cut off while "
                  "Quillory applied it to the invoice again): Quillory put it back as it was, and the next run "
                  "applies it." % number)
    return True


def gnc_numeric(value):
    return GncNumeric(value.numerator, value.denominator)
