/*
 * Collects units and two years for the utilization summary and starts the report. The constructor
 * builds the controls, then load fills three lists row for row, so that one row index gives a
 * unit's name, ID and type. The tick buttons and unitList both depend on that shared index. Ok
 * checks the selection first, and the report runs only when at least one unit is ticked and both
 * years pass.
 */
#include "reports/frmUtilizationSummaryReport.h"
#include "reports/Reports.h"
#include "core/DbValue.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "widgets/Controls.h"
#include "widgets/TextBox.h"
#include "widgets/WaitCursor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlRecord>

frmUtilizationSummaryReport::frmUtilizationSummaryReport(QWidget* parent) : QWidget(parent)
{
    using namespace Controls;
    setObjectName(QStringLiteral("frmUtilizationSummaryReport"));
    setWindowTitle(QStringLiteral("Utilization Summary Report"));
    // Qt deletes the widget once it accepts a close, so a pointer kept to it must not be used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    txtYear1 = textBox("txtYear1", 10, this);
    txtYear2 = textBox("txtYear2", 10, this);
    lstItem = named(new QListWidget(this), "lstItem");
    lstID = named(new QListWidget(this), "lstID");
    lstType = named(new QListWidget(this), "lstType");
    // The two hidden lists are left out of the layout; they only hold data that belongs to the
    // rows of lstItem.
    lstID->setVisible(false);
    lstType->setVisible(false);
    btnSelectAllItem = button("btnSelectAllItem", QStringLiteral("Select All"), this);
    btnSelectAllBus = button("btnSelectAllBus", QStringLiteral("Select All Bus"), this);
    btnSelectNoneItem = button("btnSelectNoneItem", QStringLiteral("Select None"), this);
    chkDetails = named(new QCheckBox(QStringLiteral("Show Details"), this), "chkDetails");
    chkDetails->setChecked(true);
    btnOK = button("btnOK", QStringLiteral("Ok"), this);
    btnCancel = button("btnCancel", QStringLiteral("Cancel"), this);

    auto* years = new QHBoxLayout;
    years->addWidget(new QLabel(QStringLiteral("Begin Date"), this));
    years->addWidget(txtYear1);
    years->addSpacing(12);
    years->addWidget(new QLabel(QStringLiteral("End Date"), this));
    years->addWidget(txtYear2);
    auto* ticks = new QHBoxLayout;
    ticks->addWidget(btnSelectAllItem);
    ticks->addWidget(btnSelectAllBus);
    ticks->addWidget(btnSelectNoneItem);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkDetails);
    bottom->addStretch(1);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->addLayout(years);
    layout->addWidget(new QLabel(QStringLiteral("Select Bus/Trailers"), this));
    layout->addWidget(lstItem, 1);
    layout->addLayout(ticks);
    layout->addLayout(bottom);
    // 4995 x 7305 twips.
    setFixedSize(333, 487);

    connect(btnSelectAllItem, &QPushButton::clicked, this, [this] { tick(true); });
    connect(btnSelectAllBus, &QPushButton::clicked, this, [this] { tick(true, QStringLiteral("Bus")); });
    connect(btnSelectNoneItem, &QPushButton::clicked, this, [this] { tick(false); });
    connect(btnOK, &QPushButton::clicked, this, &frmUtilizationSummaryReport::ok);
    // Inside an MDI sub-window it is the sub-window that has to close; without one the widget
    // closes itself.
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        if (QMdiSubWindow* sub = MDI::frameOf(this))
            sub->close();
        else
            close();
    });
    // Comes last because load writes to the year boxes and lists created above.
    MainMod::guarded([this] { load(); });
}

void frmUtilizationSummaryReport::load()
{
    // The boxes start with last year and this year: in 2025 they show 2024 and 2025.
    const int year = MainMod::clock().today().year();
    txtYear1->setText(QString::number(year - 1));
    txtYear2->setText(QString::number(year));
    for (const QSqlRecord& r : MainMod::db().rows(QStringLiteral("SELECT ID,Name,Type FROM Bus ORDER BY Name"))) {
        auto* item = new QListWidgetItem(DbValue::toText(r.value(QStringLiteral("Name"))), lstItem);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a check box only for an item that has a check state, so setting Unchecked is
        // what makes the box appear.
        item->setCheckState(Qt::Unchecked);
        // Each unit must add exactly one entry to all three lists, in the same order. Sorting
        // lstItem or skipping an entry here would pair names with the wrong IDs and types.
        lstID->addItem(QString::number(DbValue::toId(r.value(QStringLiteral("ID")))));
        lstType->addItem(DbValue::toText(r.value(QStringLiteral("Type"))));
    }
}

void frmUtilizationSummaryReport::tick(bool all, const QString& type)
{
    for (int i = 0; i < lstItem->count(); ++i) {
        // An empty type matches every row. With a type, the other rows are skipped and keep their
        // state, so Select All Bus adds the buses to whatever is already ticked. The comparison is
        // case-sensitive.
        if (!type.isEmpty() && lstType->item(i)->text() != type)
            continue;
        lstItem->item(i)->setCheckState(all ? Qt::Checked : Qt::Unchecked);
    }
}

QString frmUtilizationSummaryReport::unitList() const
{
    // Stays empty when nothing is ticked, and the join then gives the empty string that ok treats
    // as no selection.
    QStringList ids;
    for (int i = 0; i < lstItem->count(); ++i)
        if (lstItem->item(i)->checkState() == Qt::Checked)
            ids << lstID->item(i)->text();
    return ids.join(QLatin1Char(','));
}

bool frmUtilizationSummaryReport::yearAccepted(const QString& text)
{
    // Nine digits at most keep the conversion below from overflowing. " 2001 " passes after
    // trimming, while "2000", "-2001", "2001.5" and an empty box fail.
    static const QRegularExpression whole(QStringLiteral("^[0-9]{1,9}$"));
    const QString t = text.trimmed();
    return whole.match(t).hasMatch() && t.toLongLong() > 2000;
}

void frmUtilizationSummaryReport::ok()
{
    const QString units = unitList();
    if (units.isEmpty() || !yearAccepted(txtYear1->text()) || !yearAccepted(txtYear2->text())) {
        MainMod::ui().message(QStringLiteral("Invalid Selection"), QStringLiteral("You must select a Bus, Year 1, and Year 2."));
        return;
    }
    WaitCursor wait;
    Reports::PrintUtilizationSummaryReport(units, txtYear1->text(), txtYear2->text(), chkDetails->isChecked(), true);
}
