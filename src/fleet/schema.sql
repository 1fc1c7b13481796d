-- Fleet records: units (buses, trailers, sub-lease buses) with their pictures,
-- bus styles, drivers, owners, unit expenses and fuel-tax records.

-- One row per unit, columns in the order the unit window writes them.
CREATE TABLE Bus (
    ID IDENTITY,
    DateEntered DATETIME,
    EnteredBy TEXT,
    Name TEXT,
    Type TEXT,
    Model TEXT,
    VIN TEXT,
    Tag TEXT,
    State TEXT,
    OwnerID BIGINT,
    Bunks TEXT,
    Lease MONEY,
    CommPercent DOUBLE,
    CommAmount MONEY,
    Satellite MONEY,
    Internet MONEY,
    Notes TEXT,
    FrontSatAccessCard TEXT,
    RearSatAccessCard TEXT,
    InternetCard TEXT,
    DriverXMID TEXT,
    DefaultDriver BIGINT,
    DefaultAddDriver BIGINT,
    Inactive FLAG,
    MinDailyRate MONEY,
    MinMonthlyRate MONEY,
    StyleID BIGINT
);

-- Unit kinds; installed with the database, never written.
CREATE TABLE BusType (
    Name TEXT NOT NULL,
    PRIMARY KEY (Name)
);
INSERT INTO BusType (Name) VALUES ('Bus'), ('Sub-Lease Bus'), ('Trailer');

-- Named pictures of a unit; the file is the picture folder + ID + "." + FileType.
CREATE TABLE BusImages (
    ID IDENTITY,
    BusID BIGINT,
    ImageName TEXT,
    FileType TEXT
);

-- Bus style names (names need not be unique).
CREATE TABLE BusStyle (
    ID IDENTITY,
    Name TEXT
);

-- One row per driver. The first 28 columns stand in the order the driver reports bind
-- the whole row; Username and Password are the driver's web login, kept as stored
-- because the outside web site reads them.
CREATE TABLE Driver (
    ID IDENTITY,
    Name TEXT,
    Address1 TEXT,
    Address2 TEXT,
    City TEXT,
    State TEXT,
    Zip TEXT,
    Phone1 TEXT,
    Phone2 TEXT,
    Phone3 TEXT,
    Email TEXT,
    Notes TEXT,
    DefaultRate MONEY,
    Inactive FLAG,
    DateEntered DATETIME,
    EnteredBy TEXT,
    SSN TEXT,
    DriversLicenseNo TEXT,
    DriversLicenseExpiration TEXT,  -- free text
    PassportNo TEXT,
    PassportExpiration TEXT,        -- free text
    ImageBlob BLOB,                 -- the photo, scaled
    Image TEXT,                     -- the photo's file name in the picture folder
    SaveToken TEXT,                 -- the last committed photo save's own mark, which names the file it set aside
    WrenchbayEnabled FLAG,
    Username TEXT,
    Password SECRET,
    DriverType TEXT,
    DriverTypeText TEXT,
    -- not bound by the reports
    MedicalCard FLAG,
    MedicalExpiration TEXT          -- free text
);

-- Owners of the units.
CREATE TABLE Owner (
    ID IDENTITY,
    Name TEXT,
    Address1 TEXT,
    Address2 TEXT,
    City TEXT,
    State TEXT,
    Zip TEXT,
    Phone1 TEXT,
    Phone2 TEXT,
    Phone3 TEXT,
    Notes TEXT,
    Inactive FLAG,
    DateEntered DATETIME,
    EnteredBy TEXT
);

-- Expense categories of unit expenses; installed with the database, never written.
CREATE TABLE ExpenseCategory (
    ID IDENTITY,
    Name TEXT
);
INSERT INTO ExpenseCategory (Name) VALUES
    ('Cleaning'), ('Fuel'), ('Insurance'), ('Other'), ('Parts'), ('Registration'), ('Repairs'), ('Tires');

-- One expense of a unit.
CREATE TABLE BusExpense (
    ID IDENTITY,
    ExpenseDate DATE,
    BusID BIGINT,
    CategoryID BIGINT,
    Description TEXT,
    Amount MONEY,
    Billable FLAG,
    DateEntered DATETIME,
    EnteredBy TEXT
);
-- The expense list filters on the unit, the category and the date.
CREATE INDEX IF NOT EXISTS BusExpense_BusID ON BusExpense (BusID);
CREATE INDEX IF NOT EXISTS BusExpense_CategoryID ON BusExpense (CategoryID);
CREATE INDEX IF NOT EXISTS BusExpense_ExpenseDate ON BusExpense (ExpenseDate);

-- Fuel tax: one odometer reading of a unit in a state.
CREATE TABLE IFTABusMileage (
    ID IDENTITY,
    BusID BIGINT,
    TranDate DATE,
    State TEXT,
    Odometer INTEGER,
    TollMiles INTEGER,
    Notes TEXT,
    EnteredBy TEXT,
    EnteredDate DATETIME,
    EditedBy TEXT,
    EditedDate DATETIME
);
CREATE INDEX IF NOT EXISTS IX_IFTABusMileage_BusID_TranDate ON IFTABusMileage (BusID, TranDate);

-- Fuel tax: one fuel receipt of a unit in a state.
CREATE TABLE IFTABusReceipt (
    ID IDENTITY,
    BusID BIGINT,
    TranDate DATE,
    State TEXT,
    Gallons DOUBLE,
    PriceEach MONEY,
    RefNumber TEXT,
    EnteredBy TEXT,
    EnteredDate DATETIME,
    EditedBy TEXT,
    EditedDate DATETIME
);
CREATE INDEX IF NOT EXISTS IX_IFTABusReceipt_BusID_TranDate ON IFTABusReceipt (BusID, TranDate);

-- Fuel tax: one rate per state (a fraction: 0.25 is 25 %).
CREATE TABLE IFTARates (
    ID IDENTITY,
    State TEXT,
    Rate DOUBLE,
    EnteredBy TEXT,
    EnteredDate DATETIME,
    EditedBy TEXT,
    EditedDate DATETIME,
    UNIQUE (State)
);

-- Indexes for the lists by name, a unit's pictures and an owner's units.
CREATE INDEX IF NOT EXISTS IX_Bus_Name ON Bus (Name);
CREATE INDEX IF NOT EXISTS IX_Bus_OwnerID ON Bus (OwnerID);
CREATE INDEX IF NOT EXISTS IX_Driver_Name ON Driver (Name);
CREATE INDEX IF NOT EXISTS IX_BusImages_BusID ON BusImages (BusID, ImageName);
