#pragma once
#include "accounting/LinkGrid.h"
#include "accounting/SimulatedBook.h"
#include "TestDb.h"
#include "widgets/FlexGrid.h"

#include <QDate>
#include <QtTest>

// What the run tests share: a simulated book put in place for the test, a tab's grid of ticked
// rows with their keys, and the rows of an invoice.
namespace LinkTest {

// The book for one test, taken away again at its end.
struct BookInPlace
{
    std::shared_ptr<Accounting::SimulatedBook> book = std::make_shared<Accounting::SimulatedBook>();
    BookInPlace() { Accounting::Books::setCurrent(book); }
    ~BookInPlace() { Accounting::Books::setCurrent(nullptr); }
    Accounting::SimulatedBook* operator->() const { return book.get(); }
    Accounting::SimulatedBook& operator*() const { return *book; }
};

// A tab's list: a header row, then one ticked row per key.
inline void fillGrid(FlexGrid& grid, int cols, const QList<Accounting::RowKeys>& keys)
{
    grid.setCols(cols);
    grid.setRows(0);
    QStringList header;
    for (int c = 0; c < cols; ++c)
        header << QStringLiteral("C%1").arg(c);
    grid.addRow(header);
    grid.setFixedRows(1);
    for (const Accounting::RowKeys& k : keys) {
        QStringList cells(cols);
        cells[0] = QStringLiteral("True");
        const int r = grid.addRow(cells);
        Accounting::setRowKeys(grid, r, k);
    }
}

inline QStringList column(const FlexGrid& grid, int col)
{
    QStringList out;
    for (int r = grid.fixedRows(); r < grid.rows(); ++r)
        out << grid.textMatrix(r, col);
    return out;
}

// A customer, a tour of a long name, an owner's coach booked as item 1 at 500 a day with a
// commission of 100 a day.
struct Booking
{
    Fixture& f;
    qint64 customer, tour, owner, coach;
    explicit Booking(Fixture& fx) : f(fx)
    {
        customer = f.add(QStringLiteral("Customer"), {{"Name", "O'Neil Touring"}});
        tour = f.add(QStringLiteral("Tour"), {{"TourName", "The Long Goodbye World Tour 2026"}, {"CustomerID", customer}});
        owner = f.add(QStringLiteral("Owner"), {{"Name", "Hank Miller"}});
        coach = f.add(QStringLiteral("Bus"), {{"Name", "Coach 7"}, {"Type", "Bus"}, {"OwnerID", owner}});
        f.addRow(QStringLiteral("TourItems"), {{"ID", 1}, {"TourID", tour}, {"BusID", coach}, {"BusRate", 500.0},
                                               {"BusRateType", "Per Day"}, {"Commission", 100.0},
                                               {"CommissionPerMonth", 0.0}});
    }
    qint64 invoice(double total, const QString& qbid = QString())
    {
        return f.add(QStringLiteral("Invoice"), {{"TourID", tour}, {"CustomerID", customer},
                                                 {"InvoiceDate", QDate(2026, 3, 2)}, {"DueDate", QDate(2026, 4, 1)},
                                                 {"InvoiceTotal", total}, {"Type", "Daily"}, {"QBID", qbid}});
    }
    // A line; unit lines name the coach and item 1.
    void line(qint64 invoice, int row, const QString& acct, double qty, double rate, const QString& uom = QStringLiteral("Days"),
              bool taxable = false, qint64 unit = -1, const QString& busType = QString())
    {
        const bool unitLine = acct == QLatin1String("Bus") || acct == QLatin1String("Sub-Lease Bus") || acct == QLatin1String("Trailer");
        if (unit < 0)
            unit = unitLine ? coach : 0;
        f.add(QStringLiteral("InvoiceItems"),
              {{"InvoiceID", invoice}, {"Row", row}, {"TourID", tour}, {"TourItemID", 1}, {"Qty1", 1.0}, {"Qty2", qty},
               {"UoM", uom}, {"Description", QStringLiteral("%1 line %2").arg(acct).arg(row)}, {"Rate", rate},
               {"PriceExt", qty * rate}, {"BusID", unit}, {"BusType", busType.isEmpty() && unitLine ? acct : busType},
               {"Acct", acct}, {"Taxable", taxable ? 1 : 0}});
    }
    QString text(const QString& sql, const QVariantList& args = {}) { return f.db().scalar(sql, args).toString(); }
};

// Makes every change of the table's rows fail in the database (or lets them pass again).
inline void refuseUpdates(Database& db, const QString& table, bool on)
{
    const QString name = QStringLiteral("refuse_") + table.toLower();
    if (db.isPostgres()) {
        if (on) {
            db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger AS $$ BEGIN "
                                   "RAISE EXCEPTION '%2 locked'; END $$ LANGUAGE plpgsql").arg(name, table));
            db.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 FOR EACH ROW EXECUTE FUNCTION %1()").arg(name, table));
        } else {
            db.exec(QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table));
        }
    } else if (on) {
        db.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 BEGIN SELECT RAISE(ABORT, '%2 locked'); END").arg(name, table));
    } else {
        db.exec(QStringLiteral("DROP TRIGGER %1").arg(name));
    }
}

} // namespace LinkTest
