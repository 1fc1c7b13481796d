#include "widgets/CalendarGrid.h"
#include "widgets/CalendarWindow.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// A window of one row, logging each rebuild and what came before it.
class Window : public CalendarWindow
{
public:
    QStringList log;
    int prints = 0;
    QLineEdit* txtOwn;

    Window() : CalendarWindow(QStringLiteral("frmProbe"), QStringLiteral("Probe"), {1095, 1335}, nullptr)
    {
        txtOwn = new QLineEdit(this);
        vsfgSched->setFixedColumns({QStringLiteral("Name")});
        bar->addWidget(txtOwn);
        start(QDate(2008, 5, 15));
    }

protected:
    void fillRows(CalendarGrid& grid) override
    {
        log << QStringLiteral("fill %1").arg(grid.currentDate().toString(Qt::ISODate));
        grid.addRow({QStringLiteral("Coach 7")});
    }
    void printClicked() override { ++prints; }
    void forgetRows() override { log << QStringLiteral("forget"); }
};

QWidget* nextTabStop(QWidget* w)
{
    do
        w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus));
    return w;
}

} // namespace

// The window around the calendar grid: the month steps, the jump, Print, Exit and the tab order.
class tst_calendarwindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // "<<" and ">>" step a calendar month from the grid's date, "GO" and Reload jump to the
    // picker's; the picker follows, and the window forgets its old rows before each rebuild.
    void stepsAndJumps()
    {
        Window w;
        QCOMPARE(w.objectName(), QString("frmProbe"));
        QCOMPARE(w.windowTitle(), QString("Probe"));
        QCOMPARE(w.log, QStringList({"forget", "fill 2008-05-15"}));
        QCOMPARE(w.vsfgSched->textMatrix(CalendarGrid::HeaderRows, 0), QString("Coach 7"));
        QCOMPARE(w.vsfgSched->leftCol(), w.vsfgSched->dayCol(QDate(2008, 5, 15)));
        w.log.clear();
        w.btnForward->click();
        QCOMPARE(w.dtJumpTo->date(), QDate(2008, 6, 15));
        w.dtJumpTo->setDate(QDate(2009, 1, 31));   // picked, not confirmed: the steps ignore it
        w.btnBack->click();
        w.btnBack->click();
        QCOMPARE(w.dtJumpTo->date(), QDate(2008, 4, 15));
        w.dtJumpTo->setDate(QDate(2009, 1, 31));
        w.btnJumpTo->click();
        w.btnForward->click();                     // no 31 February: its last day
        w.Reload();
        QCOMPARE(w.log, QStringList({"forget", "fill 2008-06-15", "forget", "fill 2008-05-15", "forget",
                                     "fill 2008-04-15", "forget", "fill 2009-01-31", "forget", "fill 2009-02-28",
                                     "forget", "fill 2009-02-28"}));
        QCOMPARE(w.vsfgSched->rows(), CalendarGrid::HeaderRows + 1);
    }

    // Print calls the window's print; Tab runs through the toolbar, the window's own controls,
    // then the grid; Exit closes.
    void printTabAndExit()
    {
        Window w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.btnPrint->click();
        QCOMPARE(w.prints, 1);
        QCOMPARE(nextTabStop(w.btnExit), static_cast<QWidget*>(w.txtOwn));
        QCOMPARE(nextTabStop(w.txtOwn), static_cast<QWidget*>(w.vsfgSched));
        QCOMPARE(w.btnBack->width(), 1095 / 15);
        QCOMPARE(w.btnExit->width(), 1335 / 15);
        w.btnExit->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.prints, 1);
    }
};

QTEST_MAIN(tst_calendarwindow)
#include "tst_calendarwindow.moc"
