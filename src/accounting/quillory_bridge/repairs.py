"""What cut-off writes left in the book's tables, found and taken out, or told.

GnuCash balances a transaction that it loads short of a split (a write cut off in the middle)
with a split on an "Imbalance" account that it makes in its memory, and would write both at the
next change of that transaction. So whether a journal entry, payment or check is whole is judged
by the book's tables. One that carries the office's mark (marks.py) and is not whole is taken out
of them directly, in one database transaction over the bridge's own writing connection; the
session, whose memory then no longer matches the book, ends with the request (the next request
opens the book again). Anything without the office's mark is left as it is and told: which
record, what it holds, and what to check in GnuCash."""

import ctypes
import sys
from fractions import Fraction

from .failures import LinkFailure, REFUSED, unavailable
from .gnc import C, GncLot, Transaction, as_lot, destroy_read_only, engine, fraction, guid_of, lot_of, settle, to_guid
from .marks import CONFIRMED_MARK, KIND_NAMES, LINES_MARK, LINES_PER_VALUE, ORDER_MARK, OWN_MARK, RECORD_MARK, \
    key_doubled, lines_read, office_key, read_mark
from .records import SENT, balancing, judged, sent_lines
from .tables import TablesError, Writer, chunks, marks
from .applications import Applications, undo_cut_divisions
from .messages import write_failure
from .values import cents_from, iso, money

# A record the office was told was sent, without lines it wrote last.
TOLD_TRIMMED = ("The accounting book holds the %s without some of the lines Quillory sent, taken out in GnuCash after "
                "Quillory had sent it whole. Quillory left it as it is: check it in GnuCash.")

# How many splits a notice names before it counts the rest.
SPLITS_TOLD = 6


class Repairs:
    def __init__(self, book):
        self.book = book

    @property
    def rows(self):
        return self.book.reader.rows

    # -- transactions as the book's tables hold them --

    def stored(self, guids):
        """The transactions' rows as the book's tables hold them, by GUID: number, description,
        type, the office's mark, its own GUID and confirmation as it carries them, its lines as
        sent (values: marks.py), when entered and its date, and each split (account, its name
        and type, memo, action, value, lot and whether the lot is there)."""
        found = {}
        for chunk in chunks(sorted(set(guids))):
            for (g, num, description, entered, posted, split, account, name, kind, memo, action, vn, vd, lot,
                 held, top) in self.rows(
                    "SELECT t.guid, t.num, t.description, t.enter_date, t.post_date, s.guid, s.account_guid, a.name, "
                    "a.account_type, s.memo, s.action, s.value_num, s.value_denom, s.lot_guid, l.guid, "
                    "CASE WHEN a.parent_guid IN (SELECT root_account_guid FROM books) THEN 1 ELSE 0 END FROM transactions t "
                    "LEFT JOIN splits s ON s.tx_guid = t.guid LEFT JOIN accounts a ON a.guid = s.account_guid "
                    "LEFT JOIN lots l ON l.guid = s.lot_guid WHERE t.guid IN (%s)" % marks(chunk), chunk):
                t = found.setdefault(g, blank(num, description, entered, posted))
                if split is not None:
                    t["splits"].append({"guid": split, "account": account, "name": name or "", "kind": kind,
                                        "memo": memo or "", "action": action or "",
                                        "value": Fraction(int(vn), int(vd)) if vn is not None and vd else None,
                                        "lot": lot, "lot held": held is not None, "top": str(top) == "1"})
            for g, name, value in self.rows("SELECT obj_guid, name, string_val FROM slots WHERE (name IN "
                                            "('trans-txn-type', '%s', '%s', '%s') OR name LIKE '%s%%') AND obj_guid IN (%s)"
                                            % (RECORD_MARK, OWN_MARK, CONFIRMED_MARK, LINES_MARK, marks(chunk)), chunk):
                if g in found:
                    if name == RECORD_MARK:
                        found[g]["mark"] = read_mark(value)
                    elif name == OWN_MARK:
                        found[g]["own"] = value
                    elif name == CONFIRMED_MARK:
                        found[g]["confirmed"] = value
                    elif name == "trans-txn-type":
                        found[g]["type"] = value or ""
                    else:
                        found[g]["values"][name] = value
        return found

    @staticmethod
    def balanced(t):
        splits = t["splits"]
        return bool(splits) and all(s["value"] is not None for s in splits) and sum(s["value"] for s in splits) == 0

    @staticmethod
    def office_marked(g, t):
        """Whether a transaction the office's table does not hold carries the office's values: its
        kind and key, and no GUID of another's (a copy made in GnuCash carries its original's)."""
        return t.get("mark") is not None and t.get("own") in (None, g)

    @staticmethod
    def described(t):
        """A transaction as the office finds it in GnuCash: its description, date and number, each
        split's account and amount, and how far its splits are off balance."""
        what = '"%s"' % t["description"] if t["description"] else "without description"
        head = "%s of %s, %s" % (what, t.get("posted", "")[:10] or "no date", "no. " + t["num"] if t["num"] else "no number")
        splits = sorted(t["splits"], key=lambda s: (s["name"], s["value"] if s["value"] is not None else 0))
        if not splits:
            return head + ", without any split"
        told = ["%s %s" % (s["name"] or "an account that is not there", money(s["value"]) if s["value"] is not None
                           else "(no amount)") for s in splits[:SPLITS_TOLD]]
        if len(splits) > SPLITS_TOLD:
            told.append("and %d more" % (len(splits) - SPLITS_TOLD))
        off = sum(s["value"] for s in splits if s["value"] is not None)
        return "%s, with %d split%s (%s)%s" % (head, len(splits), "" if len(splits) == 1 else "s", ", ".join(told),
                                              ", off balance by %s" % money(off) if off else "")

    def said(self, line):
        self.book.said(line)

    def left_told(self, t):
        """Tells of a transaction without the office's mark that is not whole, left as it is."""
        self.said("The accounting book holds a transaction %s. Quillory did not make it and left it as it is: check "
                  "it in GnuCash%s." % (self.described(t), ", which shows it with an Imbalance line" if t["splits"] else
                                        " (it shows no transaction without splits)"))

    # -- taking out --

    def take_out(self, transactions, lots=()):
        """Takes transactions out of the book's tables with their splits and the values of both,
        and lots that are then empty and no invoice's, in one database transaction over a
        connection of the bridge's own (all of it or nothing). The session is not told: its
        caller ends it."""
        transactions = sorted(set(g for g in transactions if g))
        lots = sorted(set(g for g in lots if g))
        if not transactions and not lots:
            return
        with Writer(self.book.uri) as writer:
            if self.book.records.kept:
                # (What is taken out is no longer a record of the office's.)
                self.book.records.forget(writer, transactions)
            for chunk in chunks(transactions):
                owners = ("SELECT guid FROM splits WHERE tx_guid IN (%s) UNION SELECT guid FROM transactions "
                          "WHERE guid IN (%s)" % (marks(chunk), marks(chunk)))
                writer.delete_values(owners, chunk + chunk)
                writer.execute("DELETE FROM splits WHERE tx_guid IN (%s)" % marks(chunk), chunk)
                writer.execute("DELETE FROM transactions WHERE guid IN (%s)" % marks(chunk), chunk)
            for chunk in chunks(lots):
                empty = ("SELECT guid FROM lots WHERE guid IN (%s) AND NOT EXISTS (SELECT 1 FROM splits s WHERE "
                         "s.lot_guid = lots.guid) AND NOT EXISTS (SELECT 1 FROM invoices i WHERE i.post_lot = lots.guid)"
                         % marks(chunk))
                writer.delete_values(empty, chunk)
                writer.execute("DELETE FROM lots WHERE guid IN (%s)" % empty, chunk)

    def stored_lots(self, transactions):
        """The lots the transactions' splits name in the book's tables."""
        found = set()
        for chunk in chunks(sorted(set(transactions))):
            found.update(r[0] for r in self.rows("SELECT DISTINCT lot_guid FROM splits WHERE lot_guid IS NOT NULL "
                                                 "AND tx_guid IN (%s)" % marks(chunk), chunk))
        return found

    def add_read_back_short(self):
        """The read-back of an add, run at once: whether it found the book's tables short of what
        the request wrote (said in the log); None when it was not run. Not run on a SQLite book whose writes were refused
        (GnuCash's own connection may hold the book still); when the tables cannot be read, the
        checks are left for the request's verify, which fails it, and the next run's find judges
        what the book kept."""
        book = self.book
        if book.reader is None or book.session is None or (book.watch.errors and book.sqlite()):
            return None
        checks = list(book.readback.checks)
        try:
            short = book.readback.short()
        except TablesError:
            book.readback.checks = checks
            return None
        if short:
            sys.stderr.write("Quillory bridge: the book did not keep the request whole: %s\n" % "; ".join(short))
        return bool(short)

    def kept_or_taken_out(self, kind, t, key, lots=()):
        """After an add of a journal entry, payment or check: when the book's tables do not hold
        what the request wrote (a write cut off in the middle), what they do hold of it is taken
        out at once, by the GUID the request made, and the request fails; the next run sends the
        record again. On a SQLite book whose writes were refused, GnuCash's own connection may
        hold the book still: the next run's find (by the key) or the opening's tidy takes it out
        then."""
        book = self.book
        if not self.add_read_back_short():
            return
        errors = list(book.watch.errors)
        g = guid_of(t)
        try:
            held = self.stored([g]).get(g)
            loose = int(self.rows("SELECT COUNT(*) FROM splits WHERE tx_guid = ?", (g,))[0][0])
            self.take_out([g], list(lots) + list(self.stored_lots([g])))
            if held is not None or loose:
                self.said('The accounting book kept only part of the %s "%s" (%s): Quillory took it out; the next run '
                          'sends it again.' % (KIND_NAMES[kind], key, self.described(held) if held is not None else
                                               "%d of its splits without the transaction" % loose))
        except TablesError as e:
            sys.stderr.write("Quillory bridge: what the book kept of %s %s could not be taken out (%s): the next run "
                             "finds it by its key\n" % (kind, key, e))
        book.drop()
        raise unavailable(write_failure(book.uri, errors))

    def invoice_kept_or_taken_out(self, inv):
        """After an add of an invoice or credit memo, its read-back: when the book's tables lost
        the invoice's own row (a write cut off at its first write; GnuCash's later writes of it
        only change a row that is not there), no run finds it by the office's key again, and its
        posting would count on the customer's account beside the invoice sent again. So what the
        tables hold of its posting, which this request made, is taken out at once, and the
        request fails as any request the book did not keep whole."""
        book = self.book
        if not self.add_read_back_short():
            return
        errors = list(book.watch.errors)
        try:
            if inv.IsPosted() and not self.rows("SELECT guid FROM invoices WHERE guid = ?", (guid_of(inv),)):
                posting = guid_of(inv.GetPostedTxn())
                held = self.stored([posting]).get(posting) if posting else None
                self.take_out([posting], [guid_of(inv.GetPostedLot())] + list(self.stored_lots([posting])))
                if held is not None:
                    self.said("The accounting book lost the invoice %s of the request (a write was cut off) but kept its "
                              "posting %s: Quillory took it out; the next run sends the invoice again."
                              % (inv.GetID(), self.described(held)))
        except TablesError as e:
            sys.stderr.write("Quillory bridge: the posting of invoice %s, whose row the book lost, could not be taken out "
                             "(%s)\n" % (inv.GetID(), e))
        book.drop()
        raise unavailable(write_failure(book.uri, errors))

    def office_found(self, kind, key, legacy):
        """The office's journal entries, payments or checks under the key, oldest first, and
        whether anything was taken out (the session then no longer matches the book).

        The office's records are those of its own table (records.py): a copy GnuCash made of one
        is never among them. One sent and never found whole is judged against what was sent
        (judge_sent). Only when the table holds none of the key that is still in the book, the
        transactions `legacy` found by the key's words count, and only those that carry the
        office's value of that kind and key, written before the office kept its records: one whose
        splits do not balance is taken out, as then; one that balances never is, and two are
        refused, never taken out."""
        records = self.book.records
        mine = records.of_key([kind], key)
        held = self.stored([r.guid for r in mine])
        found, taken = self.judge_sent([r for r in mine if r.state == SENT], held)
        found += [r.guid for r in mine if r.state != SENT and r.guid in held]
        if not found:
            known = records.by_guid(legacy)
            held = self.stored([g for g in legacy if g not in known])
            marked = {g: t for g, t in held.items() if self.office_marked(g, t) and t["mark"][0] == kind
                      and t["mark"][2] == key}
            # (GnuCash balances every transaction it writes: one that balances is never taken out.)
            halves = sorted(g for g, t in marked.items() if not self.balanced(t))
            if halves:
                self.take_out(halves, self.stored_lots(halves))
                for g in halves:
                    self.said('The accounting book held the %s "%s" only in part (%s; a write was cut off): Quillory took '
                              'it out.' % (KIND_NAMES[kind], key, self.described(marked[g])))
                taken = True
            found = [g for g in marked if g not in halves]
        else:
            held = self.stored(found)
        found = [g for _, g in sorted((held[g]["entered"], g) for g in found if g in held)]
        if len(found) > 1:
            raise LinkFailure(REFUSED, key_doubled(len(found), kind, key))
        return found, taken

    def judge_sent(self, sent, held):
        """Journal entries, payments and checks sent and never found whole (records.py), each
        held against its splits as sent, as the record carries them in the book (records.judged):
        one found as sent, or without only splits of 0.00, is the office's, whole (confirmed with
        the answer); one that holds some of its splits as sent and nothing else, without one that
        holds money, was cut off, balancing or not, and is taken out (the office was never told
        it was sent: the next run sends it again); one that someone changed before it was found
        whole (a split the office did not send, or one with another account or value) is left,
        told, and the bookkeeper's from then on; one that carries its confirmation (the office
        was told it was sent) is the bookkeeper's, whatever it holds; the rows of those that left
        nothing in the book go. Returns the GUIDs of the office's records found, and whether
        anything was taken out of what the session read."""
        records = self.book.records
        found, cut, gone = [], [], []
        # (Judged already in this request, by the opening, and confirmed with its answer: not
        # judged, nor said, again.)
        judged_now = {g for g, *_ in records.confirmed}
        for r in sent:
            if r.guid in judged_now:
                found.append(r.guid)
                continue
            t = held.get(r.guid)
            verdict = "confirmed" if t is not None and t.get("confirmed") == r.guid else judged(r, t)
            if verdict == "gone":
                gone.append(r.guid)
                continue
            if verdict == "cut":
                cut.append(r)
                continue
            records.confirmed.append((r.guid, r.kind, r.key))
            found.append(r.guid)
            if verdict == "changed":
                self.said('The accounting book holds the %s "%s" (%s), which Quillory sent and which was changed in GnuCash '
                          'before Quillory found it whole. Quillory left it as it is: check it in GnuCash.'
                          % (KIND_NAMES[r.kind], r.key, self.described(t)))
            elif verdict == "trimmed":
                self.said('The accounting book holds the %s "%s" (%s) without some of the lines Quillory sent, taken out in '
                          'GnuCash (a line Quillory wrote after them is there). Quillory left it as it is: check it in '
                          'GnuCash.' % (KIND_NAMES[r.kind], r.key, self.described(t)))
            elif verdict == "short":
                missing = len(sent_lines(r, t)) - len(t["splits"])
                self.said('The accounting book holds the %s "%s" (%s) without %d of the lines Quillory sent, each of 0.00 '
                          '(taken out in GnuCash, or a write cut off): they hold no money, so Quillory left it as it is and '
                          'takes it for the one it sent.' % (KIND_NAMES[r.kind], r.key, self.described(t), missing))
        told, cut = self.told_apart(cut, lambda r: r.guid)
        for r in told:
            records.confirmed.append((r.guid, r.kind, r.key))
            found.append(r.guid)
            self.said(TOLD_TRIMMED % ('%s "%s" (%s)' % (KIND_NAMES[r.kind], r.key, self.described(held.get(r.guid)))))
        # (Split rows left without their transaction row go with it.)
        self.take_out([r.guid for r in cut] + gone, self.stored_lots([r.guid for r in cut] + gone))
        for r in cut:
            t = held.get(r.guid)
            self.said('The accounting book held the %s "%s" only in part (%s; a write was cut off): Quillory took it '
                      'out.' % (KIND_NAMES[r.kind], r.key, self.described(t)))
        return found, bool(cut)

    def told_apart(self, cut, guid):
        """Of the records that hold only what a write cut off can have left, those the office was
        told were sent (Book.told: the program holds their identifiers), which are the
        bookkeeper's as he left them (he took out the lines a cut-off write would have left
        unwritten), and the rest, which are what a write cut off before the answer left. When
        the program cannot say, nothing is taken out and the request fails: the next run asks
        again."""
        if not cut:
            return [], []
        told = self.book.told([guid(c) for c in cut])
        if told is None:
            raise unavailable("Quillory could not read its own database to tell whether it had sent records of the "
                              "accounting book that hold only some of their lines; nothing was taken out. Try again.")
        return [c for c in cut if guid(c) in told], [c for c in cut if guid(c) not in told]

    # -- a book kept in an XML file --

    def xml_records(self):
        """The opening of a book kept in an XML file, which the session reads whole: the office's
        journal entries, payments and checks there that carry their lines as sent and no
        confirmation. The bridge writes an XML book whole, each record with its confirmation, so
        such a record was either sent into it before records carried their confirmation there,
        or came with a Save As of a SQL book whose write was cut off before the office was told
        (GnuCash balances such a remnant with a line of its own, and saves it so). Each is judged
        by its lines as sent (records.judged): what GnuCash balanced with its own line was cut
        off, and is taken out (the next run sends the record again); anything else is the office's
        as written or the bookkeeper's as he left it, and gets its confirmation, so that it stays
        so wherever the book goes. The book is saved once when anything changed."""
        book = self.book
        e = engine()
        confirm, cut = [], []
        for instance in book.query("Trans"):
            t = Transaction(instance=instance)
            g = guid_of(t)
            if e.text_slot(t, OWN_MARK) != g or e.text_slot(t, CONFIRMED_MARK) is not None:
                continue
            mark = read_mark(e.text_slot(t, RECORD_MARK))
            values = carried_lines(t)
            if mark is None or lines_read(values) is None:
                continue
            held = self.held_in_session(t, mark, values)
            verdict = judged(None, held)
            balanced_by_gnucash = any(balancing(sp, held["splits"]) for sp in held["splits"])
            if verdict == "cut" and (balanced_by_gnucash or not held["splits"]):
                cut.append((t, held))
                continue
            confirm.append(t)
            what = '%s "%s" (%s)' % (KIND_NAMES[mark[0]], mark[2], self.described(held))
            if verdict == "changed":
                self.said("The accounting book holds the %s, which Quillory sent and which was changed in GnuCash before "
                          "Quillory found it whole. Quillory left it as it is: check it in GnuCash." % what)
            elif verdict == "trimmed":
                self.said("The accounting book holds the %s without some of the lines Quillory sent, taken out in GnuCash "
                          "(a line Quillory wrote after them is there). Quillory left it as it is: check it in GnuCash."
                          % what)
            elif verdict == "cut":
                # (Some of its lines as sent, balanced without a line of GnuCash's: the bookkeeper's
                # trim of a record written whole, which a cut-off write brought in with a Save As
                # cannot be told from. What may be the bookkeeper's is left.)
                self.said("The accounting book holds the %s without some of the lines Quillory sent; it balances. "
                          "Quillory left it as it is: check it in GnuCash." % what)
            elif verdict == "short":
                self.said("The accounting book holds the %s without some of the lines Quillory sent, each of 0.00: "
                          "they hold no money, so Quillory left it as it is and takes it for the one it sent." % what)
        told, cut = self.told_apart(cut, lambda c: guid_of(c[0]))
        for t, held in told:
            confirm.append(t)
            self.said(TOLD_TRIMMED % ('%s "%s" (%s)' % (KIND_NAMES[held["mark"][0]], held["mark"][2], self.described(held))))
        if not confirm and not cut:
            return
        for t in confirm:
            t.BeginEdit()
            e.set_text_slot(t, CONFIRMED_MARK, guid_of(t))
            t.CommitEdit()
        for t, held in cut:
            lots = [lot_of(sp) for sp in t.GetSplitList() if lot_of(sp) is not None]
            t.BeginEdit()
            t.Destroy()
            t.CommitEdit()
            for lot in lots:
                self.destroy_empty_lot(lot)
            self.said('The accounting book held the %s "%s" only in part (%s; a write was cut off): Quillory took it out.'
                      % (KIND_NAMES[held["mark"][0]], held["mark"][2], self.described(held)))
        e.lib.qof_book_mark_session_dirty(ctypes.c_void_p(int(book.book.get_instance())))
        book.saved()

    @staticmethod
    def held_in_session(t, mark, values):
        """A transaction of a session that read the whole book (an XML book), as stored() gives
        one from the book's tables."""
        held = blank(t.GetNum(), t.GetDescription(), "", iso(t.GetDate()))
        held.update({"mark": mark, "own": guid_of(t), "values": values, "type": t.GetTxnType() or ""})
        for sp in t.GetSplitList():
            account = sp.GetAccount()
            parent = account.get_parent() if account is not None else None
            held["splits"].append({
                "guid": guid_of(sp), "account": guid_of(account), "name": account.GetName() if account else "",
                "kind": C.xaccAccountTypeEnumAsString(account.GetType()) if account else None,
                "memo": sp.GetMemo() or "", "action": sp.GetAction() or "", "value": fraction(sp.GetValue()),
                "lot": guid_of(lot_of(sp)), "lot held": lot_of(sp) is not None,
                "top": parent is not None and parent.is_root()})
        return held

    # -- the opening's tidy --

    def tidy(self):
        """Takes out what writes cut off in the middle left of the office's records, and tells of
        what they left of others: transactions that are not whole, postings that count beside
        their invoice's own or for an invoice that is not there, split rows whose transaction was
        never written and lines of an invoice that was never written (GnuCash does not show
        those two, and they belong to no record), values doubled on an object, and lots of the
        receivable account that hold nothing; and applies to the office's invoices again what the
        office applied to them and an update divided off (applications.py). Read once, when the
        bridge opens the book. Each thing taken out or left is said (the answer's notice and the
        program's log). Returns True when it took out what the session had read (the book is then
        opened again)."""
        if undo_cut_divisions(self.book) or self.half_records():
            return True
        self.stray_postings()
        self.rows_of_nothing()
        self.doubled_values()
        self.empty_lots()
        # (What the office applied to an invoice and an update divided off it, applied again where
        # the invoice has room, and what a stopped bridge left of that finished.)
        Applications(self.book).reapply_all()
        self.book.readback.verify()
        return False

    def half_records(self):
        """Transactions that are not whole in the book's tables. A transaction row without any
        split (GnuCash never shows one, and destroys a transaction that loses its last split: only
        a cut-off write leaves one) holds no money and is taken out. The office's records sent and
        never found whole are judged against what was sent (judge_sent). A transaction whose
        splits do not balance is left and told, but one sent before the office kept its records
        that carries the office's value (a write cut off then) is taken out. Returns whether
        anything was taken out (the book is then opened again)."""
        rows = self.rows
        records = self.book.records
        bare = [r[0] for r in rows("SELECT t.guid FROM transactions t WHERE NOT EXISTS "
                                   "(SELECT 1 FROM splits s WHERE s.tx_guid = t.guid)")]
        # (Held to the cent first; each one found is then summed exactly.)
        uneven = [r[0] for r in rows("SELECT tx_guid FROM splits GROUP BY tx_guid "
                                     "HAVING ABS(SUM(value_num * 1.0 / value_denom)) > 0.000001")]
        sent = records.unconfirmed() if records.kept else []
        held = self.stored(bare + uneven + [r.guid for r in sent])
        taken = False
        if bare:
            self.take_out(bare)
            for g in sorted(bare):
                self.said("The accounting book held a transaction row without any split, which GnuCash does not show and "
                          "which holds no money (%s): Quillory took it out." % self.described(held[g]))
            taken = True
        # (Those judged against what was sent are told there, and are not told again below.)
        judged_now = {r.guid for r in sent}
        office = records.by_guid(uneven) if records.kept else {}
        _, cut = self.judge_sent([r for r in sent if r.guid not in bare], held)
        taken = taken or cut
        legacy = []
        for g in sorted(set(uneven) - set(bare) - judged_now):
            t = held.get(g)
            if t is None or g in office and office[g].state == SENT:
                continue
            if g in office:
                self.said('The accounting book holds the %s "%s" (%s), which Quillory sent whole and which was changed '
                          'since. Quillory left it as it is: check it in GnuCash, which shows it with an Imbalance line.'
                          % (KIND_NAMES.get(office[g].kind, office[g].kind), office[g].key, self.described(t)))
            elif self.office_marked(g, t):
                legacy.append(g)
            else:
                self.left_told(t)
        if legacy:
            self.take_out(legacy, self.stored_lots(legacy))
            for g in legacy:
                t = held[g]
                self.said("The accounting book held the %s \"%s\" only in part (%s; a write was cut off): Quillory took it "
                          "out." % (KIND_NAMES[t["mark"][0]], t["mark"][2], self.described(t)))
            taken = True
        return taken

    def stray_postings(self):
        """A posting is linked to its invoice. One that the office's invoice does not hold (an
        unposting whose removal of the posting was lost, and the invoice posted again after)
        counts on the receivable account beside the invoice's own: it is taken out when the
        office's records hold it as a posting the office made of that invoice. One the office did
        not make (GnuCash's reversal of a posting copies its link), one whose invoice is not the
        office's, or is not there at all, is told and left. (Each posting's
        invoice is looked up by its key, once: a test against every invoice for each posting
        would grow with the square of the book.)"""
        book = self.book
        found = self.rows(
            "SELECT p.obj_guid, c.guid_val FROM slots p JOIN slots c ON c.obj_guid = p.guid_val "
            "WHERE p.name = 'gncInvoice' AND p.slot_type = 9 AND c.name = 'gncInvoice/invoice-guid' "
            "AND c.guid_val IS NOT NULL AND EXISTS (SELECT 1 FROM transactions t WHERE t.guid = p.obj_guid) "
            "AND NOT EXISTS (SELECT 1 FROM invoices v WHERE v.guid = c.guid_val "
            "AND (v.post_txn IS NULL OR v.post_txn = p.obj_guid))")
        notes_of = {}
        for chunk in chunks(sorted({linked for _, linked in found})):
            notes_of.update(self.rows("SELECT guid, notes FROM invoices WHERE guid IN (%s)" % marks(chunk), chunk))
        records = book.records
        made = records.by_guid([g for g, _ in found]) if records.kept and found else {}
        for g, linked in sorted(set(found)):
            invoice = linked in notes_of
            notes = notes_of.get(linked)
            # (Unposting takes the read-only mark away before it takes the posting out: a posting
            # whose removal was cut off may have lost the mark, but keeps its link.)
            t = to_guid(g).TransLookup(book.book)
            if t is None:
                continue
            posted = sum(cents_from(sp.GetValue()) for sp in t.GetSplitList() if cents_from(sp.GetValue()) > 0)
            what = "invoice %s of %s, %s" % (t.GetNum() or "", t.GetDescription() or "", money(Fraction(posted, 100)))
            if not invoice:
                self.said("The accounting book holds a posting of %s for an invoice that is not there: it counts on the "
                          "customer's account. Quillory did not make it and left it as it is: check it in GnuCash." % what)
                continue
            if office_key(notes) is None:
                self.said("The accounting book holds a posting of %s beside the invoice's own posting, of an invoice "
                          "Quillory did not send: it counts on the customer's account twice. Quillory left it as it is: "
                          "check it in GnuCash." % what)
                continue
            if g not in made or made[g].kind != "posting" or made[g].key != linked:
                self.said("The accounting book holds a posting of %s beside the invoice's own posting, which Quillory did "
                          "not make (a reversal or a copy made in GnuCash): it counts on the customer's account. Quillory "
                          "left it as it is: check it in GnuCash." % what)
                continue
            emptied = [lot_of(sp) for sp in t.GetSplitList() if lot_of(sp) is not None]
            destroy_read_only(t)
            records.taken_out(g)
            book.readback.gone("transactions", [g])
            for lot in emptied:
                self.destroy_empty_lot(lot)
            self.said("The accounting book held a posting of %s, which counted beside the invoice's own posting (a write "
                      "was cut off): Quillory took it out." % what)

    def rows_of_nothing(self):
        """Split rows whose transaction was never written and lines of an invoice that was never
        written: GnuCash never loads them, so no one sees them or can take them out in GnuCash,
        and they belong to no record. They are taken out of its tables directly, with their own
        values (and the frames under them), in one transaction."""
        book = self.book
        dead = [r[0] for r in self.rows("SELECT s.guid FROM splits s WHERE NOT EXISTS "
                                        "(SELECT 1 FROM transactions t WHERE t.guid = s.tx_guid)")]
        lines = [r[0] for r in self.rows("SELECT e.guid FROM entries e WHERE e.invoice IS NOT NULL "
                                         "AND NOT EXISTS (SELECT 1 FROM invoices i WHERE i.guid = e.invoice)")]
        for g in lines:
            e = book.book.EntryLookup(to_guid(g))
            if e is not None:
                settle(e)
                e.BeginEdit()
                e.Destroy()
        if not dead and not lines:
            return
        with Writer(book.uri) as writer:
            for chunk in chunks(dead + lines):
                frames = marks(chunk)
                writer.delete_values(frames, chunk)
                writer.execute("DELETE FROM splits WHERE guid IN (%s)" % frames, chunk)
                writer.execute("DELETE FROM entries WHERE guid IN (%s)" % frames, chunk)
        book.readback.gone("splits", dead)
        book.readback.gone("entries", lines)
        if dead:
            self.said("The accounting book held %d split rows of transactions that were never written (a write was cut "
                      "off; GnuCash does not show them): Quillory took them out." % len(dead))
        if lines:
            self.said("The accounting book held %d invoice lines of invoices that were never written (a write was cut "
                      "off; GnuCash does not show them): Quillory took them out." % len(lines))

    def doubled_values(self):
        """A lot whose values GnuCash wrote again (as it does at each payment into it) over a
        connection that dropped at the statement taking the old ones out holds each value twice
        (the old rows were kept, the new ones written after the drop). Where the copies are equal
        (a frame with the same values under it), the later copies are taken out: GnuCash reads
        the lot the same either way. Copies that differ are told and left. (A lot holds two
        values, its invoice or owner and its title: only one that holds more is looked into.)"""
        rows = self.rows
        crowded = [r[0] for r in rows("SELECT l.guid FROM lots l WHERE (SELECT COUNT(*) FROM slots s "
                                      "WHERE s.obj_guid = l.guid) > 2")]
        doubled = []
        for chunk in chunks(crowded):
            doubled += rows("SELECT obj_guid, name FROM slots WHERE obj_guid IN (%s) GROUP BY obj_guid, name "
                            "HAVING COUNT(*) > 1" % marks(chunk), chunk)
        if not doubled:
            return
        extra, differing = [], []
        for owner, name in doubled:
            copies = rows("SELECT s.id, s.slot_type, s.int64_val, s.string_val, s.guid_val, s.timespec_val, "
                          "s.numeric_val_num, s.numeric_val_denom, s.double_val, s.gdate_val FROM slots s "
                          "WHERE s.obj_guid = ? AND s.name = ? ORDER BY s.id", (owner, name))

            def content(copy):
                if copy[1] != "9":
                    return copy[1:]
                return ("9", tuple(sorted(rows("SELECT name, slot_type, int64_val, string_val, guid_val, timespec_val, "
                                               "numeric_val_num, numeric_val_denom, double_val, gdate_val FROM slots "
                                               "WHERE obj_guid = ?", (copy[4],)))))
            first = content(copies[0])
            if all(content(c) == first for c in copies[1:]):
                extra += [(c[0], c[4] if c[1] == "9" else None) for c in copies[1:]]
            else:
                differing.append((owner, name))
        if extra:
            with Writer(self.book.uri) as writer:
                for chunk in chunks(extra):
                    frames = [f for _, f in chunk if f]
                    if frames:
                        writer.execute("DELETE FROM slots WHERE obj_guid IN (%s)" % marks(frames), frames)
                    ids = [i for i, _ in chunk]
                    writer.execute("DELETE FROM slots WHERE id IN (%s)" % marks(ids), ids)
            self.said("The accounting book held %d values of lots twice (a write was cut off while GnuCash wrote them "
                      "again): Quillory took out the second copies, which were the same." % len(extra))
        for owner, name in differing:
            self.said("The accounting book holds the value \"%s\" of the lot %s more than once, with different contents "
                      "(a write was cut off): Quillory left it as it is; check that lot's invoice or payment in GnuCash."
                      % (name, owner))

    def empty_lots(self):
        """Lots of the receivable account that no split and no posted invoice holds: left by
        GnuCash's own payment, which makes a lot before it knows whether anything is left to go
        into it, or by a write cut off in the middle. (A lot whose account was never written has
        none.)"""
        book = self.book
        lots = [r[0] for r in self.rows(
            "SELECT guid FROM lots WHERE (account_guid IS NULL "
            "OR account_guid IN (SELECT guid FROM accounts WHERE account_type = 'RECEIVABLE')) "
            "EXCEPT SELECT lot_guid FROM splits WHERE lot_guid IS NOT NULL "
            "EXCEPT SELECT post_lot FROM invoices WHERE post_lot IS NOT NULL")]
        empty = 0
        for g in sorted(lots):
            lot = GncLot.lookup(to_guid(g), book.book)
            if lot is not None and as_lot(lot).count_splits() == 0:
                empty += 1
                self.destroy_empty_lot(lot)
        if empty:
            self.said("The accounting book held %d empty lots of the receivable account, which hold no money: Quillory "
                      "took them out." % empty)

    def destroy_empty_lot(self, lot):
        """A lot left without splits goes from the book, as GnuCash's own unposting takes it out
        (a lot that loses its last split only leaves its account in the session's memory)."""
        if lot is None:
            return
        lot = as_lot(lot)
        if lot.count_splits() != 0:
            return
        g = guid_of(lot)
        settle(lot)
        lot.destroy()
        self.book.readback.gone("lots", [g])

    # -- a second book --

    def take_out_books(self, books):
        """Takes books out of the database with their root accounts and the values of both, in
        one database transaction; a root that holds an account stays, and its book with it."""
        with Writer(self.book.uri) as writer:
            for guid, root, template in books:
                roots = [g for g in (root, template) if g]
                if writer.rows("SELECT 1 FROM accounts c WHERE c.parent_guid IN (%s)" % marks(roots), roots):
                    continue
                writer.delete_values(marks([guid] + roots), [guid] + roots)
                writer.execute("DELETE FROM accounts WHERE guid IN (%s)" % marks(roots), roots)
                writer.execute("DELETE FROM books WHERE guid = ?", [guid])


def carried_lines(t):
    """The values "quillory-lines" (and its sequels) a transaction of a session carries, {name: text}."""
    values = {}
    first = engine().text_slot(t, LINES_MARK)
    if first is None:
        return values
    values[LINES_MARK] = first
    values[ORDER_MARK] = engine().text_slot(t, ORDER_MARK)
    head = first.split()[0] if first.split() else ""
    count = int(head[2:]) if head.startswith("n=") and head[2:].isdigit() else 0
    for i in range(2, (count + LINES_PER_VALUE - 1) // LINES_PER_VALUE + 1):
        name = "%s %d" % (LINES_MARK, i)
        values[name] = engine().text_slot(t, name)
    return values


def blank(num="", description="", entered="", posted=""):
    """A transaction as stored() gives it, before its splits and values are read."""
    return {"num": num or "", "description": description or "", "entered": entered or "", "posted": posted or "",
            "type": "", "mark": None, "own": None, "confirmed": None, "values": {}, "splits": []}
