"""Journal entries, payments and checks: transactions of the book, each carrying the office's
mark (marks.py).

  journal entry   Num = RefNumber, Description "Journal entry" and RefNumber; credit lines are
                  credits, debit lines debits; a split's Memo is the memo, its Action the class.
  payment         a customer payment into the account "Undeposited Funds" (Num = RefNumber, Memo
                  the splits' memo), applied to the invoices of AppliedTo, each for its amount,
                  the rest to the customer's oldest open invoices; RefId is its transaction's GUID.
  check           a transaction paying the vendor named PayeeName from AccountName (Description =
                  payee, Num "To Print" when it is to be printed); one split per expense line
                  (Memo, and the class as Action), the bank split's Action "Check" and its memo
                  the check's Memo.

"find" answers the office's records of a kind under its key (a journal entry's RefNumber, a
payment's or check's Memo): in a SQL book those of the office's own table (records.py), never a
copy GnuCash made of one nor a transaction that only carries the same words."""

import sys

from .failures import LinkFailure, INVALID_VALUE, REFUSED, unavailable
from .gnc import C, GncLot, GncNumeric, Invoice, Split, Transaction, as_lot, engine, fraction, full_name, guid_of, \
    lot_invoice, lot_of, to_guid
from .marks import CHECK, CONFIRMED_MARK, DEPOSIT_ACCOUNT, JOURNAL, OWN_MARK, PAYMENT, RECORD_MARK, TO_PRINT, \
    key_doubled, is_check, is_journal, lines_values, read_mark, record_mark
from .messages import write_failure
from .values import cents, cents_from, day, iso, lines, text

FINDERS = {
    # Where a record sent before the office kept its records carries the key's words (a journal
    # entry's description, the memo of each of a payment's splits, a check's bank split): only
    # those that also carry the office's value of the kind and key are the office's.
    "journal": ("SELECT guid FROM transactions WHERE description = ?", lambda key: ((JOURNAL + " " + key).strip(),)),
    "payment": ("SELECT DISTINCT tx_guid FROM splits WHERE memo = ? AND action = ?", lambda key: (key, PAYMENT)),
    "check": ("SELECT DISTINCT tx_guid FROM splits WHERE memo = ? AND action = ?", lambda key: (key, CHECK)),
}


class Transactions:
    def __init__(self, book, invoices):
        self.book = book
        self.invoices = invoices

    def new_transaction(self, when, num, description):
        t = Transaction(self.book.book)
        t.BeginEdit()
        t.SetCurrency(self.book.currency())
        t.SetDate(when.day, when.month, when.year)
        t.SetNum(num)
        t.SetDescription(description)
        return t

    def split(self, t, account, amount_cents, memo, action):
        s = Split(self.book.book)
        s.SetParent(t)
        s.SetAccount(account)
        value = GncNumeric(amount_cents, 100)
        s.SetValue(value)
        s.SetAmount(value)
        s.SetMemo(memo)
        s.SetAction(action)
        return s

    def marked(self, t, kind, key):
        """Makes the transaction (still open for editing, its splits made) the office's: values of
        its own that carry the kind and key, its own GUID and its splits as sent (marks.py), which travel with the
        book wherever GnuCash copies it; in a SQL book also its row in the office's records, each
        split as sent, committed before GnuCash writes any of it (records.py)."""
        book = self.book
        splits = {guid_of(sp): (sp.GetAccount().GetGUID().to_string(), fraction(sp.GetValue())) for sp in t.GetSplitList()}
        if book.records.kept:
            book.records.sent(guid_of(t), kind, key, splits)
        engine().set_text_slot(t, RECORD_MARK, record_mark(kind, len(splits), key))
        engine().set_text_slot(t, OWN_MARK, guid_of(t))
        # (What makes it whole, written with its row before any of its splits.)
        for name, value in lines_values(splits):
            engine().set_text_slot(t, name, value)
        if not book.records.kept:
            # An XML book is written whole, the record with all its splits, before the office has
            # the answer: the record carries its confirmation from that write on, as a SQL book's
            # gets it with the answer, so that it stays the bookkeeper's through a Save As.
            engine().set_text_slot(t, CONFIRMED_MARK, guid_of(t))

    def committed(self, t, kind, key):
        """The office's record made and written (a failure before the write takes it back)."""
        try:
            self.marked(t, kind, key)
        except BaseException:
            t.RollbackEdit()
            raise
        t.CommitEdit()

    def sent(self, kind, t, key, txn_type=None, lots=()):
        """The end of an add: the book written, and what the request wrote read back."""
        book = self.book
        book.saved()
        book.readback.transaction(t, txn_type, own=True)
        for lot, owner in lots:
            book.readback.lot(lot, owner=owner)
        book.repairs.kept_or_taken_out(kind, t, key, [guid_of(lot) for lot, _ in lots])
        # (Confirmed before the request is answered "ok".)
        book.records.whole(guid_of(t))
        return t.GetGUID().to_string()

    # -- journal entries --

    def add_journal(self, record):
        book = self.book
        when = day(record, "TransactionDate")
        credit = [(book.account(text(l, "AccountName")), cents(l, "Amount"), l) for l in lines(record, "CreditLines")]
        debit = [(book.account(text(l, "AccountName")), cents(l, "Amount"), l) for l in lines(record, "DebitLines")]
        if sum(c for _, c, _ in credit) != sum(c for _, c, _ in debit):
            raise LinkFailure(REFUSED, "The journal entry does not balance.")
        if not credit and not debit:
            raise LinkFailure(INVALID_VALUE, "The journal entry has no lines.")
        key = text(record, "RefNumber")
        t = self.new_transaction(when, key, (JOURNAL + " " + key).strip())
        for account, amount, l in debit:
            self.split(t, account, amount, text(l, "Memo"), text(l, "ClassName"))
        for account, amount, l in credit:
            self.split(t, account, -amount, text(l, "Memo"), text(l, "ClassName"))
        self.committed(t, "journal", key)
        return self.sent("journal", t, key)

    def get_journal(self, ref_id):
        t = self.book.transaction(ref_id, is_journal, "journal entry")
        credit, debit = [], []
        for s in t.GetSplitList():
            c = cents_from(s.GetValue())
            line = {"AccountName": full_name(s.GetAccount()), "Amount": abs(c),
                    "Memo": s.GetMemo() or "", "ClassName": s.GetAction() or ""}
            (credit if c < 0 else debit).append(line)
        return {"RefNumber": t.GetNum() or "", "TransactionDate": iso(t.GetDate()),
                "CreditLines": credit, "DebitLines": debit}

    # -- checks --

    def add_check(self, record):
        book = self.book
        when = day(record, "TransactionDate")
        payee = text(record, "PayeeName")
        book.vendor(payee)
        bank = book.account(text(record, "AccountName"))
        expenses = [(book.account(text(l, "ExpenseAccountName")), cents(l, "ExpenseAmount"), l)
                    for l in lines(record, "Expenses")]
        t = self.new_transaction(when, TO_PRINT if record.get("IsToBePrinted") else "", payee)
        total = 0
        for account, amount, l in expenses:
            self.split(t, account, amount, text(l, "ExpenseMemo"), text(l, "ExpenseClassName"))
            total += amount
        key = text(record, "Memo")
        self.split(t, bank, -total, key, CHECK)
        self.committed(t, "check", key)
        return self.sent("check", t, key)

    def get_check(self, ref_id):
        t = self.book.transaction(ref_id, is_check, "check")
        splits = list(t.GetSplitList())
        # The bank split carries the action "Check" and balances the others.
        bank = None
        for s in splits:
            others = sum(cents_from(o.GetValue()) for o in splits if o is not s)
            if cents_from(s.GetValue()) == -others and s.GetAction() == CHECK:
                bank = s
        expenses = [{"ExpenseAccountName": full_name(s.GetAccount()), "ExpenseAmount": cents_from(s.GetValue()),
                     "ExpenseClassName": s.GetAction() or "", "ExpenseMemo": s.GetMemo() or ""}
                    for s in splits if s is not bank]
        return {"PayeeName": t.GetDescription() or "",
                "AccountName": full_name(bank.GetAccount()) if bank else "",
                "TransactionDate": iso(t.GetDate()),
                "IsToBePrinted": (t.GetNum() or "") == TO_PRINT,
                "Expenses": expenses,
                "Memo": (bank.GetMemo() or "") if bank else ""}

    # -- payments --

    def add_payment(self, record):
        """The payment applied to the invoices it pays in the office, each for its amount there
        (AppliedTo, by the invoices' IDs); what is left goes to the customer's oldest open
        invoices by due date, and anything left after them stays as the customer's credit."""
        book = self.book
        customer = book.customer(text(record, "CustomerName"))
        when = day(record, "TransactionDate")
        amount = cents(record, "Amount")
        if amount <= 0:
            raise LinkFailure(INVALID_VALUE, "A payment must be more than 0.")
        deposit = book.account(DEPOSIT_ACCOUNT)
        receivable = book.receivable()
        # Everything is checked before anything is written.
        applied = {}
        for line in lines(record, "AppliedTo"):
            ref = text(line, "RefId")
            applied[ref] = applied.get(ref, 0) + cents(line, "Amount")
        targets = [(self.invoices.paid(customer, ref), c) for ref, c in applied.items() if c != 0]
        rest = amount - sum(c for _, c in targets)
        if rest < 0:
            raise LinkFailure(INVALID_VALUE, "The payment is applied for more than its amount.")
        memo = text(record, "Memo")
        t = self.new_transaction(when, text(record, "RefNumber"), customer.GetName())
        try:
            t.SetTxnType("P")
            self.split(t, deposit, amount, memo, PAYMENT)

            def pay(lot, c):
                if lot is None or not guid_of(lot):
                    # The session holds an invoice posted without its lot: it did not read the
                    # book whole (or a write of the invoice was cut off). Nothing is written;
                    # the next session reads the book again.
                    raise unavailable(write_failure(book.uri, [(0, "")], True))
                lot.add_split(self.split(t, receivable, -c, memo, PAYMENT))

            for inv, c in targets:
                pay(inv.GetPostedLot(), c)
            # (The customer's open invoices are looked through only for money left to apply.)
            for inv in self.invoices.open_for(customer) if rest > 0 else ():
                if rest == 0:
                    break
                c = min(rest, cents_from(inv.GetPostedLot().get_balance()))
                pay(inv.GetPostedLot(), c)
                rest -= c
            credit = None
            if rest > 0:
                credit = GncLot(book.book)
                customer.AttachToLot(credit)
                pay(credit, rest)
            self.marked(t, "payment", memo)
            t.CommitEdit()
        except Exception:
            t.RollbackEdit()
            raise
        return self.sent("payment", t, memo, "P", [(credit, guid_of(customer))] if credit is not None else [])

    def payment(self, ref_id):
        return self.book.transaction(ref_id, lambda t: t.GetTxnType() == "P", "payment")

    def get_payment(self, ref_id):
        t = self.payment(ref_id)
        amount = 0
        memo = ""
        applied = []
        for s in t.GetSplitList():
            if s.GetAccount().GetType() != C.ACCT_TYPE_RECEIVABLE:
                amount += cents_from(s.GetValue())
                memo = memo or s.GetMemo() or ""
                continue
            lot = s.GetLot()
            invoice = C.gncInvoiceGetInvoiceFromLot(getattr(lot, "instance", lot)) if lot is not None else None
            if invoice is not None:
                applied.append({"RefId": Invoice(instance=invoice).GetID(), "Amount": -cents_from(s.GetValue())})
        return {"CustomerName": t.GetDescription() or "", "TransactionDate": iso(t.GetDate()),
                "Amount": amount, "RefNumber": t.GetNum() or "", "ApplyTo": 0, "Memo": memo, "AppliedTo": applied}

    # -- finding by the office's key, and removal --

    def find(self, kind, key):
        book = self.book
        if book.reader is None:
            # An XML book is written whole after each request: nothing in it is cut off.
            description = (JOURNAL + " " + key).strip()
            if kind == "journal":
                def matches(t):
                    return is_journal(t) and (t.GetDescription() or "") == description
            elif kind == "payment":
                def matches(t):
                    return t.GetTxnType() == "P" and any((s.GetMemo() or "") == key for s in t.GetSplitList())
            else:
                def matches(t):
                    return is_check(t) and any(s.GetAction() == CHECK and (s.GetMemo() or "") == key
                                               for s in t.GetSplitList())
            # (Or by the office's value alone: the bookkeeper may have taken out the line that
            # carries the key's words, a check's bank line.)
            def marked(t):
                mark = read_mark(engine().text_slot(t, RECORD_MARK))
                return mark is not None and mark[0] == kind and mark[2] == key

            found = [t for t in (Transaction(instance=instance) for instance in book.query("Trans"))
                     if matches(t) or marked(t)]
            return self.xml_office_found(kind, key, found)
        # The office's records of the key (records.py); the key's words only narrow the look for
        # records sent before the office kept them.
        sql, params = FINDERS[kind]
        legacy = [r[0] for r in book.reader.rows(sql, params(key))]
        whole, taken = book.repairs.office_found(kind, key, legacy)
        if taken:
            # GnuCash's memory still holds what was taken out (balanced by it with an Imbalance
            # split): the session ends, and the next request reads the book again.
            book.drop()
        return whole

    @staticmethod
    def xml_office_found(kind, key, found):
        """Among the transactions of an XML book that carry the key's words, the office's: those
        whose own value names their own GUID and carries the kind and key. Where none does, one
        sent before the office marked its records so counts, when it carries the office's value
        of that kind and key (never by the words alone, and no copy of one: its own value names
        another); two are refused with a word, never taken out."""
        own, older = [], []
        for t in found:
            named = engine().text_slot(t, OWN_MARK)
            mark = read_mark(engine().text_slot(t, RECORD_MARK))
            if mark is None or mark[0] != kind or mark[2] != key:
                continue
            if named == guid_of(t):
                own.append(t)
            elif named is None:
                older.append(t)
        chosen = own or older
        if len(chosen) > 1:
            raise LinkFailure(REFUSED, key_doubled(len(chosen), kind, key))
        return [guid for _, guid in sorted((t.GetDateEntered(), guid_of(t)) for t in chosen)]

    def delete(self, kind, ref_id):
        """Takes the record out. The invoices a payment was applied to may then have room for what
        an update divided off them, which is applied to them again (applications.py)."""
        book = self.book
        t = {"journal": lambda: book.transaction(ref_id, is_journal, "journal entry"),
             "check": lambda: book.transaction(ref_id, is_check, "check"),
             "payment": lambda: self.payment(ref_id)}[kind]()
        applications = self.invoices.applications
        paid = [guid_of(inv) for inv in applications.invoices_of(t)] if kind == "payment" else []
        self.destroy(t)
        book.saved()
        if not paid:
            return
        if book.session is None:
            # (Taken out of the book's tables directly: the opening's tidy applies them again.)
            book.open()
        elif applications.reapply_all([book.book.InvoiceLookup(to_guid(g)) for g in paid]):
            book.saved()

    def destroy(self, t):
        """Takes a journal entry, check or payment out; the credit lot of a payment goes with it
        when nothing else is left in it. One that the book's tables hold in part (a removal or an
        add cut off in the middle), which GnuCash balanced in its memory when it read it, is
        taken out of the tables directly: GnuCash would write its balancing split and Imbalance
        account first. The session then ends with the request."""
        book = self.book
        gone = guid_of(t)
        if book.reader is not None:
            held = book.repairs.stored([gone]).get(gone)
            splits = held["splits"] if held is not None else []
            if held is not None and ({sp["guid"] for sp in splits} != {guid_of(sp) for sp in t.GetSplitList()}
                                     or any(sp["value"] is None for sp in splits)
                                     or sum(sp["value"] for sp in splits) != 0):
                book.repairs.take_out([gone], book.repairs.stored_lots([gone]))
                book.records.taken_out(gone)
                sys.stderr.write("Quillory bridge: the transaction %s, held in part by the book's tables, was taken out "
                                 "of them\n" % gone)
                book.drop()
                return
        lots = {guid_of(lot_of(sp)): lot_of(sp) for sp in t.GetSplitList() if lot_of(sp) is not None}
        t.BeginEdit()
        t.Destroy()
        t.CommitEdit()
        book.readback.gone("transactions", [gone])
        book.records.taken_out(gone)
        for g, lot in sorted(lots.items()):
            lot = as_lot(lot)
            if lot.count_splits() == 0 and not lot_invoice(lot):
                book.repairs.destroy_empty_lot(lot)
