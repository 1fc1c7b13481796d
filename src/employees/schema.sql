-- Employees: the employee record (also the program and web login), user types,
-- permissions granted, owner links, web access, commission rates, work notes, tasks,
-- task types, time off and daily logs.

-- One row per employee; also the program login and the web login. The column order is
-- fixed: the evaluation report binds the whole row by position. Username and Password
-- are kept as stored because the outside web site reads them. Usernames are checked
-- for duplicates by the window, not by the table.
CREATE TABLE "User" (
    ID IDENTITY,
    FirstName TEXT,
    MiddleName TEXT,
    LastName TEXT,
    Address1 TEXT,
    Address2 TEXT,
    City TEXT,
    State TEXT,
    Zip TEXT,
    Phone TEXT,
    Cell TEXT,
    Fax TEXT,
    Email TEXT,
    SSN TEXT,
    DLN TEXT,
    Gender TEXT,
    DOB DATE,
    HireDate DATE,
    ReleaseDate DATE,
    PayRate MONEY,
    PayType TEXT,
    FamilyInfo TEXT,
    MedicalInfo TEXT,
    EmergencyInfo TEXT,
    SpecialSkills TEXT,
    JobTitle TEXT,
    WorkResponsibilities TEXT,
    Inactive FLAG,
    Type TEXT,
    Username TEXT,
    Password SECRET,
    WebPermission TEXT,
    EnteredDate DATE,          -- the employee table stores the date alone
    EnteredBy TEXT,
    EditedDate DATE,
    EditedBy TEXT,
    VacationDays INTEGER,
    PersonalDays INTEGER,
    SickDays INTEGER
);

-- User types; installed with the database, never written. Compared exactly by the code.
CREATE TABLE UserType (
    Name TEXT NOT NULL,
    PRIMARY KEY (Name)
);
INSERT INTO UserType (Name) VALUES ('Admin'), ('Owner'), ('User');

-- One row per permission granted to a user; replaced whole on the employee's save.
CREATE TABLE UserPermission (
    UserID BIGINT NOT NULL,
    PermissionID BIGINT NOT NULL,
    PRIMARY KEY (UserID, PermissionID)
);

-- One row per owner whose units a user of type "Owner" may see.
CREATE TABLE UserOwner (
    UserID BIGINT NOT NULL,
    OwnerID BIGINT NOT NULL,
    PRIMARY KEY (UserID, OwnerID)
);

-- One row per customer (by name, not ID) a web sales rep or web customer may see;
-- read by the outside web site.
CREATE TABLE WebUserCustomers (
    UserID BIGINT NOT NULL,
    CustomerName TEXT NOT NULL,
    PRIMARY KEY (UserID, CustomerName)
);

-- One employee's rate for one commission type (a fraction: 0.05 is 5 %); a rate set
-- back to 0 keeps its row.
CREATE TABLE EmployeeCommissionRate (
    ID IDENTITY,
    EmployeeID BIGINT,
    TypeID BIGINT,
    Rate DOUBLE,
    EnteredBy TEXT,
    EnteredDate DATETIME,
    EditedBy TEXT,
    EditedDate DATETIME,
    UNIQUE (EmployeeID, TypeID)
);

-- Dated, graded notes about an employee ("Good", "Ok", "Bad").
CREATE TABLE EmployeeWorkNotes (
    ID IDENTITY,
    EmployeeID BIGINT,
    NoteDate DATE,
    NoteType TEXT,
    Note TEXT,
    EnteredBy TEXT,
    EnteredDate DATETIME
);
CREATE INDEX IF NOT EXISTS IX_EmployeeWorkNotes_EmployeeID ON EmployeeWorkNotes (EmployeeID);

-- Tasks assigned to an employee.
CREATE TABLE EmployeeTask (
    ID IDENTITY,
    EmployeeID BIGINT,
    TaskDue DATE,
    Priority TEXT,
    Status TEXT,
    Task TEXT,
    TaskResponse TEXT,
    EnteredBy TEXT,
    EnteredDate DATETIME
);
CREATE INDEX IF NOT EXISTS IX_EmployeeTask_EmployeeID_TaskDue ON EmployeeTask (EmployeeID, TaskDue);

-- General office tasks that belong to no employee; Category is a copy of a task type name.
CREATE TABLE Tasks (
    ID IDENTITY,
    Category TEXT,
    TaskAction TEXT,
    TaskDate DATE,
    Description TEXT,
    DateEntered DATETIME,
    EnteredBy TEXT
);
CREATE INDEX IF NOT EXISTS IX_Tasks_TaskDate ON Tasks (TaskDate);

-- Task categories, keyed by name (stored trimmed). "Accounts Receivable", "Employee"
-- and "Tour Action" are the names of the task list's generated sources.
CREATE TABLE TaskType (
    TaskType TEXT NOT NULL,
    PRIMARY KEY (TaskType)
);
INSERT INTO TaskType (TaskType) VALUES ('Accounts Receivable'), ('Employee'), ('General'), ('Tour Action');

-- Hours and days off: one row per employee and day.
CREATE TABLE EmployeeTime (
    ID IDENTITY,
    EmployeeID BIGINT,
    TranDate DATE,
    TranType TEXT,
    Hours DOUBLE,
    Notes TEXT,
    EnteredBy TEXT,
    EnteredDate DATETIME,
    EditedBy TEXT,
    EditedDate DATETIME,
    UNIQUE (EmployeeID, TranDate)
);

-- Daily log notes: one row per employee and day.
CREATE TABLE EmployeeDailyLog (
    ID IDENTITY,
    EmployeeID BIGINT,
    TranDate DATE,
    Notes TEXT,
    EnteredBy TEXT,
    EnteredDate DATETIME,
    EditedBy TEXT,
    EditedDate DATETIME,
    UNIQUE (EmployeeID, TranDate)
);

-- The task list reads the span's tour item starts, invoices falling due and days off by their day.
CREATE INDEX IF NOT EXISTS IX_TourItems_StartDate ON TourItems (StartDate);
CREATE INDEX IF NOT EXISTS IX_Invoice_DueDate ON Invoice (DueDate);
CREATE INDEX IF NOT EXISTS IX_EmployeeTime_TranDate ON EmployeeTime (TranDate);
