"""The values of a request's records: money is whole cents, quantities and rates decimal text,
dates "yyyy-mm-dd". Record values are only ever data: they name customers, accounts and vendors
to look up, and are stored as text and numbers."""

from datetime import date, datetime
from decimal import Decimal, ROUND_HALF_EVEN

from .failures import LinkFailure, INVALID_VALUE
from .gnc import GncNumeric


def text(record, key):
    value = record.get(key, "")
    if value is None:
        return ""
    if not isinstance(value, str):
        raise LinkFailure(INVALID_VALUE, "%s is not text." % key)
    return value


def cents(record, key):
    value = record.get(key, 0)
    if not isinstance(value, int) or isinstance(value, bool) or not (-2**31 <= value < 2**31):
        raise LinkFailure(INVALID_VALUE, "%s is not a whole number of cents." % key)
    return value


def decimal_of(value, key):
    try:
        d = Decimal(value)
    except Exception:
        raise LinkFailure(INVALID_VALUE, "%s is not a number." % key)
    if not d.is_finite():
        raise LinkFailure(INVALID_VALUE, "%s is not a number." % key)
    return d


def numeric(d):
    """A GncNumeric holding the decimal exactly."""
    sign, digits, exponent = d.as_tuple()
    n = int("".join(map(str, digits)) or "0")
    if sign:
        n = -n
    if exponent >= 0:
        return GncNumeric(n * 10 ** exponent, 1)
    return GncNumeric(n, 10 ** -exponent)


def decimal_from(num):
    return Decimal(num.num()) / Decimal(num.denom())


def cents_from(num):
    return int((decimal_from(num) * 100).quantize(Decimal(1), rounding=ROUND_HALF_EVEN))


def money(value):
    """An amount (a Fraction or Decimal of dollars) as the office reads it: 1,234.50."""
    return format(Decimal(value.numerator) / value.denominator if hasattr(value, "denominator") else Decimal(value),
                  ",.2f")


def plain(d):
    """Shortest decimal text, without trailing zeros."""
    s = format(d.normalize(), "f")
    return "0" if s in ("-0", "") else s


def day(record, key):
    value = text(record, key)
    try:
        return date.fromisoformat(value)
    except ValueError:
        raise LinkFailure(INVALID_VALUE, "%s is not a date." % key)


def moment(d):
    return datetime(d.year, d.month, d.day, 10, 59, 0)


def iso(value):
    if isinstance(value, datetime):
        return value.date().isoformat()
    if isinstance(value, date):
        return value.isoformat()
    return ""


def lines(record, key, limit=32767):
    value = record.get(key, [])
    if not isinstance(value, list) or len(value) > limit:
        raise LinkFailure(INVALID_VALUE, "%s is not a list of lines." % key)
    for line in value:
        if not isinstance(line, dict):
            raise LinkFailure(INVALID_VALUE, "%s is not a list of lines." % key)
    return value
