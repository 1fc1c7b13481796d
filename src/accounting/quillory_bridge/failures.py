"""The kinds of failure an answer names; the program holds the one table of their numbers."""

NOT_FOUND = "NotFound"
INVALID_REFERENCE = "InvalidReference"
INVALID_VALUE = "InvalidValue"
BOOK_UNAVAILABLE = "BookUnavailable"
REFUSED = "Refused"


class LinkFailure(Exception):
    """A request that failed, with the kind of failure and the text for the office."""

    def __init__(self, error, text):
        Exception.__init__(self, text)
        self.error = error
        self.text = text


def unavailable(text):
    return LinkFailure(BOOK_UNAVAILABLE, text)
