-- Fleet maintenance: tickets and their actions, the per-unit maintenance field
-- definitions and values, and the reference lists (categories, accounting sync
-- targets, vendors, accounts).

-- One maintenance ticket; BusID 0 is a shop purchase order that belongs to no unit.
CREATE TABLE WrenchbayTicket (
    ID IDENTITY,
    BusID BIGINT,
    DriverID BIGINT,           -- NULL or 0: none
    AddDriverID BIGINT,        -- NULL or 0: none
    TourID BIGINT,             -- NULL: none
    CategoryID BIGINT,         -- NULL on preventive-maintenance tickets until a user saves them
    TicketDate DATE,
    Miles DOUBLE,              -- NULL when not given
    Location TEXT,             -- up to 200
    Priority TEXT,             -- "Low", "Medium", "High"
    Status TEXT,               -- "Open", "Closed", "Void"
    EmailMaintenance FLAG,
    AddNotifyEmail TEXT,       -- up to 500
    AltReplyEmail TEXT,        -- up to 500
    Description TEXT,          -- up to 5000
    EnteredBY TEXT,
    EnteredDate DATETIME,
    EditedBY TEXT,
    EditedDate DATETIME
);

-- One dated line of work or cost on a ticket; never deleted. QBSync, VendorID,
-- AccountID and BillToID hold 0 for none; Billable is "Company", "Driver",
-- "Investor", "Tour" or empty.
CREATE TABLE WrenchbayAction (
    ID IDENTITY,
    TicketID BIGINT,
    ActionDate DATE,
    EmailDriver FLAG,
    AddNotifyEmail TEXT,
    Description TEXT,
    QBSync BIGINT,
    VendorID BIGINT,
    AccountID BIGINT,
    RefNumber TEXT,
    Amount MONEY,
    Billable TEXT,
    BillToID BIGINT,
    BillableAmount MONEY,
    EnteredDate DATETIME,
    EnteredBy TEXT,
    EditedDate DATETIME,
    EditedBy TEXT
);

-- Accounting sync targets offered on actions, vendors and accounts; installed with the
-- database, never written.
CREATE TABLE WrenchbayQBSync (
    ID IDENTITY,
    Name TEXT
);
INSERT INTO WrenchbayQBSync (Name) VALUES ('QuickBooks');

-- Maintenance vendors, each under one accounting sync target; names need not be unique.
CREATE TABLE WrenchbayVendor (
    ID IDENTITY,
    Name TEXT,
    WrenchbayQBSyncID BIGINT
);

-- Accounting accounts, each under one accounting sync target; names need not be unique.
CREATE TABLE WrenchbayQBAccount (
    ID IDENTITY,
    Name TEXT,
    WrenchbayQBSyncID BIGINT
);

-- Ticket categories kept by the users; names need not be unique.
CREATE TABLE WrenchbayCategory (
    ID IDENTITY,
    Name TEXT,                 -- stored trimmed, up to 100
    Notes TEXT,                -- up to 500
    DateEntered DATETIME,
    EnteredBy TEXT
);

-- Per-unit maintenance field definitions; no audit columns.
CREATE TABLE BusWrenchbayFields (
    ID IDENTITY,
    Name TEXT,                 -- up to 100
    FieldType TEXT,            -- "Date", "Number", "String"
    Category TEXT              -- groups the fields in the unit window (by Category, then Name)
);

-- The fixed fields 9 to 30, which the code names by ID alone (names, categories and
-- types may be changed by the users); user-defined fields get IDs above 30.
INSERT INTO BusWrenchbayFields (ID, Name, FieldType, Category) VALUES
    (9,  'Engine Service Interval (Miles)', 'Number', 'Engine Service'),
    (10, 'Rear End Service Interval (Miles)', 'Number', 'Rear End Service'),
    (11, 'Transmission Service Interval (Miles)', 'Number', 'Transmission Service'),
    (12, 'Last Engine Service Miles', 'Number', 'Engine Service'),
    (13, 'Last Rear End Service Miles', 'Number', 'Rear End Service'),
    (14, 'Last Transmission Service Miles', 'Number', 'Transmission Service'),
    (15, 'Last Engine Service Date', 'Date', 'Engine Service'),
    (16, 'Last Rear End Service Date', 'Date', 'Rear End Service'),
    (17, 'Last Transmission Service Date', 'Date', 'Transmission Service'),
    (18, 'Last Engine Service Ticket', 'Number', 'Engine Service'),
    (19, 'Last Rear End Service Ticket', 'Number', 'Rear End Service'),
    (20, 'Last Transmission Service Ticket', 'Number', 'Transmission Service'),
    (21, 'Tag Due Date', 'Date', 'Tag'),
    (22, 'IFTA Sticker Due Date', 'Date', 'IFTA Sticker'),
    (23, 'DOT Inspection Due Date', 'Date', 'DOT Inspection'),
    (24, 'Last Tag Ticket', 'Number', 'Tag'),
    (25, 'Last Tag Ticket Date', 'Date', 'Tag'),
    (26, 'Last IFTA Sticker Ticket', 'Number', 'IFTA Sticker'),
    (27, 'Last IFTA Sticker Ticket Date', 'Date', 'IFTA Sticker'),
    (28, 'Last DOT Inspection Ticket', 'Number', 'DOT Inspection'),
    (29, 'Last DOT Inspection Ticket Date', 'Date', 'DOT Inspection'),
    (30, 'Current Miles', 'Number', 'Odometer');

-- The value of one maintenance field for one unit: one row per unit and field.
-- Field 30 holds the current odometer miles; BusID 0 is the shop purchase order.
CREATE TABLE BusWrenchbay (
    ID IDENTITY,
    BusID BIGINT,
    BusWrenchbayFieldID BIGINT,
    FieldValue TEXT,
    Notes TEXT,
    EnteredDate DATETIME,
    EnteredBy TEXT,
    EditedDate DATETIME,
    EditedBy TEXT,
    UNIQUE (BusID, BusWrenchbayFieldID)
);

-- Indexes for a unit's tickets and a ticket's actions.
CREATE INDEX IF NOT EXISTS IX_WrenchbayTicket_BusID ON WrenchbayTicket (BusID);
CREATE INDEX IF NOT EXISTS IX_WrenchbayAction_TicketID ON WrenchbayAction (TicketID);

-- Indexes for the navigator's search: tickets by driver and by date.
CREATE INDEX IF NOT EXISTS IX_WrenchbayTicket_DriverID ON WrenchbayTicket (DriverID);
CREATE INDEX IF NOT EXISTS IX_WrenchbayTicket_TicketDate ON WrenchbayTicket (TicketDate);

-- Indexes for the reference lists: the tickets of a category and the unit values of a field
-- (the delete checks), and the lists in name order.
CREATE INDEX IF NOT EXISTS IX_WrenchbayTicket_CategoryID ON WrenchbayTicket (CategoryID);
CREATE INDEX IF NOT EXISTS IX_BusWrenchbay_FieldID ON BusWrenchbay (BusWrenchbayFieldID);
CREATE INDEX IF NOT EXISTS IX_WrenchbayCategory_Name ON WrenchbayCategory (Name);
CREATE INDEX IF NOT EXISTS IX_BusWrenchbayFields_Name ON BusWrenchbayFields (Name);
CREATE INDEX IF NOT EXISTS IX_BusWrenchbayFields_Category ON BusWrenchbayFields (Category);

-- Indexes for the ticket window's lists: a sync target's vendors and accounts in name order
-- (the units of an owner, for an "Owner" user's unit list, are indexed with the units).
CREATE INDEX IF NOT EXISTS IX_WrenchbayVendor_SyncID ON WrenchbayVendor (WrenchbayQBSyncID, Name);
CREATE INDEX IF NOT EXISTS IX_WrenchbayQBAccount_SyncID ON WrenchbayQBAccount (WrenchbayQBSyncID, Name);

-- Indexes for the vendor and account windows' lists: every vendor and every account by name.
CREATE INDEX IF NOT EXISTS IX_WrenchbayVendor_Name ON WrenchbayVendor (Name);
CREATE INDEX IF NOT EXISTS IX_WrenchbayQBAccount_Name ON WrenchbayQBAccount (Name);
