-- Reports keep no permanent tables: their scratch tables are temporary tables of the
-- connection, created when a report first needs them.

-- The reports' reads of a period: the log books of its days (the missing log books), the
-- payments dated in it (the customer statements), the maintenance actions dated in it (the
-- unit income summary) and every employee's payroll notes and tasks in it, each read by its
-- dates rather than through the years behind.
CREATE INDEX IF NOT EXISTS IX_DriverLogBook_LogDate ON DriverLogBook (LogDate);
CREATE INDEX IF NOT EXISTS IX_ReceivePayment_PaymentDate ON ReceivePayment (PaymentDate);
CREATE INDEX IF NOT EXISTS IX_WrenchbayAction_ActionDate ON WrenchbayAction (ActionDate);
CREATE INDEX IF NOT EXISTS IX_EmployeeWorkNotes_NoteDate ON EmployeeWorkNotes (NoteDate);
CREATE INDEX IF NOT EXISTS IX_EmployeeTask_TaskDue ON EmployeeTask (TaskDue);
