-- The accounting link writes the accounting marks of invoices, payments and owner checks and
-- works off billing's deletion queues. Of its own it keeps only which kind each sent invoice went
-- to the accounting book as, by the book's identifier: "Invoice" or "Credit Memo" (an identifier
-- not listed went as an invoice).
CREATE TABLE QBInvoiceKind (
    QBID TEXT NOT NULL PRIMARY KEY,
    Kind TEXT NOT NULL
);
