-- Company documents and agreements: agreement templates, the company document
-- library and its categories.

-- Agreement templates: rich-text files in the agreement folder, listed by name.
CREATE TABLE LeaseTemplate (
    ID IDENTITY,
    Name TEXT,              -- up to 100 characters, stored trimmed
    LeaseFileName TEXT,     -- up to 500 characters, file name inside the agreement folder
    DateEntered DATETIME,
    EnteredBy TEXT
);

-- Company document library: one row per document (picture or PDF) or text template;
-- the ID also names the entry's file in the company document folder.
CREATE TABLE PolicyBook (
    ID IDENTITY,
    DocNumber TEXT,
    Name TEXT,
    CategoryID BIGINT,      -- PolicyBookCategory.ID
    FileName TEXT,          -- always written empty
    FileType TEXT,          -- file extension of a document; "doc" for a text template
    FileLocation TEXT,      -- always written empty
    EmployeeDoc FLAG,
    DriverDoc FLAG,
    CustomerDoc FLAG,
    OwnerDoc FLAG,
    BusDoc FLAG,
    Deleted FLAG,
    EnteredBy TEXT,
    EnteredDate DATETIME,
    EditedBy TEXT,
    EditedDate DATETIME,
    SaveToken TEXT          -- the last committed save's own mark, which names the files it set aside
);

-- Categories of the company document library (names may repeat).
CREATE TABLE PolicyBookCategory (
    ID IDENTITY,
    Name TEXT               -- up to 100 characters, stored trimmed
);
