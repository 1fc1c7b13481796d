-- Tours: the tour header, its items and referral fees, the tour statuses, and the
-- tour contacts with their types.

-- Tour statuses; installed with the database, never written.
CREATE TABLE TourStatus (
    Status TEXT NOT NULL,
    PRIMARY KEY (Status)
);
INSERT INTO TourStatus (Status) VALUES
    ('Contract - Committed'), ('Contract - Signed'), ('Contract - Verbal'),
    ('Other'), ('Quote - Active'), ('Quote - Closed');

-- Tour header; columns after ID in the order the tour window saves them.
CREATE TABLE Tour (
    ID IDENTITY,
    DateEntered DATETIME,
    EnteredBy TEXT,
    DateEdited DATETIME,
    EditedBy TEXT,
    CustomerID BIGINT,
    Address1 TEXT,
    Address2 TEXT,
    City TEXT,
    State TEXT,
    Zip TEXT,
    Contact1 TEXT,
    Phone1 TEXT,
    Fax1 TEXT,
    Email1 TEXT,
    Contact2 TEXT,
    Phone2 TEXT,
    Fax2 TEXT,
    Email2 TEXT,
    TourName TEXT,
    Status TEXT,
    Notes TEXT,
    TotalTourBudget MONEY,
    IncludedInContract MONEY,
    ClientResp MONEY,
    AllInclusive FLAG,
    PayCommission FLAG
);

-- One row per bus or trailer of a tour. ID is the item's 1-based position within its
-- tour, rewritten at every save, so an item is always addressed by (TourID, ID).
-- The column order is fixed: reports bind the whole row by position. For every
-- charge, the three flags <Charge>Contract/Driver/Client carry who pays it
-- (exactly one of them set). PickupDate, EndingDate, MinimumBunks and Passengers
-- are free text. Day counts are DOUBLE because the save stores the number the
-- box holds; TourDays is always whole.
CREATE TABLE TourItems (
    ID INTEGER NOT NULL,
    TourID BIGINT NOT NULL,
    StartDate DATE,
    EndDate DATE,
    DiscountedDays DOUBLE,
    TravelDaysIn DOUBLE,
    TravelDaysOut DOUBLE,
    TourDays INTEGER,
    BilledDays DOUBLE,
    TotalMileage DOUBLE,
    PriceNotes TEXT,
    BusID BIGINT,
    BusRate MONEY,
    BusTotal MONEY,
    BusContract FLAG,
    BusDriver FLAG,
    BusClient FLAG,
    DriverID BIGINT,
    DriverRate MONEY,
    DriverTotal MONEY,
    DriverContract FLAG,
    DriverDriver FLAG,
    DriverClient FLAG,
    AddDriverID BIGINT,
    AddDriverRate MONEY,
    AddDriverTotal MONEY,
    AddDriverContract FLAG,
    AddDriverDriver FLAG,
    AddDriverClient FLAG,
    DOTRate MONEY,
    DOTTotal MONEY,
    DOTContract FLAG,
    DOTDriver FLAG,
    DOTClient FLAG,
    SatelliteRate MONEY,
    SatelliteTotal MONEY,
    SatelliteContract FLAG,
    SatelliteDriver FLAG,
    SatelliteClient FLAG,
    InternetRate MONEY,
    InternetTotal MONEY,
    InternetContract FLAG,
    InternetDriver FLAG,
    InternetClient FLAG,
    HotelBuyOutRate MONEY,
    HotelBuyOutTotal MONEY,
    HotelBuyOutContract FLAG,
    HotelBuyOutDriver FLAG,
    HotelBuyOutClient FLAG,
    SuppliesRate MONEY,
    SuppliesTotal MONEY,
    SuppliesContract FLAG,
    SuppliesDriver FLAG,
    SuppliesClient FLAG,
    BusWashRate MONEY,
    BusWashTotal MONEY,
    BusWashContract FLAG,
    BusWashDriver FLAG,
    BusWashClient FLAG,
    LinenRate MONEY,
    LinenTotal MONEY,
    LinenContract FLAG,
    LinenDriver FLAG,
    LinenClient FLAG,
    GeneratorRate MONEY,
    GeneratorTotal MONEY,
    GeneratorContract FLAG,
    GeneratorDriver FLAG,
    GeneratorClient FLAG,
    FuelRate MONEY,
    FuelTotal MONEY,
    FuelContract FLAG,
    FuelDriver FLAG,
    FuelClient FLAG,
    EngineRate MONEY,
    EngineTotal MONEY,
    EngineContract FLAG,
    EngineDriver FLAG,
    EngineClient FLAG,
    CarpetTotal MONEY,
    CarpetContract FLAG,
    CarpetDriver FLAG,
    CarpetClient FLAG,
    CleaningTotal MONEY,
    CleaningContract FLAG,
    CleaningDriver FLAG,
    CleaningClient FLAG,
    PermitTotal MONEY,
    PermitContract FLAG,
    PermitDriver FLAG,
    PermitClient FLAG,
    MiscDesc TEXT,
    MiscTotal MONEY,
    MiscContract FLAG,
    MiscDriver FLAG,
    MiscClient FLAG,
    PayrollFeeTotal MONEY,
    PayrollFeeContract FLAG,
    PayrollFeeDriver FLAG,
    PayrollFeeClient FLAG,
    AdminTotal MONEY,
    AdminContract FLAG,
    AdminDriver FLAG,
    AdminClient FLAG,
    TourBudget MONEY,
    IncludedInContract MONEY,
    DriverCollect MONEY,
    ClientResp MONEY,
    PickupDate TEXT,
    PickupLocation TEXT,
    PickupAddress TEXT,
    PickupCity TEXT,
    PickupState TEXT,
    PickupZip TEXT,
    PickupPhone TEXT,
    PickupContacts TEXT,
    HotelRoomAtPickup TEXT,
    FirstDrive TEXT,
    EndingDate TEXT,
    EndingLocation TEXT,
    EndingAddress TEXT,
    EndingCity TEXT,
    EndingState TEXT,
    EndingZip TEXT,
    EndingPhone TEXT,
    MinimumBunks TEXT,
    Passengers TEXT,
    PickupNotes TEXT,
    Commission MONEY,
    BilledMonths DOUBLE,
    BusRateType TEXT,
    DOTRateType TEXT,
    SatelliteRateType TEXT,
    InternetRateType TEXT,
    CommissionPerMonth MONEY,
    PRIMARY KEY (TourID, ID)
);

-- Referral fee of a tour item: one row per item whose referral amount is not 0;
-- ReferralCompanyID 0 when the amount was saved without a company.
CREATE TABLE Referrals (
    ID IDENTITY,
    TourID BIGINT,
    TourItemID INTEGER,
    BusID BIGINT,
    Rate MONEY,
    ReferralCompanyID BIGINT,
    UNIQUE (TourID, TourItemID)
);

-- Contacts kept for a tour. ContactType holds the type name as text (normally a
-- TourContactType name, but a typed text is stored as typed).
CREATE TABLE TourContacts (
    ID IDENTITY,
    TourID BIGINT,
    ContactType TEXT,
    Name TEXT,              -- company, up to 100
    Contact TEXT,           -- contact person, up to 50
    Address TEXT,           -- up to 50
    City TEXT,              -- up to 50
    State TEXT,             -- a State.State code, or empty
    Zip TEXT,               -- up to 50
    Phone TEXT,
    Cell TEXT,
    Fax TEXT,
    Email TEXT,             -- up to 100
    Website TEXT,           -- up to 100
    Notes TEXT,             -- up to 500, may hold line breaks
    EnteredDate DATETIME,
    EnteredBy TEXT
);

-- Contact type names offered by the tour contacts and search windows; installed with
-- the database, never written.
CREATE TABLE TourContactType (
    ID IDENTITY,
    Name TEXT,
    UNIQUE (Name)
);
INSERT INTO TourContactType (Name) VALUES
    ('Business Manager'),
    ('Personal Manager'),
    ('Tour Manager'),
    ('Production Manager'),
    ('Other');

-- Indexes for the readers of tours and their items: by status, by customer, the items of a
-- unit or a driver over a range of days, and the items that end on or after a day.
CREATE INDEX IF NOT EXISTS IX_Tour_Status ON Tour (Status);
CREATE INDEX IF NOT EXISTS IX_Tour_CustomerID ON Tour (CustomerID);
CREATE INDEX IF NOT EXISTS IX_TourItems_BusID_StartDate ON TourItems (BusID, StartDate);
CREATE INDEX IF NOT EXISTS IX_TourItems_DriverID_StartDate ON TourItems (DriverID, StartDate);
CREATE INDEX IF NOT EXISTS IX_TourItems_EndDate_StartDate ON TourItems (EndDate, StartDate);
-- A tour's drop date (the last end of its items), read from the index alone.
CREATE INDEX IF NOT EXISTS IX_TourItems_TourID_EndDate ON TourItems (TourID, EndDate);
-- The longest travel days, which bound the days a search by date must look back and ahead.
CREATE INDEX IF NOT EXISTS IX_TourItems_TravelDaysIn ON TourItems (TravelDaysIn);
CREATE INDEX IF NOT EXISTS IX_TourItems_TravelDaysOut ON TourItems (TravelDaysOut);
-- The rates and totals, from which the longest number of days an item holds its unit is read
-- without reading the items themselves.
CREATE INDEX IF NOT EXISTS IX_TourItems_Rates ON TourItems (BusRate, BusTotal, BusRateType);
-- The items' length in days (EndDate less StartDate) is indexed too, as IX_TourItems_Days; the
-- engines write that expression apart, so the program makes it with the other upgrades.
CREATE INDEX IF NOT EXISTS IX_TourContacts_TourID ON TourContacts (TourID);
