-- Schedule board, routes and log books.

-- One user's order of the units in the Contracts band of the schedule board:
-- one row per user and unit; replaced whole when the user saves the order.
CREATE TABLE ScheduleNavigatorOrder (
    UserName TEXT NOT NULL,
    BusID BIGINT NOT NULL,
    BusOrder INTEGER,
    PRIMARY KEY (UserName, BusID)
);

-- Route legs of one unit on one tour, numbered 1..n without gaps and replaced whole
-- at every save; TotalMileage repeats the route's total on every leg of the tour and unit.
CREATE TABLE TourRoute (
    TourID BIGINT NOT NULL,
    BusID BIGINT NOT NULL,
    Row INTEGER NOT NULL,
    CityState TEXT,
    StartDate DATE,
    EndDate DATE,
    MileageBetween INTEGER,
    TotalMileage INTEGER,
    EnteredBy TEXT,
    EnteredDate DATETIME,
    PRIMARY KEY (TourID, BusID, Row)
);

-- Turned-in driver log books: one row per driver and day. Recording a day that another
-- user recorded meanwhile adds nothing; removing deletes the row of the driver and day.
CREATE TABLE DriverLogBook (
    ID IDENTITY,
    DriverID BIGINT,
    LogDate DATE,
    EnteredDate DATETIME,
    EnteredBy TEXT,
    UNIQUE (DriverID, LogDate)
);

-- Indexes for the board's readers by unit and by driver over a range of days.
CREATE INDEX IF NOT EXISTS IX_TourRoute_BusID_StartDate ON TourRoute (BusID, StartDate);
CREATE INDEX IF NOT EXISTS IX_DriverLogBook_DriverID_LogDate ON DriverLogBook (DriverID, LogDate);
-- The legs that hold a day of a span; with the legs' length in days (EndDate less StartDate,
-- IX_TourRoute_Days, made by the program as the items' length index is) it bounds the range.
CREATE INDEX IF NOT EXISTS IX_TourRoute_EndDate_StartDate ON TourRoute (EndDate, StartDate);
