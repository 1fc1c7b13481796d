-- The accounting link writes the accounting marks of invoices, payments and owner checks and
-- works off billing's deletion queues. Of its own it keeps only which kind each sent invoice went
-- to the accounting book as, by the book's identifier: "Invoice" or "Credit Memo" (an identifier
-- not listed went as an invoice).
CREATE TABLE QBInvoiceKind (
    QBID TEXT NOT NULL PRIMARY KEY,
    Kind TEXT NOT NULL
);

-- The records being sent: marked before the accounting book is asked to add one, cleared when
-- its identifier is stored. A mark left behind (the program was ended in between) makes the next
-- run look the record up in the book by its key before adding it again.
CREATE TABLE QBSending (
    Kind TEXT NOT NULL,        -- "Invoice", "Credit Memo", "Journal Entry", "Payment", "Check"
    RecordID BIGINT NOT NULL,  -- the invoice (also for its journal entry), payment or owner check
    PRIMARY KEY (Kind, RecordID)
);

-- The work lists: what is not sent yet, what changed since, what was deleted after it was sent.
CREATE INDEX IF NOT EXISTS IX_Invoice_QBID ON Invoice (QBID);
CREATE INDEX IF NOT EXISTS IX_Invoice_NeedsUpdated ON Invoice (NeedsUpdated);
CREATE INDEX IF NOT EXISTS IX_ReceivePayment_QBID ON ReceivePayment (QBID);
CREATE INDEX IF NOT EXISTS IX_OwnerChecks_QBID ON OwnerChecks (QBID);
CREATE INDEX IF NOT EXISTS IX_OwnerChecks_ToDelete ON OwnerChecks (ToDelete);
