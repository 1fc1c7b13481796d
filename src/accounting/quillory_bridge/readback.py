"""What a request wrote, read back over the bridge's own connection.

GnuCash's SQL layer writes each object in a database transaction of its own. When its connection
drops in the middle of one (a server that ends the session, a gateway that cuts it), it connects
again at once and goes on: what the transaction had sent is gone with the old connection, the
rest is written outside any transaction, and nothing of it reaches the bridge. So after every
request that writes, what it wrote is read back and held against what the session holds: the
record's rows, its lines and splits, its posting and lot with the links between them, and the
rows it took out. "ok" is answered only when all are found so."""

import sys
from fractions import Fraction

from .failures import unavailable
from .gnc import fraction, guid_of, lot_of
from .marks import OWN_MARK
from .messages import tables_failure, write_failure
from .tables import TablesError, marks, slot_rows, slots_found


class ReadBack:
    def __init__(self, book):
        self.book = book
        # What the request's writes must have left in the book's tables: checks that read them
        # back, each answering what it found amiss.
        self.checks = []

    def expect(self, check):
        if self.book.reader is not None:
            self.checks.append(check)

    def short(self):
        """Runs the request's checks: what each found amiss (TablesError when the tables could
        not be read)."""
        checks, self.checks = self.checks, []
        found = []
        for check in checks:
            try:
                found += check(self.book.reader.rows)
            except (TypeError, ValueError, ZeroDivisionError) as e:
                # A row written in part (a value missing) is not what was written.
                found.append("a row read back in part (%s)" % e)
        return found

    def verify(self):
        """Runs the request's checks. When one finds the book short of what the session holds,
        the session ends (its memory no longer matches the book) and the request fails."""
        book = self.book
        if book.reader is None or book.session is None:
            self.checks = []
            return
        try:
            found = self.short()
        except TablesError as e:
            book.drop()
            raise unavailable(tables_failure(book.uri, e))
        if found:
            sys.stderr.write("Quillory bridge: the book did not keep the request whole: %s\n" % "; ".join(found))
            errors = list(book.watch.errors)
            book.drop()
            raise unavailable(write_failure(book.uri, errors))

    def transaction(self, t, txn_type=None, invoice=None, own=False):
        """The transaction as the session holds it now: its row, its splits (account, value, lot),
        the lots they name, and (when given) its type, its link to an invoice and (own) the
        office's value naming its own GUID (marks.py)."""
        tx = guid_of(t)
        head = (t.GetNum() or "", t.GetDescription() or "")
        splits = {}
        for sp in t.GetSplitList():
            lot = lot_of(sp)
            splits[guid_of(sp)] = (sp.GetAccount().GetGUID().to_string(), fraction(sp.GetValue()),
                                   guid_of(lot) if lot is not None else None)

        def check(rows):
            # The transaction's row, its splits and whether the lot each names is there, at once.
            found = rows("SELECT t.num, t.description, s.guid, s.account_guid, s.value_num, s.value_denom, s.lot_guid, "
                         "l.guid FROM transactions t LEFT JOIN splits s ON s.tx_guid = t.guid "
                         "LEFT JOIN lots l ON l.guid = s.lot_guid WHERE t.guid = ?", (tx,))
            if not found or tuple(v or "" for v in found[0][:2]) != head:
                return ["transaction %s: %s" % (tx, "missing" if not found else "not as written")]
            got = {g: (a, Fraction(int(n), int(d)), lot) for _, _, g, a, n, d, lot, _ in found if g is not None}
            if got != splits:
                return ["transaction %s: %d of %d splits as written" % (tx, len(set(got.items()) & set(splits.items())),
                                                                       len(splits))]
            problems = []
            if any(lot and held is None for *_, lot, held in found):
                problems.append("transaction %s: a lot of its splits is missing" % tx)
            if txn_type is not None or invoice is not None or own:
                slots = slot_rows(rows, tx)
                if txn_type is not None and ("trans-txn-type", txn_type) not in slots:
                    problems.append("transaction %s: its type is missing" % tx)
                if invoice is not None and ("gncInvoice/invoice-guid", invoice) not in slots:
                    problems.append("transaction %s: its invoice link is missing" % tx)
                if own and (OWN_MARK, tx) not in slots:
                    problems.append("transaction %s: the office's value is missing" % tx)
            return problems
        self.expect(check)

    def lot(self, lot, invoice=None, owner=None):
        """A lot as the session holds it: its row on its account, linked to the invoice or owner."""
        g = guid_of(lot)
        account = lot.get_account()
        account = account.GetGUID().to_string() if account is not None else None

        def check(rows):
            found = rows("SELECT l.account_guid, p.name, p.string_val, c.name, c.guid_val FROM lots l "
                         "LEFT JOIN slots p ON p.obj_guid = l.guid "
                         "LEFT JOIN slots c ON c.obj_guid = p.guid_val AND p.slot_type = 9 WHERE l.guid = ?", (g,))
            if {r[0] for r in found} != {account}:
                return ["lot %s: missing" % g]
            slots = slots_found([r[1:] for r in found])
            if invoice is not None and ("gncInvoice/invoice-guid", invoice) not in slots:
                return ["lot %s: its invoice link is missing" % g]
            if owner is not None and ("gncOwner/owner-guid", owner) not in slots:
                return ["lot %s: its owner is missing" % g]
            return []
        self.expect(check)

    def invoice(self, inv):
        """An invoice or credit memo as the session holds it: its row (number, notes, billing ID,
        posting), each of its lines, its kind, and its posting and lot."""
        g = guid_of(inv)
        posted = bool(inv.IsPosted())
        head = (inv.GetID() or "", inv.GetNotes() or "", inv.GetBillingID() or "",
                (guid_of(inv.GetPostedTxn()) or "") if posted else "", (guid_of(inv.GetPostedLot()) or "") if posted else "",
                inv.GetPostedAcc().GetGUID().to_string() if posted and inv.GetPostedAcc() else "")
        entries = {guid_of(e): (fraction(e.GetQuantity()), fraction(e.GetInvPrice()),
                                e.GetInvAccount().GetGUID().to_string() if e.GetInvAccount() else "", g)
                   for e in inv.GetEntries()}
        credit = 1 if inv.GetIsCreditNote() else 0

        def check(rows):
            # The invoice's row with its kind.
            row = rows("SELECT i.id, i.notes, i.billing_id, i.post_txn, i.post_lot, i.post_acc, (SELECT MAX(int64_val) "
                       "FROM slots WHERE obj_guid = i.guid AND name = 'credit-note') FROM invoices i WHERE i.guid = ?", (g,))
            if [tuple(v or "" for v in r[:6]) for r in row] != [head]:
                return ["invoice %s: %s" % (head[0], "missing" if not row else "not as written")]
            keys = sorted(entries)
            got = {e: (Fraction(int(qn), int(qd)), Fraction(int(pn), int(pd)), a or "", i) for e, qn, qd, pn, pd, a, i in rows(
                "SELECT guid, quantity_num, quantity_denom, i_price_num, i_price_denom, i_acct, invoice FROM entries "
                "WHERE guid IN (%s)" % marks(keys), keys)} if keys else {}
            if got != entries:
                return ["invoice %s: %d of %d lines as written" % (head[0], len(set(got.items()) & set(entries.items())),
                                                                   len(entries))]
            if int(row[0][6] or 0) != credit:
                return ["invoice %s: its kind is missing" % head[0]]
            return []
        self.expect(check)
        if posted:
            self.transaction(inv.GetPostedTxn(), "I", g)
            if guid_of(inv.GetPostedLot()):
                self.lot(inv.GetPostedLot(), invoice=g)
            else:
                self.expect(lambda rows: ["invoice %s: posted without its lot" % head[0]])

    def gone(self, table, guids):
        """Rows the request took out (a transaction's splits go with it)."""
        guids = sorted(set(g for g in guids if g))
        if not guids:
            return
        assert table in ("transactions", "splits", "lots", "invoices", "entries")

        def check(rows):
            left = int(rows("SELECT COUNT(*) FROM %s WHERE guid IN (%s)" % (table, marks(guids)), guids)[0][0])
            if table == "transactions":
                left += int(rows("SELECT COUNT(*) FROM splits WHERE tx_guid IN (%s)" % marks(guids), guids)[0][0])
            return ["%d rows of %s still in %s" % (left, ", ".join(guids), table)] if left else []
        self.expect(check)
