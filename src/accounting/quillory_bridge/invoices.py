"""Invoices and credit memos: a posted customer invoice or credit note; its GnuCash ID is the
RefId. RefNumber and "To be printed" are lines of its Notes; PONumber is its Billing ID; each
line an entry whose income account is the ItemName, whose Action holds the class, taxable when
the tax code is not empty (with the tax table of that name, if the book has one). Posted to the
book's accounts-receivable account.

A request that names an invoice by its ID acts only on the office's invoice of that ID: a
customer's, of the kind asked for, that the office's own table holds (records.py; for one sent
before the office kept its records, whose notes carry the office's key), and for an update of the
key and customer the office fetched it with. A bookkeeper may type another invoice with the same
number in GnuCash, or duplicate the office's; it is never fetched, changed or taken out."""

from datetime import datetime, timedelta
from decimal import Decimal

from .applications import Applications
from .failures import LinkFailure, INVALID_REFERENCE, NOT_FOUND, REFUSED
from .gnc import C, Entry, GncLot, Invoice, as_lot, destroy_read_only, engine, full_name, guid_of, lot_invoice, lot_of, \
    open_lots, settle, to_guid, Transaction, Customer
from .marks import NOTE_PRINT, NOTE_REF, OWN_MARK, note_lines, office_key
from .values import cents, cents_from, day, decimal_from, decimal_of, iso, lines, moment, numeric, plain, text


class Invoices:
    def __init__(self, book):
        self.book = book
        self.applications = Applications(book)

    # -- finding the office's invoice --

    def invoice(self, ref_id, credit, record=None):
        """The office's invoice or credit memo of this ID (see above)."""
        kind = "credit memo" if credit else "invoice"
        found = []
        if isinstance(ref_id, str) and ref_id:
            # GnuCash's own lookup by ID passes over credit notes. (A vendor's bill may carry the
            # same ID as a customer's invoice.)
            for inv in self.office_invoices(self.invoices_by_id(ref_id)):
                key = office_key(inv.GetNotes())
                if ((bool(inv.GetIsCreditNote()) == credit or self.kind_lost(inv))
                        and (record is None or (key == text(record, "RefNumber")
                                                and inv.GetOwner().GetName() == text(record, "CustomerName")))):
                    found.append(inv)
        if not found:
            raise LinkFailure(NOT_FOUND, "The %s %s was not found." % (kind, ref_id))
        return self.one_of(found, "%ss numbered %s" % (kind, ref_id))

    @staticmethod
    def one_of(found, what):
        """The one invoice found; two that are both the office's are refused with a word."""
        if len({guid_of(inv) for inv in found}) > 1:
            raise LinkFailure(REFUSED, "The accounting book holds %d %s that carry the office's reference: "
                                       "Quillory cannot tell which one is the office's. Check them in GnuCash."
                              % (len({guid_of(inv) for inv in found}), what))
        return found[0]

    def office_invoices(self, invoices):
        """The office's among customers' invoices: in a SQL book those of the office's own table
        (records.py), never a copy GnuCash made of one (its Duplicate copies the notes with the
        office's key). Where the table holds none of them, those sent before the office kept its
        records count: each carries the office's key in its notes."""
        invoices = [inv for inv in invoices if inv.GetOwnerType() == C.GNC_OWNER_CUSTOMER]
        records = self.book.records
        # The office's invoices carry their own GUID (marks.py); a copy carries another's, and one
        # sent before they carried it, none.
        named = {guid_of(inv): engine().text_slot(inv, OWN_MARK) for inv in invoices}
        if not records.kept:
            # An XML book.
            own = [inv for inv in invoices if named[guid_of(inv)] == guid_of(inv)]
            return own or [inv for inv in invoices if named[guid_of(inv)] is None and office_key(inv.GetNotes()) is not None]
        if invoices:
            mine = records.by_guid([guid_of(inv) for inv in invoices])
            known = [inv for inv in invoices if guid_of(inv) in mine]
            if known:
                return known
            # (A record of the key in the table whose invoice is still in the book makes any
            # other invoice of that key a copy.)
            keys = {office_key(inv.GetNotes()) for inv in invoices} - {None}
            if any(self.held(r.guid) for key in keys for r in records.of_key(["invoice", "creditmemo"], key)):
                return []
        return [inv for inv in invoices if office_key(inv.GetNotes()) is not None
                and named[guid_of(inv)] in (None, guid_of(inv))]

    def held(self, guid):
        return self.book.book.InvoiceLookup(to_guid(guid)) is not None

    def kind_lost(self, inv):
        """Whether the book holds no kind for the invoice: a removal cut off in the middle can
        take a credit memo's kind away and leave the rest, which then reads as an invoice. Such
        a record is the one its number names, of either kind."""
        if self.book.reader is None:
            return False
        return not self.book.reader.rows("SELECT name FROM slots WHERE obj_guid = ? AND name = 'credit-note'",
                                         (guid_of(inv),))

    def invoices_where(self, sql, params=()):
        """The session's invoices whose GUIDs the statement reads from the book's tables, looked
        up by GUID; for an XML book, which has no tables, every invoice of the session. The
        statement only narrows what is looked at (the caller tests each invoice as GnuCash holds
        it), so that a request reads a few invoices, not every invoice of a book of many years."""
        book = self.book
        if book.reader is None:
            return [Invoice(instance=instance) for instance in book.query("gncInvoice")]
        found = []
        for row in book.reader.rows(sql, params):
            inv = book.book.InvoiceLookup(to_guid(row[0]))
            if inv is not None:
                found.append(inv)
        return found

    def known_invoice_ids(self):
        """The book's invoice IDs, each with the GUIDs of its invoices (GUIDs are known only in a
        book with tables), read once a session."""
        book = self.book
        if book.invoice_ids is None:
            book.invoice_ids = {}
            if book.reader is not None:
                for number, g in book.reader.rows("SELECT id, guid FROM invoices"):
                    book.invoice_ids.setdefault(number, []).append(g)
            else:
                for instance in book.query("gncInvoice"):
                    book.invoice_ids.setdefault(Invoice(instance=instance).GetID(), [])
        return book.invoice_ids

    def invoices_by_id(self, ref_id):
        """The session's invoices whose GnuCash ID is ref_id: in a book with tables, those of the
        IDs read once a session (with the invoices the session made since), looked up by GUID;
        the tables are read again only for an ID that none of them has. (invoices.id has no
        index: a read by ID goes through every invoice of the book.) An XML book's every
        invoice is looked at."""
        book = self.book
        if book.reader is None:
            return [inv for inv in self.invoices_where("") if inv.GetID() == ref_id]
        ids = self.known_invoice_ids()
        if not ids.get(ref_id):
            ids[ref_id] = sorted(r[0] for r in book.reader.rows("SELECT guid FROM invoices WHERE id = ?", (ref_id,)))
        invoices = (book.book.InvoiceLookup(to_guid(g)) for g in ids[ref_id])
        return [inv for inv in invoices if inv is not None and inv.GetID() == ref_id]

    def next_invoice_id(self, customer):
        """GnuCash's next invoice number, passing over any that an invoice already has: the
        book's counter is a change of its own, and one that the book's database refused (while
        the invoice it numbered was kept) would hand out the same number again. The numbers in
        the book are read once a session (no other program writes while the bridge holds the
        book's lock), so that an add costs the same in a book of many years."""
        ids = self.known_invoice_ids()
        number = self.book.book.InvoiceNextID(customer)
        while number in ids:
            number = self.book.book.InvoiceNextID(customer)
        # (Its GUID is read from the tables when the number is first looked up.)
        ids[number] = []
        return number

    # -- adding and changing --

    def invoice_lines(self, record):
        """Checks every line before anything is written; returns what the entries need."""
        out = []
        for line in lines(record, "Items"):
            quantity = decimal_of(text(line, "Quantity") or "1", "Quantity")
            rate_text = text(line, "Rate")
            price = decimal_of(rate_text, "Rate") if rate_text else Decimal(cents(line, "ItemRate")) / 100
            account = self.book.account(text(line, "ItemName"))
            tax = text(line, "ItemTaxCodeName")
            out.append((line, quantity, price, account, tax))
        return out

    @staticmethod
    def fill_header(inv, record):
        notes = [NOTE_REF + text(record, "RefNumber")]
        if record.get("IsToBePrinted"):
            notes.append(NOTE_PRINT)
        inv.SetNotes("\n".join(notes))
        inv.SetBillingID(text(record, "PONumber"))

    def fill_entries(self, inv, prepared, opened):
        credit = bool(inv.GetIsCreditNote())
        # Entries are kept in the order of their dates and then of their entry times: one
        # second apart keeps the lines in the order sent.
        entered = datetime.now().replace(microsecond=0)
        for j, (line, quantity, price, account, tax) in enumerate(prepared):
            # Each entry goes to the book in one write, already on its invoice: a bridge killed
            # in between leaves no entry that belongs to no invoice.
            e = Entry(instance=C.gncEntryCreate(self.book.book.get_instance()))
            e.BeginEdit()
            e.SetDate(opened)
            e.SetDateEntered(entered + timedelta(seconds=j))
            inv.AddEntry(e)
            e.SetDescription(text(line, "ItemDescription"))
            e.SetAction(text(line, "ItemClassName"))
            # The quantity is the one the document shows: a credit note's entries keep it negated
            # (GnuCash's own SetDocQuantity), so that its posting lowers what the customer owes.
            e.SetQuantity(numeric(-quantity if credit else quantity))
            e.SetInvPrice(numeric(price))
            e.SetInvAccount(account)
            e.SetInvTaxable(bool(tax))
            e.SetInvTaxIncluded(False)
            if tax:
                table = self.book.tax_table(tax)
                if table is not None:
                    e.SetInvTaxTable(table)
            e.CommitEdit()

    def post(self, inv, record, posted):
        due = day(record, "DueDate") if text(record, "DueDate") else posted
        inv.PostToAccount(self.book.receivable(), moment(posted), moment(due), "", True, False)

    def add(self, record, credit):
        book = self.book
        customer = book.customer(text(record, "CustomerName"))
        posted = day(record, "TransactionDate")
        if text(record, "DueDate"):
            day(record, "DueDate")
        prepared = self.invoice_lines(record)
        book.receivable()
        # The invoice's first write already carries its kind and the office's key, so that
        # whatever a bridge killed part way leaves is found by the key and taken out.
        number = self.next_invoice_id(customer)
        inv = Invoice(instance=C.gncInvoiceCreate(book.book.get_instance()))
        try:
            book.records.sent(guid_of(inv), "creditmemo" if credit else "invoice", text(record, "RefNumber"))
        except BaseException:
            inv.BeginEdit()
            inv.Destroy()
            raise
        inv.BeginEdit()
        try:
            # (The invoice carries its own GUID, which no copy of it does, wherever GnuCash copies
            # the book.)
            engine().set_text_slot(inv, OWN_MARK, guid_of(inv))
            inv.SetID(number)
            inv.SetCurrency(customer.GetCurrency())
            inv.SetOwner(customer)
            inv.SetDateOpened(posted)
            inv.SetIsCreditNote(credit)
            self.fill_header(inv, record)
        finally:
            inv.CommitEdit()
        self.known_invoice_ids()[number].append(guid_of(inv))
        try:
            self.fill_entries(inv, prepared, posted)
            self.post(inv, record, posted)
        except Exception:
            self.destroy(inv)
            raise
        book.saved()
        book.readback.invoice(inv)
        book.repairs.invoice_kept_or_taken_out(inv)
        self.whole(inv)
        return inv.GetID()

    def whole(self, inv):
        """The office's invoice and its posting, confirmed before the request is
        answered "ok" (records.py)."""
        records = self.book.records
        records.whole(guid_of(inv))
        if inv.IsPosted():
            records.whole(guid_of(inv.GetPostedTxn()), "posting", guid_of(inv))

    def update(self, ref_id, record):
        """The invoice with its new lines, posted again. GnuCash's unposting leaves the payments
        applied to the invoice in its old lot, as the customer's credit, and the new posting has
        a lot of its own: they are applied to it again, each for the amount it paid before (see
        applications.py)."""
        book = self.book
        inv = self.invoice(ref_id, False, record)
        posted = day(record, "TransactionDate")
        if text(record, "DueDate"):
            day(record, "DueDate")
        prepared = self.invoice_lines(record)
        customer = book.customer(text(record, "CustomerName"))
        before = InvoiceState(inv)
        was = invoice_parts(inv)
        self.drop_stray_postings(inv)
        applications = self.applications
        applied = applications.note_applied(inv)
        if inv.IsPosted() and not self.unpost(inv):
            raise LinkFailure(REFUSED, "The invoice %s could not be changed (it has payments)." % ref_id)
        try:
            self.remove_entries(inv)
            inv.SetOwner(customer)
            inv.SetDateOpened(posted)
            self.fill_header(inv, record)
            self.fill_entries(inv, prepared, posted)
            self.post(inv, record, posted)
        except Exception:
            # A SQL book kept every step: the invoice is put back as it was, its payments with it.
            before.restore(self, inv)
            if inv.IsPosted():
                applications.apply_again(inv, applied)
            raise
        applications.apply_again(inv, applied)
        book.saved()
        now = invoice_parts(inv)
        for table, guids in was.items():
            self.gone_parts(table, set(guids) - set(now[table]))
        book.readback.invoice(inv)
        self.whole(inv)
        return inv.GetID()

    def unpost(self, inv):
        """GnuCash's unposting. A posting whose lot was never written (a write cut off in the
        middle) is one that GnuCash cannot unpost: it gets an empty lot first, which the
        unposting then takes out with the posting."""
        if not guid_of(inv.GetPostedLot()):
            lot = GncLot(self.book.book)
            lot.set_account(inv.GetPostedAcc() or self.book.receivable())
            inv.SetPostedLot(lot)
        return inv.Unpost(True)

    @staticmethod
    def remove_entries(inv):
        for e in list(inv.GetEntries()):
            settle(e)
            inv.RemoveEntry(e)
            e.BeginEdit()
            e.Destroy()

    def delete(self, ref_id, credit):
        inv = self.invoice(ref_id, credit)
        g = guid_of(inv)
        self.destroy(inv)
        self.book.saved()
        self.book.records.taken_out(g)

    def destroy(self, inv):
        parts = invoice_parts(inv)
        self.drop_stray_postings(inv)
        if inv.IsPosted() and not self.unpost(inv):
            raise LinkFailure(REFUSED, "The invoice %s could not be removed (it has payments)." % inv.GetID())
        self.remove_entries(inv)
        inv.BeginEdit()
        inv.Destroy()
        for table, guids in parts.items():
            self.gone_parts(table, guids)

    def gone_parts(self, table, guids):
        """An invoice's rows that its removal or new posting took out. Its lot goes only when
        nothing is left in it: a payment applied to it keeps it, as the customer's."""
        book = self.book
        if table != "lots":
            book.readback.gone(table, guids)
            return
        for g in guids:
            lot = GncLot.lookup(to_guid(g), book.book)
            if lot is None:
                book.readback.gone("lots", [g])
            else:
                book.repairs.destroy_empty_lot(lot)

    # -- what a stopped run left of the office's invoice --

    def finish_unposting(self, inv):
        """Unposting takes the posting out before it clears the invoice's posted mark, each in a
        write of its own: one cut off between them leaves an invoice that is not posted but still
        names its lot. GnuCash would post such an invoice into a new lot without linking the two,
        and taking the old lot out under it would leave the invoice naming a lot that is gone. So
        GnuCash's unposting is let finish: it is handed a stand-in for the missing posting (a new
        transaction that the unposting destroys before it is ever written), and takes the lot
        away from the invoice, out of the book when nothing is left in it."""
        lot = inv.GetPostedLot()
        if inv.IsPosted() or not guid_of(lot):
            return
        lot = as_lot(lot)
        g = guid_of(lot)
        settle(lot)
        settle(inv)
        # (Held open for editing meanwhile: an empty transaction would go at its first commit.)
        stand_in = Transaction(self.book.book)
        stand_in.BeginEdit()
        inv.SetPostedTxn(stand_in)
        inv.Unpost(True)
        stand_in.CommitEdit()
        self.gone_parts("lots", [g])

    def drop_stray_postings(self, inv):
        """Posting writes the transaction on the receivable account first and marks the invoice
        posted after it, each in its own write: a run stopped between the two leaves an invoice
        that is not posted beside a posting that still counts on the customer's account (GnuCash
        then shows it as a payment). Such postings are taken out before the office's invoice is
        removed or posted again. A posting is told by what GnuCash marks on it: its link to this
        invoice, or, without a link, its "generated from an invoice" read-only mark with the
        invoice's number and a split in a lot of this invoice. Nothing else is ever taken out: a
        payment that the office applied in GnuCash to that lot, even under the invoice's number,
        stays. The invoice's lots go with the posting when empty, as GnuCash's own unposting
        does; one that still holds a payment is handed to the customer, where the payment counts
        as the customer's credit. A posted invoice has no stray posting, so only a record left
        half made is looked through."""
        if inv.IsPosted():
            return
        book = self.book
        self.finish_unposting(inv)
        number = inv.GetID() or ""
        mine = int(inv.instance)
        receivable = book.receivable().GetGUID().to_string()

        def my_lot(lot):
            return as_lot(lot) if lot is not None and lot_invoice(lot) == mine else None

        def in_my_lot(s):
            return s.GetAccount().GetGUID().to_string() == receivable and my_lot(s.GetLot()) is not None

        lots = {}
        if book.reader is None:
            near = None
            candidates = [Transaction(instance=instance) for instance in book.query("Trans")]
        else:
            # Only what the tests below can take is looked at: what the book's tables link to this
            # invoice (postings and lots), and the transactions under its number.
            near = [r[0] for r in book.reader.rows(
                "SELECT p.obj_guid FROM slots p JOIN slots c ON c.obj_guid = p.guid_val WHERE p.name = 'gncInvoice' "
                "AND p.slot_type = 9 AND c.name = 'gncInvoice/invoice-guid' AND c.guid_val = ? "
                "UNION SELECT guid FROM transactions WHERE num = ?", (guid_of(inv), number))]
            candidates = [t for t in (to_guid(g).TransLookup(book.book) for g in sorted(near)) if t is not None]
        for t in candidates:
            # (The type GnuCash gives a transaction is worked out from the invoice's posted mark,
            # which such a posting lacks: it reads as a payment, so it tells nothing here.)
            linked = C.gncInvoiceGetInvoiceFromTxn(t.get_instance())
            if linked is not None:
                stray = int(linked) == mine
            else:
                stray = (bool(t.GetReadOnly()) and (t.GetNum() or "") == number
                         and any(in_my_lot(s) for s in t.GetSplitList()))
            if not stray:
                continue
            # The lots of its splits leave their account with their last split (in the session's
            # memory only): they are taken out below.
            lots.update((guid_of(lot_of(sp)), lot_of(sp)) for sp in t.GetSplitList() if lot_of(sp) is not None)
            gone = guid_of(t)
            destroy_read_only(t)
            book.readback.gone("transactions", [gone])
        # An invoice that is not posted has no lot of its own: what a stopped posting left (a
        # lot whose posting is gone or was never written) goes, or goes to the customer.
        if near is None:
            held = book.receivable().GetLotList()
        else:
            held = [lot for lot in (GncLot.lookup(to_guid(g), book.book) for g in sorted(near)) if lot is not None
                    and lot.get_account() is not None and lot.get_account().GetGUID().to_string() == receivable]
        lots.update((guid_of(lot), lot) for lot in held if my_lot(lot) is not None)
        for g, lot in sorted(lots.items()):
            lot = as_lot(lot)
            if lot.count_splits() == 0:
                book.repairs.destroy_empty_lot(lot)
            elif my_lot(lot) is not None:
                C.gncInvoiceDetachFromLot(lot.get_instance())
                inv.GetOwner().AttachToLot(lot)
                book.readback.lot(lot, owner=inv.GetOwner().GetGUID().to_string())

    # -- reading --

    def standing(self, ref_id, credit):
        """Whether the invoice or credit memo is posted, its total as the document shows it (a
        credit memo's credit is positive) and the amount its posting put on the customer's
        account (a credit memo's below 0), in cents. A record that a stopped run left half made
        is not posted, or its posting does not match its lines. One whose posting was cut off
        in the middle may hold its posting without the lot that was to carry it: it counts as
        not posted, so that the run takes it out and sends it again."""
        inv = self.invoice(ref_id, credit)
        posted = self.posted_whole(inv)
        amount = 0
        if posted:
            account = inv.GetPostedAcc().GetGUID().to_string()
            for s in inv.GetPostedTxn().GetSplitList():
                if s.GetAccount().GetGUID().to_string() == account:
                    amount += cents_from(s.GetValue())
        return {"Posted": posted, "Total": cents_from(inv.GetTotal()), "PostedAmount": amount}

    @staticmethod
    def posted_whole(inv):
        """Whether the invoice is posted with its lot: a lot that names the invoice back and holds
        its posting's split on the receivable account."""
        if not inv.IsPosted():
            return False
        lot = inv.GetPostedLot()
        if not guid_of(lot) or lot_invoice(lot) != int(inv.instance):
            return False
        account = inv.GetPostedAcc().GetGUID().to_string()
        return any(s.GetAccount().GetGUID().to_string() == account and guid_of(lot_of(s)) == guid_of(lot)
                   for s in inv.GetPostedTxn().GetSplitList())

    def get(self, ref_id, credit):
        inv = self.invoice(ref_id, credit)
        notes = note_lines(inv.GetNotes() or "")
        items = []
        credit = bool(inv.GetIsCreditNote())
        for e in inv.GetEntries():
            price = decimal_from(e.GetInvPrice())
            quantity = decimal_from(e.GetQuantity())
            account = e.GetInvAccount()
            taxable = bool(e.GetInvTaxable())
            table = e.GetInvTaxTable() if taxable else None
            items.append({
                "ItemName": full_name(account) if account else "",
                "ItemDescription": e.GetDescription() or "",
                "ItemRate": cents_from(e.GetInvPrice()),
                "ItemClassName": e.GetAction() or "",
                "ItemTaxCodeName": (table.GetName() if table else "TAX") if taxable else "",
                "Quantity": plain(-quantity if credit else quantity),
                "Rate": plain(price) if price * 100 != (price * 100).to_integral_value() else "",
            })
        return {
            "RefNumber": office_key(inv.GetNotes()) or "",
            "CustomerName": inv.GetOwner().GetName(),
            "TransactionDate": iso(inv.GetDatePosted()) if inv.IsPosted() else iso(inv.GetDateOpened()),
            "DueDate": iso(inv.GetDateDue()) if inv.IsPosted() else "",
            "PONumber": inv.GetBillingID() or "",
            "IsToBePrinted": NOTE_PRINT in notes,
            "Items": items,
        }

    def find(self, key, credit):
        """The IDs of the office's invoices (or credit memos) under the key. Two sent before the
        office kept its records that both carry the key are refused with a word, never taken out."""
        found = []
        # (Only the invoices whose notes hold the key anywhere are read.)
        held = "%" + "".join("!" + c if c in "!%_" else c for c in NOTE_REF + key) + "%"
        candidates = [inv for inv in self.invoices_where("SELECT guid FROM invoices WHERE notes LIKE ? ESCAPE '!'", (held,))
                      if NOTE_REF + key in note_lines(inv.GetNotes() or "")]
        mine = self.office_invoices(candidates)
        records = self.book.records
        known = records.by_guid([guid_of(inv) for inv in mine]) if records.kept else {}
        for inv in mine:
            if bool(inv.GetIsCreditNote()) == credit:
                found.append(inv)
        if len(found) > 1 and not any(guid_of(inv) in known for inv in found):
            self.one_of(found, '%ss under the office\'s key "%s"' % ("credit memo" if credit else "invoice", key))
        return sorted(inv.GetID() for inv in found)

    # -- for payments --

    def paid(self, customer, ref_id):
        """The office's posted invoice of the customer that a payment names by its ID."""
        found = [inv for inv in self.office_invoices(self.invoices_by_id(ref_id))
                 if inv.IsPosted() and inv.GetOwner().GetName() == customer.GetName()]
        if found:
            return self.one_of(found, "invoices numbered %s" % ref_id)
        raise LinkFailure(INVALID_REFERENCE, 'The invoice %s that the payment pays is not a posted invoice of "%s" '
                                             'in the accounting book.' % (ref_id, customer.GetName()))

    def open_for(self, customer):
        """The customer's posted invoices with something open, the oldest due first (then by ID),
        each tested when the payment comes to it: a payment that the invoices it names take
        whole looks at no other. Only the open lots of the customers of that name (also those
        of their jobs) on the receivable accounts are looked at, as GnuCash's own payment finds
        them, not every invoice of a book of many years."""
        book = self.book
        name = customer.GetName()

        def is_open(inv):
            return (inv.GetOwnerType() == C.GNC_OWNER_CUSTOMER and inv.IsPosted() and not inv.GetIsCreditNote()
                    and inv.GetOwner().GetName() == name and guid_of(inv.GetPostedLot())
                    and cents_from(inv.GetPostedLot().get_balance()) > 0)

        if book.reader is not None:
            named = [book.book.CustomerLookup(to_guid(r[0]))
                     for r in book.reader.rows("SELECT guid FROM customers WHERE name = ?", (name,))]
        else:
            named = [Customer(instance=instance) for instance in book.query("gncCustomer")]
        owners = {guid_of(c): c for c in named + [customer] if c is not None and c.GetName() == name}
        found = {}
        for account in book.root.get_descendants_sorted():
            if account.GetType() != C.ACCT_TYPE_RECEIVABLE:
                continue
            for _, c in sorted(owners.items()):
                found.update(open_lots(account, c))
        for inv, _ in sorted(found.items(), key=lambda x: (x[1], x[0])):
            inv = book.book.InvoiceLookup(to_guid(guid_of(inv)))
            if inv is not None and is_open(inv):
                yield inv


def invoice_parts(inv):
    """The rows of an invoice in the book's tables, by table: the invoice, its lines, and its
    posting and lot when it is posted."""
    posted = bool(inv.IsPosted())
    parts = {"invoices": [guid_of(inv)], "entries": [guid_of(e) for e in inv.GetEntries()],
             "transactions": [guid_of(inv.GetPostedTxn())] if posted else [],
             "lots": [guid_of(inv.GetPostedLot())] if posted else []}
    return {table: [g for g in guids if g] for table, guids in parts.items()}


class InvoiceState:
    """An invoice's owner, dates, notes, posting and entries, to put it back after a failed change."""

    def __init__(self, inv):
        self.owner = inv.GetOwner()
        self.opened = inv.GetDateOpened()
        self.notes = inv.GetNotes() or ""
        self.billing = inv.GetBillingID() or ""
        self.posted = inv.IsPosted()
        if self.posted:
            self.account = inv.GetPostedAcc()
            self.date_posted = inv.GetDatePosted()
            self.date_due = inv.GetDateDue()
        self.entries = [(e.GetDate(), e.GetDateEntered(), e.GetDescription() or "", e.GetAction() or "",
                         e.GetQuantity(), e.GetInvPrice(), e.GetInvAccount(), e.GetInvTaxable(),
                         e.GetInvTaxIncluded(), e.GetInvTaxTable()) for e in inv.GetEntries()]

    def restore(self, invoices, inv):
        if inv.IsPosted():
            inv.Unpost(True)
        invoices.remove_entries(inv)
        inv.SetOwner(self.owner)
        inv.SetDateOpened(self.opened)
        inv.SetNotes(self.notes)
        inv.SetBillingID(self.billing)
        for date, entered, description, action, quantity, price, account, taxable, included, table in self.entries:
            e = Entry(invoices.book.book, None, date)
            e.SetDateEntered(entered)
            inv.AddEntry(e)
            e.SetDescription(description)
            e.SetAction(action)
            e.SetQuantity(quantity)
            e.SetInvPrice(price)
            e.SetInvAccount(account)
            e.SetInvTaxable(taxable)
            e.SetInvTaxIncluded(included)
            if table is not None:
                e.SetInvTaxTable(table)
        if self.posted:
            inv.PostToAccount(self.account, self.date_posted, self.date_due, "", True, False)
