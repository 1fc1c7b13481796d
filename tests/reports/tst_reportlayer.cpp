/*
 * Follows report data along its whole path: SQL results or literal values become a RowSet typed by
 * a Contract, a Layout and its rows become a Report, a Paginator splits that into pages, and
 * writePdf makes a file that is read back with PDF tools. Only the first test reads rows from a
 * database; the others build theirs in code. The static helpers supply a small tickets-and-actions
 * report, and each call makes a new layout, so one test's changes do not reach another. Tests with
 * a _data partner run once for each row of its table and fetch the columns by the names declared
 * there.
 */
#include "TestDb.h"
#include "PdfFiles.h"
#include "reports/IdList.h"
#include "reports/Paginator.h"
#include "reports/ReportTexts.h"

#include <QImage>
#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Reports;
using namespace Reports::Types;

// The report layer: rows checked against a layout's fields, the company headers, ID lists, and
// pages laid out and painted to PDF.
class tst_reportlayer : public QObject
{
    Q_OBJECT

    static int pdfPages(const QString& file)
    {
        const QString info = PdfFiles::about({QStringLiteral("pdfinfo")}, file);
        // The match needs at least one blank and then digits, so a line such as "Pages:   2" gives
        // 2.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        // No real file has -1 pages, so output without a page count fails the caller's comparison
        // instead of passing for an empty document.
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    // The sample: tickets grouped by unit, a page per unit, the unit's total in its footer, each
    // ticket's actions from a subreport, the grand total at the end.
    static const Contract& ticketFields()
    {
        // The order counts: the literal rows in the tests give their values by position in this
        // list, not by name.
        static const Contract c{{"ID", Num}, {"Unit", Txt, 50}, {"TicketDate", Date}, {"Amount", Num}, {"Closed", Bool}};
        return c;
    }
    static const Contract& actionFields()
    {
        static const Contract c{{"TicketID", Num}, {"Description", Txt, 255}, {"Cost", Num}};
        return c;
    }
    // Each rectangle is left, top, width and height within its band. In the page header, for
    // example, the two slots meet at 300 and end at 300 + 240 = 540, the width the page number
    // also takes.
    static std::shared_ptr<const Layout> sampleLayout()
    {
        auto actions = std::make_shared<Layout>(QStringLiteral("Actions"), actionFields());
        actions->detail = Band(12)
                              .field({40, 0, 300, 12}, QStringLiteral("Description"), {}, Style{Qt::AlignLeft, false, 8})
                              .field({360, 0, 80, 12}, QStringLiteral("Cost"), QStringLiteral("$#,##0.00"), Style{Qt::AlignRight, false, 8});
        auto l = std::make_shared<Layout>(QStringLiteral("crptSample"), ticketFields());
        l->pageHeader = Band(36).slot({0, 0, 300, 16}, QStringLiteral("Header1"), Style::title())
                            .slot({300, 0, 240, 16}, QStringLiteral("DateRange"), Style::right());
        Group& unit = l->group(QStringLiteral("Unit"));
        // The break falls between groups and not after the last one: with units A and B the report
        // has two pages, and the grand total stands on Coach B's page.
        unit.newPageAfter = true;
        unit.header = Band(18).computed({0, 0, 300, 16}, [](const Scope& s) { return QStringLiteral("Unit ") + s.display("Unit"); },
                                        Style::heading());
        // The label is computed when the footer is printed, yet it still names the unit that has
        // just ended. The sum and count cover that unit alone: for Coach A, 100.50 + 200.00 gives
        // $300.50 and 2 tickets.
        unit.footer = Band(18).computed({0, 2, 200, 14}, [](const Scope& s) { return s.display("Unit") + QStringLiteral(" total"); })
                          .sum({360, 2, 80, 14}, QStringLiteral("Amount"), QStringLiteral("$#,##0.00"))
                          .count({450, 2, 40, 14}, QStringLiteral("ID"));
        l->detail = Band(14)
                        .field({0, 0, 40, 14}, QStringLiteral("ID"))
                        .field({50, 0, 90, 14}, QStringLiteral("TicketDate"), QStringLiteral("mm/dd/yyyy"))
                        .field({150, 0, 60, 14}, QStringLiteral("Closed"))
                        .field({360, 0, 80, 14}, QStringLiteral("Amount"), QStringLiteral("$#,##0.00"), Style::right())
                        .showSubreport(0);
        // The last two names are the link: a ticket's ID is matched with an action's TicketID.
        // "Actions" is also the name under which sample() binds the rows, so the two must stay the
        // same.
        l->subreports.append({QStringLiteral("Actions"), actions, QStringLiteral("ID"), QStringLiteral("TicketID")});
        // The same sum as in the unit footer, but placed here it runs over all rows: 300.50 +
        // 50.25 = $350.75.
        l->reportFooter = Band(18).label({0, 2, 200, 14}, QStringLiteral("Grand total"))
                              .sum({360, 2, 80, 14}, QStringLiteral("Amount"), QStringLiteral("$#,##0.00"));
        l->pageFooter = Band(14).pageNumber({0, 0, 540, 12});
        return l;
    }
    static std::shared_ptr<Report> sample()
    {
        // Values are plain literals that fromValues turns into the field types, so 0 and 1 later
        // print as False and True, and the date texts take the layout's date format.
        const RowSet tickets = RowSet::fromValues(ticketFields(), {{1, "Coach A", "2024-03-01", 100.5, 0},
                                                                   {2, "Coach A", "2024-03-04", 200.0, 1},
                                                                   {3, "Coach B", "2024-04-02", 50.25, 1}});
        // These are out of ticket order on purpose: ticket 2 has two actions around ticket 1's,
        // ticket 3 has none, and ticket 9 does not exist, so its "Elsewhere" must not appear on
        // any page.
        const RowSet actions = RowSet::fromValues(actionFields(), {{2, "New tyres", 180.0}, {1, "Oil change", 90.0},
                                                                   {2, "Wash", 20.0}, {9, "Elsewhere", 1.0}});
        auto report = std::make_shared<Report>(sampleLayout(), tickets);
        report->bindSubreport(QStringLiteral("Actions"), actions);
        report->setText(QStringLiteral("Header1"), QStringLiteral("Quillory Coaches"));
        report->setText(QStringLiteral("DateRange"), dateRangeText(QStringLiteral("03/01/2024"), QStringLiteral("04/30/2024")));
        return report;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so the log shows which
    // engine a result belongs to.
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    // A statement's columns must begin with the layout's fields, by name in order, letter case
    // aside; columns behind them are dropped; values take the field's type on both engines.
    void rowsAreCheckedAndTyped()
    {
        Fixture f;
        const qint64 bus = f.add("Bus", {{"Name", "Coach A"}, {"Type", "Bus"}, {"Inactive", 1}, {"DateEntered", QDate(2024, 2, 29)}});
        // "id" and "NAME" differ in case from the columns selected below, and the statement's
        // fifth column, Type, has no field here, which is why the row must come out with four
        // values.
        const Contract want{{"id", Num}, {"NAME", Txt, 100}, {"Inactive", Bool}, {"DateEntered", Date}};
        const RowSet rows = RowSet::read(f.db(), want, QStringLiteral("SELECT ID,Name,Inactive,DateEntered,Type FROM Bus WHERE ID = ?"), {bus});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.contract(), want);
        QCOMPARE(rows.row(0).size(), 4);
        // A Num field is held as a double even when the column is a whole-number key.
        QCOMPARE(rows.value(0, 0).typeId(), QMetaType::Double);
        QCOMPARE(rows.value(0, 0).toDouble(), double(bus));
        QCOMPARE(rows.value(0, 1), QVariant(QStringLiteral("Coach A")));
        QCOMPARE(rows.value(0, 2), QVariant(true));
        // A date without a time is held as a QDateTime at midnight, so comparing it with a bare
        // QDate would not do.
        QCOMPARE(rows.value(0, 3), QVariant(QDateTime(QDate(2024, 2, 29), QTime(0, 0))));

        // The first statement does select Name, but behind Type, so it shows that position
        // matters; the second ends before the field. Both errors must quote the field as the
        // contract spells it.
        for (const auto& [sql, named] : {std::pair{"SELECT ID,Type,Name FROM Bus", "NAME"}, std::pair{"SELECT ID FROM Bus", "NAME"}}) {
            try {
                RowSet::read(f.db(), want, QLatin1String(sql));
                QFAIL("a mismatch was accepted");
            } catch (const ReportError& e) {
                QVERIFY2(e.text().contains(QStringLiteral("\"%1\"").arg(QLatin1String(named))), qPrintable(e.text()));
            }
        }
    }

    // No password or social security number is ever held by a report's rows.
    void secretsAreBoundEmpty()
    {
        // All three fields have the same type and size, so only the field's name can decide that
        // its value is dropped.
        const Contract c{{"Username", Txt, 50}, {"Password", Txt, 50}, {"SSN", Txt, 50}};
        const RowSet rows = RowSet::fromValues(c, {{"anna", "s3cret", "123-45-6789"}});
        QCOMPARE(rows.value(0, 0).toString(), QStringLiteral("anna"));
        QCOMPARE(rows.value(0, 1).toString(), QString());
        QCOMPARE(rows.value(0, 2).toString(), QString());
    }

    // Rows built in code a value at a time hold what fromValues makes of the same values: each
    // value in its field's type, an empty text apart from NULL, a secret empty; a set of some of
    // the rows (and of some of those) reads the rows it names.
    void rowsBuiltInCodeKeepTheirTypes()
    {
        const Contract c{{"ID", Num}, {"Key", Int}, {"Name", Txt, 50}, {"At", Date}, {"Done", Bool}, {"Password", Txt, 50}};
        const QDateTime at(QDate(2024, 3, 1), QTime(0, 0));
        RowSet::Builder b(c);
        // Values go in from left to right, one for each field of the contract. The null QString
        // given as text must be kept as an empty text, which is not the same as NULL.
        b.number(1).integer(7).text(QString()).dateTime(at).value(true).text(QStringLiteral("s3cret"));
        b.endRow();
        // An invalid QDateTime counts as NULL, and the text "0" becomes false. The row ends one
        // field early, before Password, as does its counterpart in made, and the two must still
        // read alike.
        b.number(2).null().text(QStringLiteral("Coach B")).dateTime(QDateTime()).value(QStringLiteral("0"));
        b.endRow();
        // There is no endRow() here: finish() has to close the open row itself, or the size below
        // would be 2. The values are untyped, so 8.0 must become a whole number and the date text
        // a date.
        b.value(3).value(8.0).value(QStringLiteral("Coach C")).value(QStringLiteral("2024-03-01")).null().null();
        const RowSet built = b.finish();
        const RowSet made = RowSet::fromValues(c, {{1.0, qint64(7), QString(), at, true, QStringLiteral("s3cret")},
                                                   {2.0, QVariant(), QStringLiteral("Coach B"), QVariant(), QStringLiteral("0")},
                                                   {3, 8.0, QStringLiteral("Coach C"), QStringLiteral("2024-03-01"), QVariant(), QVariant()}});
        QCOMPARE(built.size(), 3);
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < c.size(); ++col) {
                // Validity and type are compared besides the value because QVariant's == converts
                // between number types: a double 8.0 equals a qint64 8, and a wrongly typed value
                // would pass unseen.
                const QVariant x = built.value(r, col), y = made.value(r, col);
                QVERIFY2(x.isValid() == y.isValid() && x.typeId() == y.typeId() && x == y, qPrintable(QStringLiteral("%1,%2").arg(r).arg(col)));
                QCOMPARE(built.isNull(r, col), !y.isValid());
            }
        QCOMPARE(built.value(0, 2), QVariant(QString()));   // an empty text, not NULL
        QVERIFY(built.isNull(1, 1));
        QCOMPARE(built.value(2, 1), QVariant(qint64(8)));
        QCOMPARE(built.value(2, 3), QVariant(at));
        QCOMPARE(built.value(0, 5), QVariant(QString()));   // the secret never held
        QCOMPARE(built.row(1), made.row(1));

        // The list sets the order as well as the choice: row 0 of some is built's row 2, and row 1
        // is built's row 0.
        const RowSet some = built.subset({2, 0});
        QCOMPARE(some.size(), 2);
        QCOMPARE(some.contract(), c);
        QCOMPARE(some.value(0, "Name"), QVariant(QStringLiteral("Coach C")));
        // Indexes count within the set they are applied to, so 1 here means some's second row,
        // which is row 0 of built.
        const RowSet one = some.subset({1});
        QCOMPARE(one.row(0), built.row(0));
        // Reading past the end gives an invalid value, just as NULL does, rather than an error.
        QVERIFY(!one.value(1, 0).isValid());   // past the set's rows

        // A row of another set (here of a set of some rows) goes in from the next field on: each
        // value kept where the fields' types agree, made into the field's type where they do not,
        // and a secret field empty whatever the other set held there.
        const Contract wider{{"Before", Txt, 10}, {"Number", Int}, {"Key", Int}, {"Password", Txt, 50},
                             {"At", Date},        {"Done", Bool},  {"SSN", Txt, 50}};
        // With "Before" filled first, the six copied values land one field further on, by position
        // and not by name: ID in Number, Key in Key, Name in Password, At in At, Done in Done, and
        // Password in SSN.
        RowSet::Builder w(wider);
        w.text(QStringLiteral("x")).values(some, 1);   // the built row 0
        w.endRow();
        w.null().values(some, 0);   // the built row 2
        const RowSet copied = w.finish();
        QCOMPARE(copied.size(), 2);
        // Each pair is a row of copied and the row of built it came from: some's row 1 is built's
        // row 0, and some's row 0 is built's row 2.
        for (const auto& [r, from] : {std::pair{0, 0}, std::pair{1, 2}})
            for (int col = 0; col < c.size(); ++col) {
                // The expected value is the source value coerced to the field it lands in, with +
                // 1 to step over "Before". As coerce gets the whole field, it too has to empty a
                // text bound for Password.
                const QVariant x = copied.value(r, col + 1), y = RowSet::coerce(built.value(from, col), wider.at(col + 1));
                QVERIFY2(x.isValid() == y.isValid() && x.typeId() == y.typeId() && x == y, qPrintable(QStringLiteral("%1,%2").arg(r).arg(col)));
            }
        QCOMPARE(copied.value(0, 0), QVariant(QStringLiteral("x")));
        QVERIFY(copied.isNull(1, 0));
        // ID was held as the double 3.0; Number is an Int field, so the copy must be a qint64.
        QCOMPARE(copied.value(1, 1), QVariant(qint64(3)));
        QCOMPARE(copied.value(1, 3), QVariant(QString()));   // "Coach C" under a secret's name
        QCOMPARE(copied.value(0, 4), QVariant(at));
    }

    void headers_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QStringList>("full");
        QTest::addColumn<QStringList>("address");
        QTest::newRow("whole") << "615-555-0100" << "Nashville"
                               << QStringList{"12 Music Row", "Nashville, TN 37203", "P: 615-555-0100", "F: 615-555-0101",
                                              "office@quillory.test", "quillory.test"}
                               << QStringList{"Quillory Coaches", "12 Music Row", "Nashville, TN  37203"};
        // The separators stay when the parts are empty: the full header joins city, comma, blank,
        // state, blank, zip, which leaves a comma and two blanks, and the address header's extra
        // blank makes it three.
        QTest::newRow("empty") << "" << ""
                               << QStringList{"", ",  ", "P: ", "F: ", "", ""} << QStringList{"", "", ",   "};
    }
    // The full header has no name; the address header two blanks before the zip code; an
    // empty setting leaves its bare prefix.
    void headers()
    {
        QFETCH(QString, phone);
        QFETCH(QString, city);
        CompanyRecord c;
        // An empty city stands for a record with nothing set, so the fields below keep their
        // defaults.
        if (!city.isEmpty()) {
            c.Name = QStringLiteral("Quillory Coaches");
            c.Address1 = QStringLiteral("12 Music Row");
            // Neither expected list contains this line, so the comparison also shows that the
            // second address line is left out.
            c.Address2 = QStringLiteral("Suite 5");
            c.City = city;
            c.State = QStringLiteral("TN");
            c.Zip = QStringLiteral("37203");
            c.Fax = QStringLiteral("615-555-0101");
            c.Email = QStringLiteral("office@quillory.test");
            c.Website = QStringLiteral("quillory.test");
        }
        c.Phone = phone;
        QTEST(fullHeader(c), "full");
        QTEST(addressHeader(c), "address");
        // The result has one element even when the name is empty, not an empty list.
        QCOMPARE(nameHeader(c), QStringList{c.Name});
    }

    void idLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("list") << "105,101" << false << QList<qint64>{105, 101};
        QTest::newRow("blanks") << " 12 , 7,31 " << false << QList<qint64>{12, 7, 31};
        // An empty text is a valid list of no IDs for parse(), but it is still refused by one(),
        // which needs exactly one.
        QTest::newRow("empty") << "" << false << QList<qint64>{};
        QTest::newRow("injection") << "1;DROP TABLE x" << true << QList<qint64>{};
        QTest::newRow("gap") << "1,,2" << true << QList<qint64>{};
        QTest::newRow("fraction") << "7.5" << true << QList<qint64>{};
        QTest::newRow("sign") << "-3" << true << QList<qint64>{};
        // The value is above 2147483647, so it survives only if the IDs are read and kept as
        // 64-bit numbers.
        QTest::newRow("past 32 bits") << " 3000000000" << false << QList<qint64>{3000000000};
    }
    // A list, and one ID (the same reader: exactly one whole number).
    void idLists()
    {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        QFETCH(QList<qint64>, ids);
        // A refused row must leave parse() by exception; if it returned, the check of refused
        // after it would fail. The error also has to quote the text as it was given.
        try {
            QTEST(IdList::parse(text), "ids");
            QVERIFY(!refused);
        } catch (const ReportError& e) {
            QVERIFY(refused);
            QVERIFY(e.text().contains(text));
        }
        QCOMPARE(IdList::placeholders(3), QStringLiteral("?,?,?"));
        try {
            // QList::value(0) gives 0 for an empty list instead of asserting, so this line is
            // valid for each data row. "105,101" is a good list above but must throw here, as it
            // holds two IDs.
            QCOMPARE(IdList::one(text, QStringLiteral("tour")), ids.value(0));
            QCOMPARE(ids.size(), 1);
        } catch (const ReportError& e) {
            QVERIFY(ids.size() != 1);
            QCOMPARE(e.text(), QStringLiteral("\"%1\" is not a tour number, so the report was not run.").arg(text));
            QCOMPARE(e.title(), QStringLiteral("Invalid Selection"));
        }
    }

    // Groups, totals, a page per group and a subreport's rows under each main row, on the pages
    // and in the PDF's text.
    void samplePages()
    {
        auto report = sample();
        Paginator pages(report);
        // Asking for the first page must lay out that page and no more. These checks have to come
        // before pageCount(), which needs the whole report laid out.
        QVERIFY(pages.hasPage(0));
        QCOMPARE(pages.pagesReady(), 1);
        QVERIFY(!pages.complete());
        QCOMPARE(pages.pageCount(), 2);
        // Texts come in printing order, band by band: each ticket is followed at once by its own
        // actions, then the unit's total, its ticket count and the page number.
        QCOMPARE(pages.pageTexts(0),
                 QStringList({"Quillory Coaches", "03/01/2024 - 04/30/2024", "Unit Coach A", "1", "03/01/2024", "False", "$100.50",
                              "Oil change", "$90.00", "2", "03/04/2024", "True", "$200.00", "New tyres", "$180.00", "Wash",
                              "$20.00", "Coach A total", "$300.50", "2", "Page 1"}));
        // mid(2) skips the two page header texts, which were checked on the first page. Ticket 3
        // has no actions, so the unit's total follows its amount directly.
        QCOMPARE(pages.pageTexts(1).mid(2),
                 QStringList({"Unit Coach B", "3", "04/02/2024", "True", "$50.25", "Coach B total", "$50.25", "1", "Grand total",
                              "$350.75", "Page 2"}));

        // The directory and the PDF in it are deleted when the test function ends, so the file
        // must be handed to keep() before that.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("sample.pdf"));
        QVERIFY(writePdf(report, file));
        QCOMPARE(pdfPages(file), 2);
        // pageText() counts pages from 1, while the Paginator's pageTexts() counts from 0.
        const QString one = PdfFiles::pageText(file, 1);
        const QString two = PdfFiles::pageText(file, 2);
        for (const char* text : {"Quillory Coaches", "Unit Coach A", "Oil change", "New tyres", "Coach A total", "$300.50", "Page 1"})
            QVERIFY2(one.contains(QLatin1String(text)), text);
        QVERIFY(!one.contains(QStringLiteral("Coach B")));
        for (const char* text : {"Unit Coach B", "$50.25", "Grand total", "$350.75", "Page 2"})
            QVERIFY2(two.contains(QLatin1String(text)), text);
        QVERIFY(!two.contains(QStringLiteral("Elsewhere")) && !one.contains(QStringLiteral("Elsewhere")));
        PdfFiles::keep(file, QStringLiteral("report-sample"));
    }

    // A run without rows gives one page with its headers; a hidden section takes no room.
    void emptyReportAndHiddenSections()
    {
        auto empty = std::make_shared<Report>(sampleLayout(), RowSet(ticketFields()));
        empty->setText(QStringLiteral("Header1"), QStringLiteral("Quillory Coaches"));
        Paginator pages(empty);
        QCOMPARE(pages.pageCount(), 1);
        // With no rows there is no unit header or footer, but the report footer still prints and
        // its sum is $0.00. DateRange was not set, so its slot stays in the list as an empty text.
        QCOMPARE(pages.pageTexts(0), QStringList({"Quillory Coaches", "", "Grand total", "$0.00", "Page 1"}));

        auto l = std::make_shared<Layout>(QStringLiteral("crptLong"), ticketFields());
        l->detail = Band(14, QStringLiteral("Section1")).field({0, 0, 100, 14}, QStringLiteral("ID"));
        QList<QVariantList> many;
        // 200 rows of height 14 need 2800 in all, well over one page.
        for (int i = 1; i <= 200; ++i)
            many.append({i, "Coach", "2024-01-01", 1.0, 0});
        auto report = std::make_shared<Report>(l, RowSet::fromValues(ticketFields(), many));
        QVERIFY(Paginator(report).pageCount() > 1);
        // The name must be the one given to the Band above. A new Paginator is made after the
        // switch, so its pages are laid out with the section already hidden.
        report->setSectionHidden(QStringLiteral("Section1"), true);
        Paginator hidden(report);
        // One page remains even when nothing is left to print on it.
        QCOMPARE(hidden.pageCount(), 1);
        QVERIFY(hidden.pageTexts(0).isEmpty());
    }

    // A photo held in a field is painted into the PDF as an image.
    void pictures()
    {
        QImage photo(40, 50, QImage::Format_RGB32);
        photo.fill(Qt::darkBlue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // The buffer must be open for writing before save(), which then puts the PNG data into
        // bytes.
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "PNG");
        const Contract c{{"Name", Txt, 100}, {"Photo", Pic}};
        auto l = std::make_shared<Layout>(QStringLiteral("crptPhotos"), c);
        l->detail = Band(60).field({0, 0, 200, 14}, QStringLiteral("Name")).picture({220, 0, 40, 50}, QStringLiteral("Photo"));
        // Bob's picture is empty and must add no image, so two rows give just one in the PDF.
        auto report = std::make_shared<Report>(l, RowSet::fromValues(c, {{"Ann", bytes}, {"Bob", QByteArray()}}));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("photos.pdf"));
        QVERIFY(writePdf(report, file));
        const QStringList lines = PdfFiles::about({QStringLiteral("pdfimages"), QStringLiteral("-list")}, file)
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // pdfimages prints a column heading and a rule before its one line for each image; empty
        // lines were dropped by the split, so the count is exact.
        QCOMPARE(lines.size() - 2, 1);  // two header lines, one image
    }

    // The name offered for a report's file: the title at its head and what it is about.
    void fileTitles_data()
    {
        QTest::addColumn<QString>("name");       // the layout's
        QTest::addColumn<QString>("heading");    // its large type; empty: none
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QVariantList>("ids");   // a row each
        QTest::addColumn<QString>("dateRange");  // the run's text; empty: not set
        QTest::addColumn<QString>("title");
        const QString none;
        // Two rows with the same ID count as one subject, and the heading's capitals are turned
        // into "Invoice".
        QTest::newRow("one invoice") << "crptInvoice2Report" << "INVOICE" << "ID" << QVariantList{1, 1} << none << "Invoice 1";
        // Several numbers become a range: 101, 101 and 105 give "101-105".
        QTest::newRow("several invoices") << "crptInvoice2Report" << "INVOICE" << "ID" << QVariantList{101, 101, 105} << none
                                          << "Invoice 101-105";
        // IDs 1 and 2 stand for two different names, and names make no range, so the run's period
        // is used, with its slashes turned into dashes.
        QTest::newRow("several names: the period") << "crptCustomerStatements" << "STATEMENT" << "Name"
                                                   << QVariantList{1, 2} << "03/01/2024 - 03/31/2024"
                                                   << "Statement 03-01-2024 - 03-31-2024";
        // A single name is preferred to the period even though one is set. Slash and colon cannot
        // stand in file names on every platform, so "AC/DC: Live" becomes "AC-DC- Live".
        QTest::newRow("one name") << "crptCustomerStatements" << "STATEMENT" << "Name" << QVariantList{1, 1}
                                  << "03/01/2024 - 03/31/2024" << "Statement AC-DC- Live";
        QTest::newRow("a period") << "crptIncomeReport" << "Income Report" << "DateRange" << QVariantList{1} << "06/01/2024 - 06/30/2024"
                                  << "Income Report 06-01-2024 - 06-30-2024";
        QTest::newRow("nothing to name it by") << "crptIncomeReport" << "Income Report" << "DateRange" << QVariantList{} << none
                                               << "Income Report";
        // Without a heading the title comes from the layout's name: the "crpt" prefix goes and a
        // blank is put before each further capital.
        QTest::newRow("no heading") << "crptOnBoardLeaseAgreement" << none << "DateRange" << QVariantList{} << none
                                    << "On Board Lease Agreement";
    }
    void fileTitles()
    {
        QFETCH(QString, name);
        QFETCH(QString, heading);
        QFETCH(QString, subject);
        QFETCH(QVariantList, ids);
        QFETCH(QString, dateRange);
        const Contract fields{{"ID", Num}, {"Name", Txt, 100}};
        auto l = std::make_shared<Layout>(name, fields);
        // This label comes first and is in ordinary type, so the heading has to be found by its
        // size and not by being the first label.
        l->pageHeader = Band(40).label({0, 24, 200, 12}, QStringLiteral("Printed"));
        if (!heading.isEmpty())
            l->pageHeader.label({0, 0, 300, 20}, heading, Style::title().withSize(16));
        l->subject = subject;
        QList<QVariantList> rows;
        // ID 1 gets the name with the characters that must be replaced, and any other ID gets
        // "Zed"; equal IDs therefore mean equal names.
        for (const QVariant& id : ids)
            rows.append({id, id.toInt() == 1 ? QStringLiteral("AC/DC: Live") : QStringLiteral("Zed")});
        Report report(l, RowSet::fromValues(fields, rows));
        if (!dateRange.isEmpty())
            report.setText(QStringLiteral("DateRange"), dateRange);
        QTEST(report.fileTitle(), "title");
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included after it for the program to link.
QTEST_MAIN(tst_reportlayer)
#include "tst_reportlayer.moc"
