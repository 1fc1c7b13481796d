-- Billing: invoices and their lines, customers' payments, the deletion queues that
-- the accounting link works off, and the employees' commission ledger.

-- One row per invoice; the ID is the invoice number. NeedsUpdated is "YES" or NULL.
CREATE TABLE Invoice (
    ID IDENTITY,
    TourID BIGINT,
    CustomerID BIGINT,
    InvoiceDate DATE,
    DueDate DATE,
    SubTotal MONEY,
    Tax MONEY,
    InvoiceTotal MONEY,
    Paid MONEY,
    Type TEXT,
    Notes TEXT,
    Notes2 TEXT,
    NeedsUpdated TEXT,
    QBID TEXT,
    GJQBID TEXT,
    EnteredBy TEXT,
    EnteredDate DATETIME
);

-- One row per invoice line; the lines of an invoice are numbered 1..n (Row) and
-- replaced whole. Writers list the 19 data columns explicitly, in this order.
CREATE TABLE InvoiceItems (
    ID IDENTITY,
    InvoiceID BIGINT,
    Row INTEGER,
    TourID BIGINT,
    TourItemID INTEGER,
    Qty1 DOUBLE,
    Qty2 DOUBLE,
    UoM TEXT,
    Description TEXT,
    Rate MONEY,
    PriceExt MONEY,
    BusID BIGINT,
    Other TEXT,
    BusType TEXT,
    Acct TEXT,
    OrderField INTEGER,
    Type TEXT,
    Taxable FLAG,
    StartDate DATE,
    EndDate DATE,
    UNIQUE (InvoiceID, Row)
);

-- Deleted invoices that the accounting application still holds.
CREATE TABLE QBInvoicesToBeDeleted (
    InvoiceID BIGINT NOT NULL,
    QBID TEXT NOT NULL,
    GJQBID TEXT,
    PRIMARY KEY (InvoiceID, QBID)
);

-- One row per payment received from one customer.
CREATE TABLE ReceivePayment (
    ID IDENTITY,
    CustomerID BIGINT,
    PaymentDate DATE,
    Amount MONEY,
    PaymentMethod TEXT,
    ReferenceNumber TEXT,
    Note TEXT,
    QBID TEXT,
    EnteredBy TEXT,
    EnteredDate DATETIME,
    EditedBy TEXT,
    EditedDate DATETIME
);

-- One row per share of a payment applied to an invoice; a payment may hold two
-- shares of one invoice.
CREATE TABLE ReceivePaymentDetail (
    ID IDENTITY,
    ReceivePaymentID BIGINT,
    InvoiceID BIGINT,
    Amount MONEY
);

-- Deleted payments that the accounting application still holds.
CREATE TABLE QBPaymentsToBeDeleted (
    PaymentID BIGINT NOT NULL,
    QBID TEXT NOT NULL,
    PRIMARY KEY (PaymentID, QBID)
);

-- The employees' commission ledger: "Commission" rows posted from payments, "Manual"
-- and "Commission Reversed" rows from the commission tracker.
CREATE TABLE EmployeeCommission (
    ID IDENTITY,
    TranDate DATE,
    EmployeeID BIGINT,
    CommissionTypeID BIGINT,
    TranType TEXT,             -- "Commission", "Manual", "Commission Reversed"
    InvoiceID BIGINT,          -- the paid invoice; the tour's ID on "Commission Reversed" rows; empty on "Manual" rows
    PaymentID BIGINT,
    PaymentDetailID BIGINT,
    Description TEXT,
    Amount MONEY,              -- signed dollars
    EnteredDate DATETIME,
    EnteredBy TEXT,
    EditedDate DATETIME,
    EditedBy TEXT
);

-- One commission type per invoice account, named exactly as the account;
-- installed with the database, never written.
CREATE TABLE CommissionTypes (
    ID IDENTITY,
    Name TEXT,
    OrderBy INTEGER,
    UNIQUE (Name)
);
INSERT INTO CommissionTypes (Name, OrderBy) VALUES
    ('Bus', 1),
    ('Sub-Lease Bus', 2),
    ('Trailer', 3),
    ('Driver', 4),
    ('Team', 5),
    ('Additional Driver', 6),
    ('Additional Team', 7),
    ('DOT Fee', 8),
    ('Satellite', 9),
    ('Internet', 10),
    ('Hotel Buyout', 11),
    ('Supplies', 12),
    ('Bus Wash', 13),
    ('Linen', 14),
    ('Generator Service', 15),
    ('Fuel', 16),
    ('Engine Service', 17),
    ('Carpet Cleaning', 18),
    ('End of Tour Cleaning', 19),
    ('Permits/Tolls/Parking', 20),
    ('Misc.', 21),
    ('Driver Payroll Fees', 22),
    ('Team Admin Fees', 23),
    ('Admin Fee', 24),
    ('Bus Wrap', 25),
    ('Bus Repair (Road)', 26),
    ('Comforters', 27),
    ('Travel', 28),
    ('Shipping', 29);

-- Indexes for a tour's and a customer's invoices.
CREATE INDEX IF NOT EXISTS IX_Invoice_TourID ON Invoice (TourID);
CREATE INDEX IF NOT EXISTS IX_Invoice_CustomerID ON Invoice (CustomerID);
-- A payment's shares, and the shares on an invoice (the tour window's payment list, deleting an
-- invoice).
CREATE INDEX IF NOT EXISTS IX_ReceivePaymentDetail_Payment ON ReceivePaymentDetail (ReceivePaymentID);
CREATE INDEX IF NOT EXISTS IX_ReceivePaymentDetail_Invoice ON ReceivePaymentDetail (InvoiceID);
-- A run of invoice generation deletes a tour's lines of one type.
CREATE INDEX IF NOT EXISTS IX_InvoiceItems_TourID ON InvoiceItems (TourID);

-- A payment's commission rows (posting, correcting and reversing a payment's commissions).
CREATE INDEX IF NOT EXISTS IX_EmployeeCommission_PaymentID ON EmployeeCommission (PaymentID);
