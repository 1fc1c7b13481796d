/*
 * Writes a made-up office into an empty schema: units, drivers, customers, tours with their items
 * and documents, and maintenance records, all inside one transaction. Rows get their IDs here, so
 * related rows can point at each other without reading keys back. Each Inserter gathers rows and
 * writes the remainder when its block closes, which is why the blocks end before anything reads
 * those tables. The identity counters are then moved on, seedMoney builds the invoices from the
 * stored tours, and the company and the login user come last.
 */
#include "Seed.h"
#include "core/Database.h"
#include "shell/Company.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>
#include <cstdio>

namespace Bench {

namespace {

// Rows written many to a statement: as many as the bound values allow on both engines.
class Inserter
{
public:
    Inserter(Database& db, QString table, QStringList columns)
        : m_db(db), m_table(std::move(table)), m_columns(std::move(columns))
    {
        // Reads m_columns because `columns` has already been moved from. Eight columns would allow
        // 3750 rows and are held to 500; the limit on values takes over only above 60 columns.
        m_perStatement = std::max(1, std::min(500, 30000 / int(m_columns.size())));
    }
    // The last, partly filled statement is written here, so an Inserter must go out of scope
    // before its rows are read back.
    ~Inserter() { flush(); }

    void add(const QVariantList& row)
    {
        // Appends the row's values to one flat list. A row must hold exactly one value per column,
        // in column order, or every later value would slip into the wrong place.
        m_values += row;
        if (++m_rows == m_perStatement)
            flush();
    }

    void flush()
    {
        // A row count that is an exact multiple of the statement size leaves nothing for the
        // destructor, and an INSERT without rows is not valid SQL.
        if (m_rows == 0)
            return;
        QStringList marks;
        for (int i = 0; i < m_columns.size(); ++i)
            marks << QStringLiteral("?");
        const QString one = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        QStringList all;
        for (int i = 0; i < m_rows; ++i)
            all << one;
        // Two columns and three rows give (?,?),(?,?),(?,?), matched from left to right by the six
        // gathered values.
        m_db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                         .arg(m_table, m_columns.join(QLatin1Char(',')), all.join(QLatin1Char(','))),
                     m_values);
        m_values.clear();
        m_rows = 0;
    }

private:
    Database& m_db;
    QString m_table;
    QStringList m_columns;
    QVariantList m_values;
    int m_rows = 0;
    int m_perStatement = 1;
};

QStringList cols(std::initializer_list<const char*> names)
{
    QStringList result;
    for (const char* n : names)
        result << QString::fromLatin1(n);
    return result;
}

// Rows written with explicit IDs do not move a PostgreSQL sequence, so the next ordinary insert
// would collide with ID 1. The `false` makes the value given the next one handed out: 1001 after a
// highest ID of 1000, and 1 for an empty table.
void advanceIdentity(Database& db, const QString& table)
{
    if (db.isPostgres())
        db.scalar(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), COALESCE((SELECT MAX(ID) FROM %1), 0) + 1, false)")
                      .arg(table));
}

} // namespace

bool seeded(Database& db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Bus")).toLongLong() > 0;
}

void seed(Database& db, const OfficeSize& size, const QDate& today)
{
    QElapsedTimer timer;
    timer.start();
    // The fixed start value makes the same sizes and the same day give the same office. A draw
    // added or moved changes every value drawn after it.
    QRandomGenerator rng(20240601);
    // The doubled entry makes a signed contract twice as likely as any other status. Four of the
    // six begin with "Contract", the text seedMoney looks for before it pays an owner.
    const QStringList statuses{QStringLiteral("Contract - Signed"), QStringLiteral("Contract - Signed"),
                               QStringLiteral("Contract - Committed"), QStringLiteral("Contract - Verbal"),
                               QStringLiteral("Quote - Closed"), QStringLiteral("Quote - Active")};
    const QDateTime now(today, QTime(9, 0));
    Transaction tx(db);
    {
        Inserter bus(db, QStringLiteral("Bus"), cols({"ID", "Name", "Type", "Inactive", "OwnerID", "Lease"}));
        // Every fifth unit is a trailer and every fortieth inactive; as 40 is a multiple of 5, the
        // inactive units are all trailers. The owner stays 0 until seedMoney assigns one.
        for (int i = 1; i <= size.units; ++i)
            bus.add({i, QStringLiteral("Unit %1").arg(i, 5, 10, QLatin1Char('0')),
                     i % 5 == 0 ? QStringLiteral("Trailer") : QStringLiteral("Bus"), i % 40 == 0 ? 1 : 0, 0, 1500.0});
    }
    {
        Inserter driver(db, QStringLiteral("Driver"), cols({"ID", "Name", "Inactive", "DefaultRate"}));
        for (int i = 1; i <= size.drivers; ++i)
            driver.add({i, QStringLiteral("Driver %1").arg(i, 4, 10, QLatin1Char('0')), 0, 250.0});
    }
    {
        Inserter customer(db, QStringLiteral("Customer"), cols({"ID", "Name", "City", "State", "DateEntered"}));
        for (int i = 1; i <= size.customers; ++i)
            customer.add({i, QStringLiteral("Customer %1 Tours").arg(i, 6, 10, QLatin1Char('0')),
                          QStringLiteral("Nashville"), QStringLiteral("TN"), now});
    }
    // Tours and items: spread evenly from `years` back to half a year ahead, each item 2 to 30
    // days long with up to 2 travel days either side.
    const int tours = std::max(1, size.items / 2);
    const QDate first = today.addYears(-size.years);
    // Half a year ahead is taken as 183 days, so part of the tours lie in the future and get no
    // invoice.
    const qint64 span = first.daysTo(today.addDays(183));
    {
        Inserter tour(db, QStringLiteral("Tour"), cols({"ID", "CustomerID", "TourName", "Status", "DateEntered"}));
        Inserter item(db, QStringLiteral("TourItems"),
                      cols({"ID", "TourID", "StartDate", "EndDate", "TravelDaysIn", "TravelDaysOut", "BusID",
                            "BusRate", "BusRateType", "DriverID", "BusTotal"}));
        Inserter docs(db, QStringLiteral("Documents"), cols({"ID", "Name", "CategoryID", "FileType", "EnteredDate"}));
        Inserter map(db, QStringLiteral("DocumentMap"), cols({"ImageID", "MapType", "MapID", "EnteredDate"}));
        // A route of two legs on the first item of every tour, as the office enters them.
        Inserter legs(db, QStringLiteral("TourRoute"),
                      cols({"TourID", "BusID", "Row", "CityState", "StartDate", "EndDate", "MileageBetween", "TotalMileage"}));
        // A contact on every third tour.
        Inserter contacts(db, QStringLiteral("TourContacts"),
                          cols({"TourID", "ContactType", "Name", "Contact", "City", "State", "Phone"}));
        int written = 0;
        qint64 docId = 0;
        for (int t = 1; t <= tours; ++t) {
            // A braced list is evaluated from left to right, so the customer is drawn before the
            // status. An ordinary call with several draws as arguments would not fix that order.
            tour.add({t, 1 + int(rng.bounded(size.customers)), QStringLiteral("Tour %1").arg(t),
                      statuses.at(int(rng.bounded(int(statuses.size())))), now});
            // Tour starts rise evenly with the tour number: over a span of 1278 days, tour 50,000
            // of 100,000 starts 639 days after the first date.
            const QDate start = first.addDays(span * t / tours);
            // The last tour takes whatever is left, so the total is exact: five items make two
            // tours, with two items and three. With no items at all there is still one tour, an
            // empty one.
            const int itemsHere = t == tours ? size.items - written : std::min(2, size.items - written);
            for (int n = 1; n <= itemsHere; ++n) {
                const QDate s = start.addDays(rng.bounded(3));
                // The end lies 2 to 30 days after the start, which is 3 to 31 days when both ends
                // are counted, as the total below does.
                const QDate e = s.addDays(2 + rng.bounded(29));
                const bool monthly = rng.bounded(10) == 0;
                const int unit = 1 + int(rng.bounded(size.units));
                // The unit's total: the days at the day rate, or one month at the month rate (the
                // random numbers drawn in the order they always were).
                const double in = rng.bounded(3), out = rng.bounded(3);
                const double rate = monthly ? 9000.0 : 250.0 + rng.bounded(500);
                // Item IDs restart at 1 in each tour, so an item is identified only together with
                // its tour. A daily rate of 300 over ten days totals 3000, while a monthly item
                // costs 9000 whatever its length.
                item.add({n, t, s, e, in, out, unit, rate,
                          monthly ? QStringLiteral("Per Month") : QStringLiteral("Per Day"),
                          1 + int(rng.bounded(size.drivers)), monthly ? rate : rate * double(s.daysTo(e) + 1)});
                if (n == 1) {
                    const QDate middle = s.addDays(s.daysTo(e) / 2);
                    legs.add({t, unit, 1, QStringLiteral("Nashville, TN"), s, middle, 0, 420});
                    legs.add({t, unit, 2, QStringLiteral("Memphis, TN"), middle, e, 210, 420});
                }
                ++written;
            }
            if (t % 3 == 0)
                contacts.add({t, QStringLiteral("Tour Manager"), QStringLiteral("Crew %1").arg(t % 500),
                              QStringLiteral("Manager %1").arg(t), QStringLiteral("Austin"), QStringLiteral("TX"),
                              QStringLiteral("5125550%1").arg(t % 1000, 3, 10, QLatin1Char('0'))});
            if (t % 2 == 0) {   // an agreement for every other tour
                ++docId;
                docs.add({docId, QStringLiteral("Agreement %1").arg(t), 1, QStringLiteral("pdf"), now});
                map.add({docId, QStringLiteral("Tour"), t, now});
            }
        }
        // A few documents on every unit.
        for (int u = 1; u <= size.units; ++u) {
            for (int k = 0; k < 5; ++k) {
                // Continues the numbering of the tour agreements, as both kinds share the
                // Documents table.
                ++docId;
                docs.add({docId, QStringLiteral("Registration %1").arg(k), 1, QStringLiteral("pdf"), now});
                map.add({docId, QStringLiteral("Bus"), u, now});
            }
        }
    }
    {
        Inserter images(db, QStringLiteral("BusImages"), cols({"BusID", "ImageName", "FileType"}));
        Inserter values(db, QStringLiteral("BusWrenchbay"),
                        cols({"BusID", "BusWrenchbayFieldID", "FieldValue", "Notes", "EnteredDate", "EnteredBy"}));
        Inserter tickets(db, QStringLiteral("WrenchbayTicket"), cols({"ID", "BusID", "TicketDate", "Status", "Priority"}));
        Inserter actions(db, QStringLiteral("WrenchbayAction"), cols({"TicketID", "ActionDate", "Description", "Amount"}));
        const auto fields = db.rows(QStringLiteral("SELECT ID, FieldType FROM BusWrenchbayFields ORDER BY ID"));
        qint64 ticketId = 0;
        for (int u = 1; u <= size.units; ++u) {
            for (const char* side : {"Front", "Rear", "Interior"})
                images.add({u, QString::fromLatin1(side), QStringLiteral("jpg")});
            // Fills every third maintenance field, with text that suits the field's type; a Number
            // field at position 3 gets 1003. The fields come from the schema, so an empty table
            // yields no values.
            for (int f = 0; f < fields.size(); f += 3)
            {
                const QString type = fields.at(f).value(1).toString();
                const QString value = type == QLatin1String("Date")     ? QStringLiteral("3/15/2024")
                                      : type == QLatin1String("Number") ? QStringLiteral("%1").arg(1000 + f)
                                                                        : QStringLiteral("checked");
                values.add({u, fields.at(f).value(0), value, QString(), now, QStringLiteral("seed")});
            }
            for (int k = 0; k < 10; ++k) {
                // Ten tickets per unit go back in steps of 30 days, to 270 days ago, and only the
                // newest is open.
                ++ticketId;
                tickets.add({ticketId, u, today.addDays(-30 * k), k == 0 ? QStringLiteral("Open") : QStringLiteral("Closed"),
                             QStringLiteral("Low")});
                actions.add({ticketId, today.addDays(-30 * k), QStringLiteral("Oil change"), 120.0});
                actions.add({ticketId, today.addDays(-30 * k + 1), QStringLiteral("Tires checked"), 0.0});
            }
        }
    }
    // Runs after the blocks above have closed, since the highest ID must include the rows their
    // destructors wrote. TourItems is left out because its IDs count within a tour.
    for (const char* table : {"Bus", "Driver", "Customer", "Tour", "Documents", "DocumentMap", "BusImages",
                              "BusWrenchbay", "WrenchbayTicket", "WrenchbayAction"})
        advanceIdentity(db, QString::fromLatin1(table));

    // Reads the units, tours and items back from the database, so it must follow their blocks.
    seedMoney(db, size, today);

    Company::Row company;
    company.Name = QStringLiteral("Bench Coaches");
    company.State = QStringLiteral("TN");
    company.KeyPressDelay = 1;
    Company::saveRow(db, company);
    const qint64 user = db.insert(db.userTable(),
                                  cols({"Username", "Password", "Type", "Inactive"}),
                                  {QString::fromLatin1(UserName), QString::fromLatin1(Password), QStringLiteral("Admin"), 0});
    // Gives the user one row for each permission the table holds at this moment.
    db.execute(QStringLiteral("INSERT INTO UserPermission (UserID, PermissionID) SELECT ?, ID FROM Permission"), {user});
    tx.commit();
    if (db.isPostgres())
        db.exec(QStringLiteral("ANALYZE"));   // as the server's autovacuum soon would; SQLite keeps no statistics unasked
    std::printf("Seeded %d units, %d customers, %d tours, %d items in %.1f s\n", size.units, size.customers, tours,
                size.items, double(timer.elapsed()) / 1000.0);
    std::fflush(stdout);
}

} // namespace Bench
