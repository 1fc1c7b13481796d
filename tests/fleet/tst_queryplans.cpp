#include "TestDb.h"
#include "fleet/BusDocuments.h"
#include "fleet/BusMaintenance.h"
#include "fleet/BusPictures.h"
#include "shell/HomeScreenFigures.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <QtTest>

// The statements that read the largest tables (the status-bar figures, a unit's documents,
// pictures and maintenance values) read index ranges, never a whole large table: SQLite's
// plan of each is checked for a full scan.
class tst_queryplans : public QObject
{
    Q_OBJECT

    struct Sent {
        QString sql;
        QVariantList args;
    };

    // The tables that grow with the years.
    static bool large(const QString& table)
    {
        static const QStringList tables{"TourItems", "Tour", "DocumentMap", "Documents", "BusImages",
                                        "BusWrenchbay", "WrenchbayTicket", "WrenchbayAction", "Customer"};
        return tables.contains(table, Qt::CaseInsensitive);
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    void readersUseIndexes_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("rangeOf");   // a step the plan must hold: the range that bounds the rows
        QTest::newRow("status-bar figures") << "figures" << "SEARCH TourItems USING INDEX IX_TourItems_EndDate_StartDate (EndDate>? AND EndDate<?)";
        QTest::newRow("a unit's documents") << "documents" << "SEARCH DocumentMap USING INDEX IX_DocumentMap_MapType_MapID";
        QTest::newRow("a unit's pictures") << "pictures" << "SEARCH BusImages USING INDEX IX_BusImages_BusID";
        QTest::newRow("a unit's maintenance values") << "maintenance" << "SEARCH WB USING INDEX";
    }

    void readersUseIndexes()
    {
        QFETCH(QString, reader);
        QFETCH(QString, rangeOf);
        if (TestDb::usingPostgres())
            QSKIP("SQLite's plans; the benchmark prints PostgreSQL's at size.");
        Fixture f;
        Database& db = f.db();
        const qint64 bus = f.add("Bus", {{"Name", "Coach"}, {"Type", "Bus"}, {"Inactive", 0}});
        const qint64 tour = f.add("Tour", {{"TourName", "Spring"}, {"Status", "Contract - Signed"}});
        f.addRow("TourItems", {{"ID", 1}, {"TourID", tour}, {"BusID", bus}, {"StartDate", QDate(2024, 1, 1)},
                               {"EndDate", QDate(2024, 1, 5)}, {"BusRate", 100.0}});

        QList<Sent> sent;
        db.setObserver([&sent](const QString& sql, const QVariantList& args) { sent << Sent{sql, args}; });
        if (reader == "figures")
            HomeScreenFigures::panelTexts(db, QDate(2024, 1, 3));
        else if (reader == "documents")
            BusDocuments::sections(bus);
        else if (reader == "pictures")
            BusPictures::list(db, bus);
        else
            BusMaintenance::load(db, bus);
        db.setObserver({});
        QVERIFY(!sent.isEmpty());

        static const QRegularExpression scan(QStringLiteral("^SCAN (TABLE )?([A-Za-z_]+)"));
        QStringList all;
        for (const Sent& s : sent) {
            QStringList plan;
            for (const QSqlRecord& r : db.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + s.sql, s.args))
                plan << r.value(r.count() - 1).toString();
            all += plan;
            for (const QString& step : plan) {
                const auto m = scan.match(step);
                QVERIFY2(!m.hasMatch() || !large(m.captured(2)),
                         qPrintable(QStringLiteral("%1\n  %2").arg(s.sql, plan.join(QStringLiteral("\n  ")))));
            }
        }
        QVERIFY2(std::any_of(all.begin(), all.end(), [&](const QString& step) { return step.startsWith(rangeOf); }),
                 qPrintable(all.join('\n')));
    }
};

QTEST_GUILESS_MAIN(tst_queryplans)
#include "tst_queryplans.moc"
