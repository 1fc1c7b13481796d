#pragma once
#include "Harness.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;
class QTextStream;

// The operations of the benchmark, by window. Each file adds its operations to the harness;
// a new window adds a file ops_<window>.cpp and one line in main.cpp.
namespace Bench {

struct Context {
    QString configPath;      // a config.txt naming the benchmark's database
    qint64 unitId = 0;       // the unit the unit window loads
    int keys = 0;            // for the single-copy keys of the starts
};

// Throws when the operation showed a message (a refusal or an error): its figures would not
// be those of the operation.
void failOnMessage();

// Start to the login window; the login with the status-bar figures.
void addShellOps(Harness& harness, Context& context);
// Opening the customer window.
void addCustomerOps(Harness& harness, Context& context);
// Opening the unit window and loading a unit; saving its maintenance grid.
void addFleetOps(Harness& harness, Context& context);
// The board, route navigator and log book over five months; the tour window's opening and a
// save; the search navigator's searches.
void addOfficeOps(Harness& harness, Context& context);
// Opening the task list, and rebuilding it over 30 days.
void addTaskListOps(Harness& harness, Context& context);
// The period reports over the last year (income, customer statements, sales, unit, driver,
// availability, income summary) and the open invoices.
void addPeriodReportOps(Harness& harness, Context& context);
// The money windows over the whole history: the commission tracker, the owner checks, the bus
// commission viewer and the accounting link window.
void addMoneyOps(Harness& harness, Context& context);
// The payment window: opening it, and saving a payment of an open invoice.
void addReceivePaymentOps(Harness& harness, Context& context);
// The daily invoice run of a tour of 20 items over a year (about 8,000 lines), written among the
// office's invoices.
void addInvoiceRunOps(Harness& harness, Context& context);

// The accounting link's GnuCash bridge (--book): the sends of an office's day, and an invoice's add
// in books of 2,000 and 20,000 invoices; beside another bridge program when one is given.
void runAccountingBook(QTextStream& out, const QString& server, const QString& oldBridge, int runs);

// Inserts rows in multi-row statements of a few hundred rows each (seeding).
void insertMany(Database& db, const QString& table, const QStringList& columns, const QList<QVariantList>& rows);

// Run alone, each on a database of its own (--board, --tours, --ownerpay):
// the schedule board of 200 units and 20,000 items over three years, seeded into the database;
void runBoard(Database& db, QTextStream& out, int units, int items, int runs);
// the tour window: opening it, loading a tour of 20 items and saving it (needs a logged-in user).
void runTourOperations(QTextStream& out);
// the tour window's payment schedule: loading a tour of 200 invoices and 500 payments, deleting an
// invoice (needs a logged-in user).
void runBillingOperations(QTextStream& out, int runs);
// the owner-due list of 1,000 units over a year of invoices, payments and checks.
void runOwnerPay(Database& db, QTextStream& out, int units, int runs);
// invoice generation: the monthly and the daily run of a tour of 20 items (--invoices).
void runInvoiceOperations(Database& db, QTextStream& out, int runs);
// the maintenance navigator's searches over 50,000 tickets and a ticket's actions (--wrenchbay).
void runWrenchbayNavigator(Database& db, QTextStream& out, int tickets, int runs);
// the preventive-maintenance run over 1,000 units, nothing due and a tenth due (--wrenchbay-pm).
void runWrenchbayPM(Database& db, QTextStream& out, int units, int runs);
// the employee time and daily-log trackers over five months of 200 employees (--employee-trackers).
void runEmployeeTrackers(Database& db, QTextStream& out, int employees, int runs);

// a report of about 2,000 pages: written to PDF, and its first page shown in the viewer (--reports).
void runReports(QTextStream& out, int runs);
// 500 invoices of four lines printed in one run to PDF, on the run's database (--report-invoices).
void runInvoicePrint(QTextStream& out, int runs);
// the company document library of 2,000 entries in 50 categories, and a print of 200 pages
// (--documents; needs a logged-in user).
void runDocuments(Database& db, QTextStream& out, int runs);
// the rich-text reader on files of deeply nested groups and of many tab stops (--rtf).
void runRichText(QTextStream& out);

} // namespace Bench
