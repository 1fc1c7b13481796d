/*
 * Checks FlexGrid from its callers' side, reading results through the grid's own methods and, in
 * many places, through its model and view as well, so that the two must agree. Each test builds
 * its own grid, often with fillList, whose records mix numbers, dates, blanks and unreadable
 * values to give formats and sorting their hard cases. Tests that send clicks or keys show the
 * grid and wait for it first, then aim at the viewport viewFor() gives for the cell. Signal spies
 * are set up after the filling, so they count only what the test itself does.
 */
#include "widgets/FlexGrid.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

// The grid: cells by row and column, fixed rows and columns, formats, colours, current row,
// sorting, outline, merging and the mouse events windows rely on.
class tst_flexgrid : public QObject
{
    Q_OBJECT

    // A list as the navigators build it: a header row, then one row per record.
    static void fillList(FlexGrid& g)
    {
        // The columns come first because addItem() drops cells beyond the column count.
        g.setCols(4);
        g.setRows(0);
        g.addItem(QStringLiteral("ID\tName\tAmount\tDate"));
        // The caption line has to exist as row 0 before it is made the fixed row.
        g.setFixedRows(1);
        g.addItem(QStringLiteral("3\tcharlie\t1500\t2024-01-15"));
        g.addItem(QStringLiteral("10\tAlpha\t-5\t1/2/2024"));
        g.addItem(QStringLiteral("2\tbravo\t\t"));
        // Neither the amount nor the date can be read as such; the formats must pass them through,
        // and the date sort must still place them.
        g.addItem(QStringLiteral("7\tAlpha\tn/a\tsoon"));
    }

private Q_SLOTS:
    void cellsAndTabSeparatedRows()
    {
        FlexGrid g;
        fillList(g);
        // The header counts as a row: one caption line and four records.
        QCOMPARE(g.rows(), 5);
        QCOMPARE(g.cols(), 4);
        QCOMPARE(g.textMatrix(0, 1), QStringLiteral("Name"));
        QCOMPARE(g.textMatrix(2, 1), QStringLiteral("Alpha"));
        QCOMPARE(g.rowText(1), QStringLiteral("3\tcharlie\t1500\t2024-01-15"));
        // Short rows leave the rest empty; extra cells are dropped.
        g.addItem(QStringLiteral("1"));
        // Inserting at row 1 moves everything from there down by one, so the short row just added
        // goes from 5 to 6 and the record with ID 3 from 1 to 2.
        g.addItem(QStringLiteral("a\tb\tc\td\te"), 1);
        QCOMPARE(g.textMatrix(6, 3), QString());
        QCOMPARE(g.rowText(1), QStringLiteral("a\tb\tc\td"));
        QCOMPARE(g.textMatrix(2, 0), QStringLiteral("3"));
        g.setTextMatrix(2, 1, QStringLiteral("Charlie"));
        QCOMPARE(g.textMatrix(2, 1), QStringLiteral("Charlie"));
        // Outside the grid: empty, and writing there does nothing.
        QCOMPARE(g.textMatrix(-1, 0), QString());
        g.setTextMatrix(99, 0, QStringLiteral("x"));
        // Takes out the inserted row, so Charlie moves back up from row 2 to row 1.
        g.removeItem(1);
        QCOMPARE(g.textMatrix(1, 1), QStringLiteral("Charlie"));
        // Rows are cut from the bottom, leaving the header and Charlie.
        g.setRows(2);
        QCOMPARE(g.rows(), 2);
        QCOMPARE(g.fixedRows(), 1);
        // Clearing empties the texts, the header's included, but keeps the rows.
        g.clear();
        QCOMPARE(g.textMatrix(0, 1), QString());
        QCOMPARE(g.rows(), 2);
    }

    // A row of stored texts keeps a tab inside its cell; extra cells are dropped here too.
    void rowsOfCellsKeepTheirTabs()
    {
        FlexGrid g;
        fillList(g);
        // The cells arrive as a list and are not split at tabs as addItem() splits its line. The
        // second argument is the row to insert before, and the return value is where the row ended
        // up.
        const int row = g.addRow({QStringLiteral("4"), QStringLiteral("Knoxville,\tTN"), QStringLiteral("12"),
                                  QStringLiteral("2024-02-01"), QStringLiteral("extra")}, 1);
        QCOMPARE(row, 1);
        QCOMPARE(g.rows(), 6);
        QCOMPARE(g.textMatrix(1, 1), QStringLiteral("Knoxville,\tTN"));
        QCOMPARE(g.textMatrix(1, 2), QStringLiteral("12"));
        QCOMPARE(g.textMatrix(1, 3), QStringLiteral("2024-02-01"));
        QCOMPARE(g.textMatrix(2, 0), QStringLiteral("3"));
        // Without a position the row goes to the end, and the returned index finds it there.
        QCOMPARE(g.textMatrix(g.addRow({QStringLiteral("9")}), 0), QStringLiteral("9"));
    }

    void displayFormatsLeaveTheTextAlone()
    {
        FlexGrid g;
        fillList(g);
        // The part after the semicolon formats negative amounts, which is why -5 shows as ($5.00).
        g.setColFormat(2, QStringLiteral("$#,##0.00;($#,##0.00)"));
        g.setColFormat(3, QStringLiteral("mm/dd/yyyy"));
        QCOMPARE(g.textMatrix(1, 2), QStringLiteral("1500"));
        QCOMPARE(g.textDisplay(1, 2), QStringLiteral("$1,500.00"));
        QCOMPARE(g.textDisplay(2, 2), QStringLiteral("($5.00)"));
        // An empty cell stays empty and does not show as $0.00.
        QCOMPARE(g.textDisplay(3, 2), QString());
        QCOMPARE(g.textDisplay(4, 2), QStringLiteral("n/a"));
        QCOMPARE(g.textDisplay(1, 3), QStringLiteral("01/15/2024"));
        // The stored 1/2/2024 is read month first, as January 2.
        QCOMPARE(g.textDisplay(2, 3), QStringLiteral("01/02/2024"));
        QCOMPARE(g.textDisplay(4, 3), QStringLiteral("soon"));
        // Header cells keep their captions.
        QCOMPARE(g.textDisplay(0, 2), QStringLiteral("Amount"));
        // What the view shows is the formatted text.
        QCOMPARE(g.model()->index(1, 2).data().toString(), QStringLiteral("$1,500.00"));
    }

    void coloursInBlueGreenRed()
    {
        // Red sits in the lowest byte and blue in the third, the reverse of the usual RRGGBB. In
        // 0x00C0FF the red is FF (255), the green C0 (192) and the blue 0.
        QCOMPARE(FlexGrid::colorFromBgr(0x0000FF), QColor(255, 0, 0));
        QCOMPARE(FlexGrid::colorFromBgr(0xFF0000), QColor(0, 0, 255));
        QCOMPARE(FlexGrid::colorFromBgr(0xE0E0E0), QColor(0xE0, 0xE0, 0xE0));
        QCOMPARE(FlexGrid::colorFromBgr(0x00C0FF), QColor(255, 192, 0));
        QCOMPARE(FlexGrid::bgrFromColor(QColor(255, 192, 0)), 0x00C0FFu);
        // This value, with its top bit set, stands for a palette entry and not for a mix of blue,
        // green and red, so the result depends on the desktop's colours.
        QCOMPARE(FlexGrid::colorFromBgr(0x8000000D), QGuiApplication::palette().color(QPalette::Highlight));

        FlexGrid g;
        fillList(g);
        // The arguments are first row, first column, last row, last column, with both corners
        // included: (2, 3) is coloured and (1, 0) is not.
        g.setCellBackColor(1, 1, 2, 3, 0x00FF00);
        g.setCellForeColor(2, 0, 0x0000FF);
        g.setCellBold(4, 1, true);
        QCOMPARE(g.cellBackColor(2, 3), QColor(0, 255, 0));
        // A cell without a colour of its own reports an invalid QColor, which callers can test
        // for.
        QVERIFY(!g.cellBackColor(1, 0).isValid());
        QCOMPARE(g.model()->index(1, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0, 255, 0));
        QCOMPARE(g.model()->index(2, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
        QVERIFY(g.model()->index(4, 1).data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(g.cellBold(4, 1));
        g.resetCellColors(1, 1, 2, 3);
        QVERIFY(!g.cellBackColor(2, 3).isValid());
    }

    void hiddenColumnsAndWidths()
    {
        FlexGrid g;
        fillList(g);
        g.setColWidth(1, 4000);
        // 4000 / 15 is 266.67, rounded to the nearest pixel; cutting it down to 266 would have
        // given 3990.
        QCOMPARE(g.colWidth(1), 4005);  // 267 pixels at 15 twips each
        // Setting a width of 0 hides the column.
        g.setColWidth(2, 0);
        QVERIFY(g.colHidden(2));
        QVERIFY(g.view()->isColumnHidden(2));
        g.setColHidden(3, true);
        QVERIFY(g.view()->isColumnHidden(3));
        g.setColHidden(3, false);
        QVERIFY(!g.view()->isColumnHidden(3));
        // Hidden cells keep their text.
        QCOMPARE(g.textMatrix(1, 2), QStringLiteral("1500"));
        g.autoSize(0, 1);
        QVERIFY(g.colWidth(1) > 0);
    }

    // A column is sized to its widest text as drawn (bold where the cell is bold), whatever the
    // script, and many texts of one shape do not hide a wider one: the width leaves at least 7 of
    // the 10 pixels beside the widest text and no more than those 10.
    void autoSizeFitsTheWidestText_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("boldRow");
        // Two thousand texts of equal length, Customer 00000 to Customer 01999, among which the
        // one wider text has to be found.
        QStringList names;
        for (int i = 0; i < 2000; ++i)
            names << QStringLiteral("Customer %1").arg(i, 5, 10, QLatin1Char('0'));
        QTest::newRow("one shape, one longer") << (names + QStringList{QStringLiteral("Customer 00001 AVAWAY")}) << -1;
        // The names fill rows 0 to 1999, so row 2000 is the added text. It is as long as the
        // others, and bold type is what sets it apart.
        QTest::newRow("bold row") << (names + QStringList{QStringLiteral("Customer 12345")}) << 2000;
        // Arabic letters change shape when joined, so the width has to come from the whole text
        // and not from a sum over single letters.
        QTest::newRow("joined script") << (names + QStringList{QStringLiteral("شركة النقل السياحي للحافلات")}) << -1;
        // Combining marks add characters but no width of their own, so the character count says
        // little about the width.
        QTest::newRow("marks") << (names + QStringList{QStringLiteral("Cafe\u0301 Mu\u0308nchen Tours and Travel")}) << -1;
        QTest::newRow("tab") << QStringList{QStringLiteral("a\tb"), QStringLiteral("ab")} << -1;
    }
    void autoSizeFitsTheWidestText()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, boldRow);
        FlexGrid g;
        g.setCols(1);
        g.setRows(int(texts.size()));
        for (int r = 0; r < texts.size(); ++r)
            g.setTextMatrix(r, 0, texts.at(r));
        // The expected width is measured here text by text, in the font each row is drawn in,
        // independently of how the grid finds it.
        QFont boldFont = g.font();
        boldFont.setBold(true);
        if (boldRow >= 0)
            g.setCellBold(boldRow, 0, true);
        int widest = 0;
        for (int r = 0; r < texts.size(); ++r)
            widest = std::max(widest, QFontMetrics(r == boldRow ? boldFont : g.font()).horizontalAdvance(texts.at(r)));
        g.autoSize(0);
        // colWidth() answers in twips, while the font metrics are in pixels.
        const int px = g.colWidth(0) / Twips;
        // If the widest text takes 100 pixels, the column may be 107 to 110 wide.
        QVERIFY2(px >= widest + 7 && px <= widest + 10, qPrintable(QStringLiteral("%1 for %2").arg(px).arg(widest)));
    }

    // A cell shown right after the columns were sized to new texts comes into sight whole, under
    // the fixed row that scrolls with it.
    void showCellAfterAutoSize()
    {
        FlexGrid g;
        // Narrow enough that the long texts set below push the last column out of sight, so
        // showCell() has to scroll.
        g.resize(400, 200);
        g.setCols(4);
        g.setRows(0);
        g.addItem(QStringLiteral("Owner\tTotal\tQBID\tResult"));
        g.setFixedRows(1);
        for (int r = 0; r < 3; ++r)
            g.addItem(QStringLiteral("Hank\t10\t\t"));
        // This first sizing fits the short texts and is what the view has laid out when it
        // appears; the second one has to replace it before the cell is scrolled to.
        g.autoSize(0, 3);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        for (int r = 1; r < 4; ++r) {
            g.setTextMatrix(r, 0, QStringLiteral("Hank Williams Touring Coaches and Sleeper Buses of Middle Tennessee"));
            g.setTextMatrix(r, 3, QStringLiteral("Error 1234: Refused by the book"));
        }
        g.autoSize(0, 3);
        g.showCell(1, 3);
        QTableView* view = g.view();
        const QRect cell = view->visualRect(view->model()->index(1, 3));
        // The rectangle is relative to the viewport, so containing it means that no edge of the
        // cell is cut off.
        QVERIFY2(view->viewport()->rect().contains(cell), qPrintable(QStringLiteral("%1..%2 of %3").arg(cell.left()).arg(cell.right())
                                                                        .arg(view->viewport()->width())));
    }

    // A whole list in one step: one reset for the views, the header as the fixed row, the keys on
    // their rows, column settings kept and the shown columns sized to their texts. A second fill
    // replaces everything the first left, colours and outline marks included.
    void fillInOneStep()
    {
        FlexGrid g;
        fillList(g);
        // The colour and this outline mark have to go in the fill below, while the column format
        // and the hidden column have to stay.
        g.setCellBackColor(2, 1, 0x0000FF);
        g.setIsNode(3, true);
        g.setColFormat(2, QStringLiteral("$#,##0.00"));
        g.setColHidden(0, true);
        QSignalSpy resets(g.model(), &QAbstractItemModel::modelReset);
        QSignalSpy inserts(g.model(), &QAbstractItemModel::rowsInserted);
        const QString wide = QStringLiteral("Wilhelmina Travel and Touring Company of America");
        QList<QStringList> rows;
        for (int i = 0; i < 500; ++i)
            rows.append({QString::number(i), QStringLiteral("Name %1").arg(i), QString::number(i * 10), QStringLiteral("x")});
        // Entry 250 of the list becomes grid row 251, because the header takes row 0.
        rows[250][1] = wide;
        rows.append({QStringLiteral("short")});
        QList<QVariant> keys;
        // The keys are above 10,000,000,000, too large for 32 bits, so a key narrowed on the way
        // would not compare equal. There are 500 of them for 501 rows.
        for (int i = 0; i < 500; ++i)
            keys.append(qint64(10000000000LL + i));
        g.fill({QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Amount"), QStringLiteral("Note")}, rows, keys);
        QCOMPARE(resets.size(), 1);
        QCOMPARE(inserts.size(), 0);
        // One header, 500 full rows and the short one.
        QCOMPARE(g.rows(), 502);
        QCOMPARE(g.cols(), 4);
        QCOMPARE(g.fixedRows(), 1);
        QCOMPARE(g.textMatrix(0, 1), QStringLiteral("Name"));
        QCOMPARE(g.textMatrix(251, 1), wide);
        QCOMPARE(g.textMatrix(501, 0), QStringLiteral("short"));
        QCOMPARE(g.textMatrix(501, 3), QString());
        QCOMPARE(g.rowData(0), QVariant());
        // Keys belong to the records: the first goes to row 1, and the header has none.
        QCOMPARE(g.rowData(1).toLongLong(), 10000000000LL);
        QCOMPARE(g.rowData(500).toLongLong(), 10000000499LL);
        QCOMPARE(g.rowData(501), QVariant());        // more rows than keys
        // Row 3 is the record with i = 2 and amount 20, shown in the format set before the fill.
        QCOMPARE(g.textDisplay(3, 2), QStringLiteral("$20.00"));
        QVERIFY(g.colHidden(0));
        QVERIFY(g.view()->isColumnHidden(0));
        QVERIFY(!g.view()->isColumnHidden(1));
        QVERIFY(!g.isNode(3));
        // Column 2 of this row was not coloured, so equal colours mean that the mark on column 1
        // is gone.
        QCOMPARE(g.cellBackColor(2, 1), g.cellBackColor(2, 2));
        const int px = g.colWidth(1) / Twips;
        QVERIFY(px >= g.fontMetrics().horizontalAdvance(wide) + 7);
        // The width the grid reports and the one the view uses must be the same.
        QCOMPARE(g.view()->columnWidth(1), px);
        // Refilled with fewer columns and no rows: just the header.
        g.fill({QStringLiteral("Unit"), QStringLiteral("Opened")}, {});
        QCOMPARE(g.rows(), 1);
        QCOMPARE(g.cols(), 2);
        QCOMPARE(g.fixedRows(), 1);
        QCOMPARE(g.textMatrix(0, 1), QStringLiteral("Opened"));
        // With no records the caption alone decides the width.
        QVERIFY(g.colWidth(1) / Twips >= g.fontMetrics().horizontalAdvance(QStringLiteral("Opened")) + 7);
    }

    // A row's texts beyond the columns are dropped, and stay dropped when columns are added; a
    // cell's look stays with it while columns come and go.
    void columnsComeAndGo()
    {
        FlexGrid g;
        g.fill({QStringLiteral("A"), QStringLiteral("B")}, {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
                                                           {QStringLiteral("4")}});
        QCOMPARE(g.textMatrix(1, 1), QStringLiteral("2"));
        QCOMPARE(g.textMatrix(2, 1), QString());
        // The third text of row 1 was dropped at the fill, so the new column must come up empty
        // and not bring the 3 back.
        g.setCols(3);
        QCOMPARE(g.textMatrix(1, 2), QString());
        g.setTextMatrix(2, 2, QStringLiteral("x"));
        QCOMPARE(g.textMatrix(2, 2), QStringLiteral("x"));
        QCOMPARE(g.textMatrix(2, 0), QStringLiteral("4"));
        g.setCellBold(1, 1, true);
        g.setCellBackColor(2, 2, 0x0000FF);
        // Narrowing to two columns discards the text and colour in column 2; widening again brings
        // an empty, uncoloured cell. The bold cell (1, 1) is inside both widths and keeps its
        // look, which must not turn up at (1, 3) either.
        g.setCols(2);
        g.setCols(4);
        QVERIFY(g.cellBold(1, 1));
        QVERIFY(!g.cellBold(1, 3));
        QCOMPARE(g.textMatrix(2, 2), QString());
        QVERIFY(!g.cellBackColor(2, 2).isValid());
        // Clearing takes the cells' looks away along with their texts.
        g.clear();
        QCOMPARE(g.textMatrix(1, 0), QString());
        QVERIFY(!g.cellBold(1, 1));
    }

    void currentRowAndSelection()
    {
        FlexGrid g;
        fillList(g);
        QSignalSpy moved(&g, &FlexGrid::rowColChanged);
        // Filling the grid does not choose a row; -1 means that none is current.
        QCOMPARE(g.row(), -1);
        g.setRow(3);
        QCOMPARE(g.row(), 3);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(g.selectedRows(), QList<int>{3});
        // The first corner becomes the current row, 2, and the far end of the range is what
        // rowSel() reports, 4.
        g.select(2, 1, 4, 1);
        QCOMPARE(g.row(), 2);
        QCOMPARE(g.selectedRows(), (QList<int>{2, 3, 4}));
        QCOMPARE(g.rowSel(), 4);
        // Going back to -1 also empties the selection.
        g.setRow(-1);
        QCOMPARE(g.selectedRows(), QList<int>{});
    }

    void sorting()
    {
        FlexGrid g;
        fillList(g);
        g.setCellBackColor(2, 1, 0x0000FF);  // the row of ID 10
        g.setRow(2);
        // Compared as texts, 10 would come before 2.
        g.sort(0);
        QStringList ids;
        for (int r = 1; r < g.rows(); ++r)
            ids << g.textMatrix(r, 0);
        QCOMPARE(ids, (QStringList{"2", "3", "7", "10"}));  // numbers as numbers
        QCOMPARE(g.textMatrix(0, 0), QStringLiteral("ID"));  // the header stays
        // The colour and the current row went with the row.
        QCOMPARE(g.cellBackColor(4, 1), QColor(255, 0, 0));
        QCOMPARE(g.row(), 4);

        // Texts without regard to case; equal rows keep their order.
        g.sort(1, Qt::AscendingOrder);
        QStringList names;
        for (int r = 1; r < g.rows(); ++r)
            names << g.textMatrix(r, 1) + QLatin1Char('/') + g.textMatrix(r, 0);
        QCOMPARE(names, (QStringList{"Alpha/7", "Alpha/10", "bravo/2", "charlie/3"}));
        g.sort(1, Qt::DescendingOrder);
        QCOMPARE(g.textMatrix(1, 1), QStringLiteral("charlie"));
        g.sort(3, Qt::AscendingOrder, FlexGrid::SortKind::Date);
        // January 15 is the latest date and comes last; the blank cell and the unreadable one sort
        // ahead of it. As plain text, soon would have been last.
        QCOMPARE(g.textMatrix(g.rows() - 1, 3), QStringLiteral("2024-01-15"));
    }

    void outline()
    {
        FlexGrid g;
        g.setCols(3);
        g.addItem(QStringLiteral("Bus Documents"));
        // The third argument is the level. The rows form a small tree: Bus Documents at level 0,
        // Insurance and Titles at level 1 beneath it, and the documents as plain rows under the
        // node above them.
        g.setIsNode(0, true, 0);
        g.addItem(QStringLiteral("Insurance"));
        g.setIsNode(1, true, 1);
        g.addItem(QStringLiteral("Policy\tpdf\t11"));
        g.addItem(QStringLiteral("Card\tjpg\t12"));
        g.addItem(QStringLiteral("Titles"));
        g.setIsNode(4, true, 1);
        g.addItem(QStringLiteral("Title\tpdf\t13"));
        g.setOutlineCol(0);
        QCOMPARE(g.rowOutlineLevel(4), 1);
        QVERIFY(!g.isNode(2));

        QSignalSpy toggled(&g, &FlexGrid::nodeToggled);
        // Folding Insurance hides the rows down to the next node of its level, so rows 2 and 3 go
        // while Titles at 4 and its document stay.
        g.setCollapsed(1, true);
        QVERIFY(g.rowVisible(1));
        QVERIFY(!g.rowVisible(2));
        QVERIFY(!g.rowVisible(3));
        QVERIFY(g.rowVisible(4));
        QVERIFY(g.rowVisible(5));
        QVERIFY(g.view()->isRowHidden(2));
        QCOMPARE(toggled.count(), 1);

        // A row added under a collapsed node is folded away too.
        g.addItem(QStringLiteral("Registration\tpdf\t14"), 4);
        // Inserted at 4, the row comes before Titles and so falls under Insurance, which is still
        // folded. Titles moves to 5.
        QVERIFY(!g.rowVisible(4));
        QCOMPARE(g.textMatrix(5, 0), QStringLiteral("Titles"));

        // Folding the root hides everything beneath it, nodes and documents alike.
        g.setCollapsed(0, true);
        for (int r = 1; r < g.rows(); ++r)
            QVERIFY2(!g.rowVisible(r), qPrintable(QString::number(r)));
        // -1 opens all nodes, including Insurance, which was folded on its own.
        g.outline(-1);
        for (int r = 0; r < g.rows(); ++r)
            QVERIFY(g.rowVisible(r));
        // outline(1): level-0 nodes open, level-1 nodes closed.
        g.outline(1);
        QVERIFY(g.rowVisible(1));
        QVERIFY(!g.rowVisible(2));
        QVERIFY(g.rowVisible(5));
        QVERIFY(!g.rowVisible(6));
        // A row hidden by the program stays hidden when its node opens.
        g.setRowHidden(6, true);
        // Hiding by the program and folding are kept apart, so opening every node does not undo
        // the first.
        g.outline(-1);
        QVERIFY(!g.rowVisible(6));
    }

    void clickingTheBoxTogglesANode()
    {
        FlexGrid g;
        g.resize(300, 200);
        g.setCols(2);
        g.addItem(QStringLiteral("Root"));
        g.setIsNode(0, true, 0);
        g.addItem(QStringLiteral("Doc\tpdf"));
        g.setOutlineCol(0);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // Folding affects only the rows below, so this rectangle stays right for all three clicks.
        const QRect cell = g.cellRect(0, 0);
        // 7 pixels in from the left lands on the box of a level-0 node; 60 pixels in, used further
        // down, lands past it.
        QTest::mouseClick(g.viewFor(0, 0)->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 7, cell.center().y()));
        QVERIFY(g.isCollapsed(0));
        QVERIFY(!g.rowVisible(1));
        QTest::mouseClick(g.viewFor(0, 0)->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 7, cell.center().y()));
        QVERIFY(!g.isCollapsed(0));
        // A click on the text beside the box only makes the row current.
        QTest::mouseClick(g.viewFor(0, 0)->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 60, cell.center().y()));
        QVERIFY(!g.isCollapsed(0));
        QCOMPARE(g.row(), 0);
    }

    void mouseEventsOnDataRows()
    {
        FlexGrid g;
        g.resize(400, 300);
        fillList(g);
        // With a fixed row and a fixed column the grid has cells of both kinds to press on.
        g.setFixedCols(1);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QSignalSpy dbl(&g, &FlexGrid::doubleClicked);
        QSignalSpy menu(&g, &FlexGrid::contextMenuRequested);
        QSignalSpy down(&g, &FlexGrid::mouseDown);

        QTest::mouseDClick(g.viewFor(3, 1)->viewport(), Qt::LeftButton, {}, g.cellRect(3, 1).center());
        QCOMPARE(dbl.count(), 1);
        // The signal carries the row first, then the column.
        QCOMPARE(dbl.at(0).at(0).toInt(), 3);
        QCOMPARE(dbl.at(0).at(1).toInt(), 1);
        // Not on the header row.
        QTest::mouseDClick(g.viewFor(0, 1)->viewport(), Qt::LeftButton, {}, g.cellRect(0, 1).center());
        QCOMPARE(dbl.count(), 1);

        // A right press makes the row under the mouse current before the menu is asked for.
        g.setRow(1);
        // A press without a release: the menu is asked for on the way down. The current row was
        // set to 1 just before, so row 4 can only come from this press.
        QTest::mousePress(g.viewFor(4, 2)->viewport(), Qt::RightButton, {}, g.cellRect(4, 2).center());
        QCOMPARE(menu.count(), 1);
        QCOMPARE(menu.at(0).at(0).toInt(), 4);
        QCOMPARE(g.row(), 4);
        QCOMPARE(g.mouseRow(), 4);
        QVERIFY(down.count() >= 1);
        // The last signal is the one to look at, since the double clicks above may have sent some
        // of their own.
        QCOMPARE(down.last().at(0).value<Qt::MouseButton>(), Qt::RightButton);

        // A press on a row's fixed cell makes that row current.
        QTest::mouseClick(g.viewFor(2, 0)->viewport(), Qt::LeftButton, {}, g.cellRect(2, 0).center());
        QCOMPARE(g.row(), 2);
        // The row follows the press, but the current column stays out of the fixed ones.
        QVERIFY(g.col() >= g.fixedCols());
    }

    void headerClickSorts()
    {
        FlexGrid g;
        g.resize(400, 300);
        fillList(g);
        g.setSortOnHeaderClick(true);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // The first click sorts upward and the second on the same header downward. IDs compare as
        // numbers, so 2 leads first and then 10.
        QTest::mouseClick(g.viewFor(0, 0)->viewport(), Qt::LeftButton, {}, g.cellRect(0, 0).center());
        QCOMPARE(g.textMatrix(1, 0), QStringLiteral("2"));
        QTest::mouseClick(g.viewFor(0, 0)->viewport(), Qt::LeftButton, {}, g.cellRect(0, 0).center());
        QCOMPARE(g.textMatrix(1, 0), QStringLiteral("10"));
    }

    void keysStayOutOfFixedCells()
    {
        FlexGrid g;
        g.resize(400, 300);
        fillList(g);
        g.setFixedCols(1);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // The first data cell, with the fixed row directly above and the fixed column directly to
        // the left, so Up and Left have nowhere to go.
        g.select(1, 1);
        g.view()->setFocus();
        QTest::keyClick(g.view(), Qt::Key_Up);
        QCOMPARE(g.row(), 1);
        QTest::keyClick(g.view(), Qt::Key_Left);
        QCOMPARE(g.col(), 1);
        // Down has to move, which shows that the keys do reach the grid and that the two before it
        // were really held back.
        QTest::keyClick(g.view(), Qt::Key_Down);
        QCOMPARE(g.row(), 2);
    }

    void merging()
    {
        FlexGrid g;
        g.setCols(6);
        // The leading tab leaves the corner cell empty, so the months start in column 1.
        g.addItem(QStringLiteral("\tJan\tJan\tJan\tFeb\tFeb"));
        g.addItem(QStringLiteral("Bus 1\tA\tA\t\tB\tB"));
        g.addItem(QStringLiteral("Bus 1\tA\tx\t\tB\tC"));
        g.setFixedRows(1);
        g.setFixedCols(1);
        g.setMergeCells(true);
        // Merging needs the switch for the whole grid (setMergeCells) as well as the mark on the
        // row or column.
        g.setMergeRow(0, true);
        g.setMergeRow(1, true);
        g.setMergeCol(0, true);
        // The rectangle counts in cells: x is the column, y the row, then columns wide and rows
        // high. Asking for any cell of the run gives the whole run, so column 2 answers with
        // columns 1 to 3.
        QCOMPARE(g.mergedRange(0, 2), QRect(1, 0, 3, 1));  // "Jan" over three days
        QCOMPARE(g.mergedRange(0, 5), QRect(4, 0, 2, 1));
        QCOMPARE(g.mergedRange(1, 1), QRect(1, 1, 2, 1));
        QCOMPARE(g.mergedRange(1, 3), QRect(3, 1, 1, 1));  // empty cells never merge
        QCOMPARE(g.mergedRange(2, 1), QRect(1, 2, 1, 1));  // row 2 does not merge
        QCOMPARE(g.mergedRange(1, 0), QRect(0, 1, 1, 2));  // down the fixed column
        // The view's span must match the range the grid works out.
        QCOMPARE(g.view()->columnSpan(0, 1), 3);
        // Changing the middle Jan breaks the run, so the one in column 1 stands alone although
        // column 3 still says Jan.
        g.setTextMatrix(0, 2, QStringLiteral("Dec"));
        QCOMPARE(g.mergedRange(0, 1), QRect(1, 0, 1, 1));
        g.setMergeCells(false);
        QCOMPARE(g.mergedRange(0, 4), QRect(4, 0, 1, 1));
    }

    void editableCheckBoxColumn()
    {
        FlexGrid g;
        g.setCols(2);
        g.addItem(QStringLiteral("\tInvoice"));
        g.setFixedRows(1);
        g.addItem(QStringLiteral("1\t100"));
        g.addItem(QStringLiteral("\t101"));
        g.setColCheckBox(0, true);
        // The check mark is the cell's text: 1 is checked and empty is not.
        QVERIFY(g.cellChecked(1, 0));
        QVERIFY(!g.cellChecked(2, 0));
        QVERIFY(!(g.model()->flags(g.model()->index(2, 0)) & Qt::ItemIsUserCheckable));
        g.setEditable(true);
        // Both switches are needed, for the grid and for the column; column 1 has only the first
        // and stays read-only.
        g.setColEditable(0, true);
        QVERIFY(g.model()->flags(g.model()->index(2, 0)) & Qt::ItemIsUserCheckable);
        QVERIFY(!(g.model()->flags(g.model()->index(2, 1)) & Qt::ItemIsEditable));
        QSignalSpy edited(&g, &FlexGrid::cellEdited);
        // Goes through the model, the way a click on the box would, so it writes 1 as the text and
        // reports one edit.
        g.model()->setData(g.model()->index(2, 0), Qt::Checked, Qt::CheckStateRole);
        QCOMPARE(g.textMatrix(2, 0), QStringLiteral("1"));
        QCOMPARE(edited.count(), 1);
        // Unchecking leaves an empty text, not a 0.
        g.setCellChecked(1, 0, false);
        QCOMPARE(g.textMatrix(1, 0), QString());
    }
};

QTEST_MAIN(tst_flexgrid)
#include "tst_flexgrid.moc"
