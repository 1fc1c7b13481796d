"""GnuCash's Python modules, and the few C functions of its engine that the bridge types itself
(the Python modules leave them out)."""

import ctypes
import glob
from fractions import Fraction

from .failures import unavailable

try:
    from gnucash import (Session, SessionOpenMode, Account, GncNumeric, Transaction, Split, GUID, Query,  # noqa: F401
                         GncLot)
    from gnucash.gnucash_business import Customer, Invoice, Entry, Vendor  # noqa: F401
    import gnucash.gnucash_core_c as C  # noqa: F401
    MISSING = None
except Exception as e:  # reported on the first request
    MISSING = str(e)
    Session = SessionOpenMode = Account = GncNumeric = Transaction = Split = GUID = Query = GncLot = None
    Customer = Invoice = Entry = Vendor = C = None


class GList(ctypes.Structure):
    """A cell of GLib's lists, as GnuCash's C functions hand them."""


GList._fields_ = [("data", ctypes.c_void_p), ("next", ctypes.c_void_p), ("prev", ctypes.c_void_p)]


class GncOwnerStruct(ctypes.Structure):
    """GnuCash's owner as its C functions take it: the kind, the customer (or vendor, job,
    employee) and a value of GnuCash's own."""
    _fields_ = [("type", ctypes.c_int), ("owner", ctypes.c_void_p), ("qof_temp", ctypes.c_void_p)]


class GValue(ctypes.Structure):
    """GLib's value holder, as GnuCash's slot calls take a value."""
    _fields_ = [("g_type", ctypes.c_size_t), ("data", ctypes.c_uint64 * 2)]


G_TYPE_STRING = 16 << 2


class Engine:
    """GnuCash's engine library (already loaded with its Python modules) and GLib, with the
    functions the bridge calls through them typed once."""

    def __init__(self):
        for name in ["libgnc-engine.so"] + sorted(glob.glob("/usr/lib/*/gnucash/libgnc-engine.so")):
            try:
                lib = ctypes.CDLL(name)
                lib.qof_instance_get_editlevel.restype = ctypes.c_int
                break
            except (OSError, AttributeError):
                continue
        else:
            raise unavailable("GnuCash's engine library was not found.")
        void = ctypes.c_void_p
        typed = {
            "qof_instance_get_editlevel": ([void], ctypes.c_int),
            "qof_instance_get_guid": ([void], ctypes.POINTER(ctypes.c_ubyte * 16)),
            "qof_book_get_collection": ([void, ctypes.c_char_p], void),
            "qof_collection_count": ([void], ctypes.c_uint),
            "xaccAccountFindOpenLots": ([void] * 4, void),
            "gncInvoiceGetInvoiceFromLot": ([void], void),
            "gncInvoiceGetDateDue": ([void], ctypes.c_int64),
            "gncInvoiceGetID": ([void], ctypes.c_char_p),
            "gncOwnerInitCustomer": ([void, void], None),
            "qof_instance_set_dirty": ([void], None),
        }
        for name, (args, result) in typed.items():
            f = getattr(lib, name)
            f.argtypes = args
            f.restype = result
        # (Its path of slot names is a list of the function's own: typed at each call.)
        lib.qof_instance_set_kvp.restype = None
        self.lib = lib
        glib = ctypes.CDLL("libglib-2.0.so.0")
        glib.g_list_free.argtypes = [void]
        glib.g_list_free.restype = None
        self.glib = glib
        gobject = ctypes.CDLL("libgobject-2.0.so.0")
        gobject.g_value_init.argtypes = [void, ctypes.c_size_t]
        gobject.g_value_init.restype = void
        gobject.g_value_set_string.argtypes = [void, ctypes.c_char_p]
        gobject.g_value_unset.argtypes = [void]
        gobject.g_value_get_string.argtypes = [void]
        gobject.g_value_get_string.restype = ctypes.c_char_p
        self.gobject = gobject

    def set_text_slot(self, obj, name, value):
        """Gives a GnuCash object (open for editing) a text value of its own under `name`: it is
        written with the object's row, in the same database transaction."""
        held = GValue()
        self.gobject.g_value_init(ctypes.byref(held), G_TYPE_STRING)
        try:
            self.gobject.g_value_set_string(ctypes.byref(held), value.encode("utf-8"))
            self.lib.qof_instance_set_kvp(ctypes.c_void_p(int(obj.instance)), ctypes.byref(held), ctypes.c_uint(1),
                                          ctypes.c_char_p(name.encode("utf-8")))
        finally:
            self.gobject.g_value_unset(ctypes.byref(held))

    def drop_slot(self, obj, name):
        """Takes a value of a GnuCash object's own (open for editing) away."""
        self.lib.qof_instance_set_kvp(ctypes.c_void_p(int(obj.instance)), None, ctypes.c_uint(1),
                                      ctypes.c_char_p(name.encode("utf-8")))

    def changed(self, obj):
        """Marks a GnuCash object (open for editing) changed, so that its commit writes it (and its
        values) when only a value of its own was set or taken away."""
        self.lib.qof_instance_set_dirty(ctypes.c_void_p(int(obj.instance)))

    def text_slot(self, obj, name):
        """The text value of a GnuCash object's own under `name`; None when it has none."""
        held = GValue()
        self.lib.qof_instance_get_kvp(ctypes.c_void_p(int(obj.instance)), ctypes.byref(held), ctypes.c_uint(1),
                                      ctypes.c_char_p(name.encode("utf-8")))
        if held.g_type != G_TYPE_STRING:
            if held.g_type:
                self.gobject.g_value_unset(ctypes.byref(held))
            return None
        try:
            value = self.gobject.g_value_get_string(ctypes.byref(held))
            return value.decode("utf-8") if value is not None else None
        finally:
            self.gobject.g_value_unset(ctypes.byref(held))


_engine = []


def engine():
    """The one Engine of the process."""
    if not _engine:
        _engine.append(Engine())
    return _engine[0]


def guid_of(obj):
    """The GUID of a GnuCash object (or of the object a bare SWIG pointer points at), as the book's
    tables write it; None for none (a half-written invoice may name a posting or lot that is not
    there)."""
    instance = getattr(obj, "instance", obj) if obj is not None else None
    if instance is None or not int(instance):
        return None
    return bytes(engine().lib.qof_instance_get_guid(ctypes.c_void_p(int(instance))).contents).hex()


def to_guid(text):
    g = GUID()
    C.string_to_guid(text, g.get_instance())
    return g


def as_lot(lot):
    """A lot as GnuCash's Python class, whether given so or as a bare pointer."""
    return lot if isinstance(lot, GncLot) else GncLot(instance=lot)


def lot_invoice(lot):
    """The address of the invoice a lot names (0 for none), to hold against an invoice's own."""
    invoice = C.gncInvoiceGetInvoiceFromLot(as_lot(lot).get_instance())
    return int(invoice) if invoice is not None else 0


def lot_of(split):
    """The lot a split is in, or None (also for a lot the book does not hold)."""
    lot = split.GetLot()
    if lot is None or not guid_of(lot):
        return None
    return as_lot(lot)


def fraction(num):
    return Fraction(int(num.num()), int(num.denom()))


def settle(obj):
    """GnuCash's SQL backend loads an invoice's entries still open for editing: a change of such
    an entry, its removal from the invoice and its destruction would stay in memory and never
    reach the book's database (the next session would find the old lines again). The edit the
    loader left open is closed first, so that what follows is written."""
    level = engine().lib.qof_instance_get_editlevel(ctypes.c_void_p(int(obj.instance)))
    for _ in range(max(level, 0)):
        obj.CommitEdit()


def full_name(account):
    names = []
    while account is not None and not account.is_root():
        names.append(account.GetName())
        account = account.get_parent()
    return ":".join(reversed(names))


def destroy_read_only(t):
    """Takes a transaction out that GnuCash marked read-only (an invoice's posting): GnuCash
    would silently keep it."""
    t.BeginEdit()
    t.ClearReadOnly()
    t.Destroy()
    t.CommitEdit()


def count_held(book, kind):
    """How many objects of a kind ("Account", "gncInvoice", ...) the session holds."""
    lib = engine().lib
    return lib.qof_collection_count(lib.qof_book_get_collection(ctypes.c_void_p(int(book.get_instance())), kind.encode()))


def open_lots(account, customer):
    """The open lots of a customer on an account, as GnuCash's own payment finds them (GnuCash
    keeps whether each lot is closed and walks the lots itself), each as the address of the
    invoice it names with that invoice's due date and ID; lots of no invoice are passed over."""
    e = engine()
    lib = e.lib
    owner = GncOwnerStruct()
    lib.gncOwnerInitCustomer(ctypes.byref(owner), ctypes.c_void_p(int(customer.instance)))
    lots = lib.xaccAccountFindOpenLots(ctypes.c_void_p(int(account.instance)),
                                       ctypes.cast(lib.gncOwnerLotMatchOwnerFunc, ctypes.c_void_p),
                                       ctypes.byref(owner), None)
    found = {}
    node = lots
    while node:
        cell = ctypes.cast(node, ctypes.POINTER(GList)).contents
        inv = lib.gncInvoiceGetInvoiceFromLot(cell.data)
        if inv:
            found[inv] = (lib.gncInvoiceGetDateDue(inv), lib.gncInvoiceGetID(inv) or b"")
        node = cell.next
    e.glib.g_list_free(lots)
    return found
