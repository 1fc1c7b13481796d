-- Owner pay: owner checks and the unit-days paid on them.

-- One owner check; its total is the sum of its detail amounts and is not stored.
CREATE TABLE OwnerChecks (
    ID IDENTITY,
    OwnerID BIGINT,
    CheckDate DATE,
    Memo TEXT,                 -- always written empty; the check report binds up to 255 characters
    QBID TEXT,                 -- empty until sent; then the accounting identifier or the "Remove From List" stamp
    ToDelete FLAG,             -- 1 = deleted after it was sent; the accounting link removes it
    EnteredDate DATETIME,
    EnteredBy TEXT             -- the check report binds up to 50 characters
);

-- One unit-day paid on an owner check.
CREATE TABLE OwnerCheckDetail (
    ID IDENTITY,
    TheDate DATE,
    CheckID BIGINT,
    OwnerID BIGINT,
    BusID BIGINT,
    TourID BIGINT,
    TourItemID INTEGER,        -- item position within the tour, with TourID
    CustomerID BIGINT,
    InvoiceID BIGINT,
    Amount MONEY,
    Memo TEXT,                 -- the check report binds up to 255 characters
    DaysInMonth INTEGER,       -- days of the invoice line's billed span, both ends counted
    ListedDue MONEY            -- the day's due as the owner-due list showed it when it was paid
                               -- (Amount is what the office paid); NULL on days paid before
);

-- For the owner-due list: the unit lines by their span and the days already on checks (the
-- payments of an invoice are found by billing's index on the shares); for the checks by date and
-- their days.
CREATE INDEX IF NOT EXISTS IX_InvoiceItems_EndDate_StartDate ON InvoiceItems (EndDate, StartDate);
CREATE INDEX IF NOT EXISTS IX_OwnerCheckDetail_TheDate ON OwnerCheckDetail (TheDate);
CREATE INDEX IF NOT EXISTS IX_OwnerCheckDetail_CheckID ON OwnerCheckDetail (CheckID);
-- A tour's paid days, which a tour's save reads for the items they name.
CREATE INDEX IF NOT EXISTS IX_OwnerCheckDetail_TourID ON OwnerCheckDetail (TourID);
CREATE INDEX IF NOT EXISTS IX_OwnerChecks_CheckDate ON OwnerChecks (CheckDate);

-- The commission ledger by date (the commission tracker's list), and by the invoice or tour a row
-- names with its kind (a tour's invoices' commissions and its reversal rows).
CREATE INDEX IF NOT EXISTS IX_EmployeeCommission_TranDate ON EmployeeCommission (TranDate);
CREATE INDEX IF NOT EXISTS IX_EmployeeCommission_InvoiceID ON EmployeeCommission (InvoiceID, TranType);
-- The rows of one kind (the reversals of dropped tours) by the tour they name.
CREATE INDEX IF NOT EXISTS IX_EmployeeCommission_TranType ON EmployeeCommission (TranType, InvoiceID);
-- The bus commission viewer's and the accounting link's invoices by date.
CREATE INDEX IF NOT EXISTS IX_Invoice_InvoiceDate ON Invoice (InvoiceDate);
