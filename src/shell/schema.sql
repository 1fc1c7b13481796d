-- Application shell: company settings, lookups every window uses, log-ins,
-- permissions, document attachments and the calendar table.

-- The company settings: exactly one row. CompanyKey is the single-row guard
-- (always 1, unique), so a second row can never be added.
CREATE TABLE Company (
    -- address block
    Name TEXT,
    Address1 TEXT,
    Address2 TEXT,
    City TEXT,
    State TEXT,
    Zip TEXT,
    Phone TEXT,
    Fax TEXT,
    Website TEXT,
    Email TEXT,
    -- general settings
    KeyPressDelay DOUBLE,               -- seconds, fractions allowed
    TaxRate DOUBLE,                     -- percent: 8.25 means 8.25 %
    MaintenanceEmail TEXT,
    EmailFromAddress TEXT,
    EmailFromName TEXT,
    EmailServer TEXT,
    CheckingAccountName TEXT,
    CommissionInvoiceStartDate DATE,    -- set with the database; NULL when not set
    -- pricing defaults per charge: default rate or total, default responsibility
    -- ("Contract", "Driver Collect", "Client Resp"), taxable flag, expense-side amount
    -- 0 unit (bus, sub-lease bus or trailer)
    BusContract TEXT,
    Tax0 FLAG,
    -- 1 drivers and teams
    DriverContract TEXT,
    Tax1 FLAG,
    -- 2 DOT
    DOTRate MONEY,
    DOTContract TEXT,
    Tax2 FLAG,
    DOTRateE MONEY,
    -- 3 satellite
    SatelliteRate MONEY,
    SatelliteContract TEXT,
    Tax3 FLAG,
    SatelliteRateE MONEY,
    -- 4 internet
    InternetRate MONEY,
    InternetContract TEXT,
    Tax4 FLAG,
    InternetRateE MONEY,
    -- 5 hotel buy-out
    HotelBuyOutRate MONEY,
    HotelBuyOutContract TEXT,
    Tax5 FLAG,
    HotelBuyOutRateE MONEY,
    -- 6 supplies
    SuppliesRate MONEY,
    SuppliesContract TEXT,
    Tax6 FLAG,
    SuppliesRateE MONEY,
    -- 7 bus wash
    BusWashRate MONEY,
    BusWashContract TEXT,
    Tax7 FLAG,
    BusWashRateE MONEY,
    -- 8 linens
    LinenRate MONEY,
    LinenContract TEXT,
    Tax8 FLAG,
    LinenRateE MONEY,
    -- 9 generator service
    GeneratorRate MONEY,
    GeneratorContract TEXT,
    Tax9 FLAG,
    GeneratorRateE MONEY,
    -- 10 fuel
    FuelRate MONEY,
    FuelContract TEXT,
    Tax10 FLAG,
    FuelRateE MONEY,
    -- 11 engine service
    EngineRate MONEY,
    EngineContract TEXT,
    Tax11 FLAG,
    EngineRateE MONEY,
    -- 12 carpet cleaning
    CarpetTotal MONEY,
    CarpetContract TEXT,
    Tax12 FLAG,
    CarpetTotalE MONEY,
    -- 13 end-of-tour cleaning
    CleaningTotal MONEY,
    CleaningContract TEXT,
    Tax13 FLAG,
    CleaningTotalE MONEY,
    -- 14 permits, tolls and parking
    PermitTotal MONEY,
    PermitContract TEXT,
    Tax14 FLAG,
    PermitTotalE MONEY,
    -- 15 misc.
    MiscTotal MONEY,
    MiscContract TEXT,
    Tax15 FLAG,
    MiscTotalE MONEY,
    -- 16 team admin (payroll) fee: fractions, 0.05 is 5 %
    PayrollFeeRate DOUBLE,
    PayrollFeeContract TEXT,
    Tax16 FLAG,
    PayrollFeeRateE DOUBLE,
    -- 17 admin fee: fractions, 0.05 is 5 %
    AdminFeeRate DOUBLE,
    AdminContract TEXT,
    Tax17 FLAG,
    AdminFeeRateE DOUBLE,
    -- single-row guard
    CompanyKey INTEGER NOT NULL DEFAULT 1 UNIQUE CHECK (CompanyKey = 1)
);

-- State codes for every state pick list; installed with the database, never written.
CREATE TABLE State (
    State TEXT NOT NULL,
    PRIMARY KEY (State)
);
INSERT INTO State (State) VALUES
    ('AK'), ('AL'), ('AR'), ('AZ'), ('CA'), ('CO'), ('CT'), ('DC'), ('DE'), ('FL'),
    ('GA'), ('HI'), ('IA'), ('ID'), ('IL'), ('IN'), ('KS'), ('KY'), ('LA'), ('MA'),
    ('MD'), ('ME'), ('MI'), ('MN'), ('MO'), ('MS'), ('MT'), ('NC'), ('ND'), ('NE'),
    ('NH'), ('NJ'), ('NM'), ('NV'), ('NY'), ('OH'), ('OK'), ('OR'), ('PA'), ('RI'),
    ('SC'), ('SD'), ('TN'), ('TX'), ('UT'), ('VA'), ('VT'), ('WA'), ('WI'), ('WV'),
    ('WY');

-- The permission vocabulary; installed with the database, never written by the program.
CREATE TABLE Permission (
    ID IDENTITY,
    Name TEXT,
    UNIQUE (Name)
);
INSERT INTO Permission (Name) VALUES
    ('Bus Expense Entry/Edit'),
    ('Bus Expense Navigator'),
    ('Bus/Trailer Availability Report'),
    ('Bus/Trailer Entry/Edit'),
    ('Bus/Trailer Income Report'),
    ('Bus/Trailer Utilization Report'),
    ('Bus/Trailer View'),
    ('Commission Manager'),
    ('Commission Tracker'),
    ('Company Document Manager'),
    ('Company Document Print'),
    ('Company Document Viewer'),
    ('Company Info'),
    ('Contact Navigator'),
    ('Create Owner Checks'),
    ('Customer Entry/Edit'),
    ('Customer Statements Report'),
    ('Customer View'),
    ('Document Category Entry/Edit'),
    ('Document Removal'),
    ('Driver Availability Report'),
    ('Driver Contact Report'),
    ('Driver Entry/Edit'),
    ('Driver Forecast Report'),
    ('Driver Listing Report'),
    ('Driver Pay Report'),
    ('Driver Pickup Report'),
    ('Driver View'),
    ('Edit Tour Pricing After Invoiced'),
    ('Employee Commission Report'),
    ('Employee Daily Log Entry/Edit'),
    ('Employee Daily Log Manager'),
    ('Employee Daily Log Report'),
    ('Employee Daily Log Tracker'),
    ('Employee Entry/Edit'),
    ('Employee Evaluation Report'),
    ('Employee Payroll Info'),
    ('Employee Payroll Notes Report'),
    ('Employee Tasks Report'),
    ('Employee Time Entry/Edit'),
    ('Employee Time Manager'),
    ('Employee Time Report'),
    ('Employee Time Tracker'),
    ('Expense Category Entry/Edit'),
    ('Expense Category View'),
    ('Home Screen Utilization'),
    ('IFTA'),
    ('Income Report'),
    ('Investor Report'),
    ('Invoice Report'),
    ('Lease Agreement Report'),
    ('Lease Template Entry/Edit'),
    ('Log Book Tracker'),
    ('Log Book Tracker Update'),
    ('Minimum Bus Rate Override'),
    ('Onboard Lease Agreement Report'),
    ('Open Invoices Report'),
    ('Owner Entry/Edit'),
    ('Owner Income/Expense Report'),
    ('Owner View'),
    ('Policy Book Category Entry/Edit'),
    ('QB Sync'),
    ('Receive Payments'),
    ('Referral Company Entry/Edit'),
    ('Referral Report'),
    ('Route Entry/Edit'),
    ('Route Navigator'),
    ('Sales By Customer Report'),
    ('Sales By Driver Report'),
    ('Schedule Navigator'),
    ('Schedule Navigator Redacted'),
    ('Schedule Navigator Report'),
    ('Task Entry'),
    ('Task List'),
    ('Task Type Entry'),
    ('Tour Entry/Edit'),
    ('Tour View'),
    ('Wrenchbay Account Entry/Edit'),
    ('Wrenchbay Action Entry/Edit'),
    ('Wrenchbay Category Entry/Edit'),
    ('Wrenchbay Field Entry/Edit'),
    ('Wrenchbay Navigator'),
    ('Wrenchbay PM'),
    ('Wrenchbay Reports'),
    ('Wrenchbay Ticket Entry'),
    ('Wrenchbay Ticket Entry/Edit'),
    ('Wrenchbay Ticket Status Change'),
    ('Wrenchbay Ticket View'),
    ('Wrenchbay Vendor Entry/Edit');

-- One row per log-in or log-off event; no key (one user may log in twice in one second).
CREATE TABLE LogInOff (
    UserID BIGINT,
    DateStamp DATETIME,
    LogAction TEXT
);

-- Categories of attached documents; names may repeat.
CREATE TABLE DocumentCategory (
    ID IDENTITY,
    Name TEXT
);

-- One row per attached document; its file is the document folder + ID + "." + FileType.
CREATE TABLE Documents (
    ID IDENTITY,
    Name TEXT,
    CategoryID BIGINT,
    FileName TEXT,          -- always written empty
    FileType TEXT,          -- extension without the dot
    FileLocation TEXT,      -- always written empty
    EnteredDate DATETIME,
    EnteredBy TEXT,
    SaveToken TEXT          -- the last committed file save's own mark, which names the file it set aside
);

-- Links of a document to the records it belongs to; a record holds a document at most once.
-- MapType: "Bus", "Driver", "Employee", "WB Ticket", "WB Action".
CREATE TABLE DocumentMap (
    ID IDENTITY,
    ImageID BIGINT,
    MapType TEXT,
    MapID BIGINT,
    EnteredDate DATETIME,
    EnteredBy TEXT,
    UNIQUE (ImageID, MapType, MapID)
);

-- The calendar: one row per date, used to expand periods into days inside queries.
-- Filled by the loader when the database is created.
CREATE TABLE DateRange (
    DateField DATE NOT NULL,
    PRIMARY KEY (DateField)
);

-- Indexes for the readers of attached documents and of the log-in records.
CREATE INDEX IF NOT EXISTS IX_DocumentMap_MapType_MapID ON DocumentMap (MapType, MapID);
CREATE INDEX IF NOT EXISTS IX_Documents_CategoryID ON Documents (CategoryID);
CREATE INDEX IF NOT EXISTS IX_LogInOff_UserID ON LogInOff (UserID, DateStamp);
