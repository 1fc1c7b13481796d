// Benchmark operations of the tour window: opening the window, loading a tour of 20 items and
// saving it again. Needs a run state whose connection holds the schema and a logged-in user of
// type "Admin" (or one holding "Tour Entry/Edit"), and a QApplication (offscreen is fine).
// Each operation is timed with QElapsedTimer and reported with the statements it sent.
#include "tours/ItemColumns.h"
#include "tours/TourRecords.h"
#include "tours/frmRentalEntry.h"
#include "core/Database.h"
#include "shell/MainMod.h"
#include "widgets/FlexGrid.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTextStream>

namespace Bench {

// Adds a customer, a unit and a tour of 20 items, then times the three operations.
void runTourOperations(QTextStream& out)
{
    Database& db = MainMod::db();
    const qint64 customer = db.insert(QStringLiteral("Customer"), {QStringLiteral("Name")}, {QStringLiteral("Bench Co")});
    const qint64 unit = db.insert(QStringLiteral("Bus"), {QStringLiteral("Name"), QStringLiteral("Inactive")},
                                  {QStringLiteral("Bench Coach"), 0});
    TourRecords::TourHeader header;
    header.customerId = customer;
    header.tourName = QStringLiteral("Bench Tour");
    header.status = QStringLiteral("Quote - Active");
    QList<QStringList> rows;
    for (int n = 1; n <= 20; ++n) {
        QStringList row(ItemCol::Count);
        row[ItemCol::Number] = QString::number(n);
        row[ItemCol::BusID] = QString::number(unit);
        row[ItemCol::StartDate] = QStringLiteral("3/4/2024");
        row[ItemCol::EndDate] = QStringLiteral("3/10/2024");
        row[ItemCol::BusRate] = QStringLiteral("450");
        row[ItemCol::BusRateType] = QStringLiteral("Per Day");
        row[ItemCol::ReferralAmount] = n % 2 ? QStringLiteral("25") : QStringLiteral("0");
        rows << row;
    }
    const qint64 tour = *TourRecords::saveTour(db, header, rows, QStringLiteral("bench"), QDateTime::currentDateTime());

    auto report = [&](const char* what, QElapsedTimer& t, quint64 statements) {
        out << what << ": " << t.nsecsElapsed() / 1000 << " us, " << statements << " statements\n";
    };
    QElapsedTimer t;
    db.resetStatementCount();
    t.start();
    auto* window = new frmRentalEntry;
    report("tour window: open", t, db.statementCount());

    db.resetStatementCount();
    t.restart();
    window->FillForm(tour);
    report("tour window: load a tour of 20 items", t, db.statementCount());

    db.resetStatementCount();
    t.restart();
    window->SaveTour();
    report("tour window: save a tour of 20 items (and reload it)", t, db.statementCount());
    delete window;
}

} // namespace Bench
