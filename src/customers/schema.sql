-- Customers (touring artists) with their four role contact blocks, and the
-- referral companies that earn fees on tour items.

-- One row per customer; names may repeat. Role blocks 3 to 6: Business Manager,
-- Personal Manager, Tour Manager, Production Manager.
CREATE TABLE Customer (
    ID IDENTITY,
    DateEntered DATETIME,
    EnteredBy TEXT,
    Name TEXT,
    LegalName TEXT,
    Address1 TEXT,
    Address2 TEXT,
    City TEXT,
    State TEXT,
    Zip TEXT,
    Website TEXT,
    Contact1 TEXT,
    Phone1 TEXT,
    Fax1 TEXT,
    Email1 TEXT,
    Contact2 TEXT,
    Phone2 TEXT,
    Fax2 TEXT,
    Email2 TEXT,
    DOT TEXT,
    Inactive FLAG,
    -- role block 3 (Business Manager)
    Name3 TEXT,
    Contact3 TEXT,
    Address3 TEXT,
    City3 TEXT,
    State3 TEXT,
    Zip3 TEXT,
    Phone3 TEXT,
    Cell3 TEXT,
    Fax3 TEXT,
    Email3 TEXT,
    Website3 TEXT,
    -- role block 4 (Personal Manager)
    Name4 TEXT,
    Contact4 TEXT,
    Address4 TEXT,
    City4 TEXT,
    State4 TEXT,
    Zip4 TEXT,
    Phone4 TEXT,
    Cell4 TEXT,
    Fax4 TEXT,
    Email4 TEXT,
    Website4 TEXT,
    -- role block 5 (Tour Manager)
    Name5 TEXT,
    Contact5 TEXT,
    Address5 TEXT,
    City5 TEXT,
    State5 TEXT,
    Zip5 TEXT,
    Phone5 TEXT,
    Cell5 TEXT,
    Fax5 TEXT,
    Email5 TEXT,
    Website5 TEXT,
    -- role block 6 (Production Manager)
    Name6 TEXT,
    Contact6 TEXT,
    Address6 TEXT,
    City6 TEXT,
    State6 TEXT,
    Zip6 TEXT,
    Phone6 TEXT,
    Cell6 TEXT,
    Fax6 TEXT,
    Email6 TEXT,
    Website6 TEXT,
    Notes TEXT
);

-- One row per referral company.
CREATE TABLE ReferralCompany (
    ID IDENTITY,
    Name TEXT,
    Address1 TEXT,
    Address2 TEXT,
    City TEXT,
    State TEXT,
    Zip TEXT,
    Contact TEXT,
    Phone1 TEXT,
    Phone2 TEXT,
    Phone3 TEXT,
    Notes TEXT,
    Inactive FLAG,
    EnteredBy TEXT,
    EnteredDate DATETIME
);

-- Indexes for the lists by name.
CREATE INDEX IF NOT EXISTS IX_Customer_Name ON Customer (Name);
CREATE INDEX IF NOT EXISTS IX_ReferralCompany_Name ON ReferralCompany (Name);
