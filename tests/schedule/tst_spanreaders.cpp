#include "BoardFixture.h"
#include "core/DbValue.h"
#include "schedule/LogBook.h"
#include "schedule/RouteNavigator.h"
#include "schedule/ScheduleBoard.h"
#include "widgets/CalendarSpan.h"

#include <QtTest>

// The board, the route navigator and the log book read the bookings and legs of their five
// months by the dates' index, bounded behind by the span's first day and ahead by its last day
// plus the longest booking. Whatever lies at the edges of that range is read exactly as a plain
// overlap of the dates would read it.
class tst_spanreaders : public QObject
{
    Q_OBJECT

    // Five months from January to May 2024.
    const CalendarSpan Span{QDate(2024, 3, 15)};

    struct Case {
        const char* name;
        QDate start;
        QDate end;
        bool read;
    };
    QList<Case> cases() const
    {
        const QDate first = Span.first();
        const QDate last = Span.last();
        return {
            {"inside", first.addDays(10), first.addDays(14), true},
            {"ends on the first day", first.addDays(-30), first, true},
            {"ends the day before", first.addDays(-30), first.addDays(-1), false},
            {"starts on the last day", last, last.addDays(3), true},
            {"starts the day after", last.addDays(1), last.addDays(3), false},
            // The longest booking: it starts long before the span and ends long after it.
            {"covers the span", first.addDays(-200), last.addDays(200), true},
            {"a year ahead", last.addDays(365), last.addDays(370), false},
            {"years behind", first.addYears(-3), first.addYears(-3).addDays(9), false},
            {"one day, the last", last, last, true},
            // An open-ended lease, written to the latest date a date box takes.
            {"to 12/31/9999", first.addYears(-2), QDate(9999, 12, 31), true},
        };
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    void readsWhatHoldsADayOfTheSpan()
    {
        using namespace BoardFixture;
        Fixture f;
        const qint64 dale = driver(f, "Dale");
        QStringList expected;
        for (const Case& c : cases()) {
            const qint64 bus = unit(f, QString::fromLatin1(c.name));
            const qint64 t = tour(f, "Acme", QString::fromLatin1(c.name), "Contract - Signed");
            item(f, t, 1, bus, c.start, c.end, 0, 0, dale);
            leg(f, t, bus, 1, "Nashville, TN", c.start, c.end);
            if (c.read)
                expected << QString::fromLatin1(c.name);
        }
        auto names = [&](auto tourIds) {
            QStringList out;
            for (qint64 id : tourIds)
                out << DbValue::toText(f.db().scalar("SELECT TourName FROM Tour WHERE ID = ?", {id}));
            out.sort();
            return out;
        };
        expected.sort();

        QList<qint64> board, routes, logBook;
        for (const ScheduleBoard::Item& i : ScheduleBoard::read(f.db(), Span, "ann").items)
            board << i.tourId;
        for (const RouteLeg& l : RouteNavigator::read(f.db(), Span).legs)
            routes << l.tourId;
        for (const LogBook::Item& i : LogBook::read(f.db(), Span).items)
            logBook << i.tourId;
        QCOMPARE(names(board), expected);
        QCOMPARE(names(routes), expected);
        QCOMPARE(names(logBook), expected);
    }
};

QTEST_MAIN(tst_spanreaders)
#include "tst_spanreaders.moc"
