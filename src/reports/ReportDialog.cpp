/*
 * Turns one Spec row into a working parameter window and, on Ok, into a call of that row's report.
 * open() brings forward the window found by its object name or constructs a new one, whose
 * constructor builds the widgets the form calls for and then loads dates and lists into them.
 * Widgets a form lacks stay nullptr, and the later steps test those pointers rather than the form.
 * Ok checks permission, choice and dates in that order, gathers the choices into Args and calls
 * the report. The dialog keeps only a reference to its row, so the row must outlive it.
 */
#include "reports/ReportDialog.h"
#include "reports/PeriodBookings.h"
#include "reports/ReportTexts.h"
#include "core/DbValue.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"
#include "widgets/Controls.h"
#include "widgets/PickList.h"
#include "widgets/TypeAhead.h"
#include "widgets/WaitCursor.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlRecord>

namespace {

const QString InvalidSelection = QStringLiteral("Invalid Selection");
const QString InvalidDate = QStringLiteral("Invalid Date");

QLabel* rightLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The client area of each form, in twips.
QSize formSize(ReportDialog::Form form)
{
    using F = ReportDialog::Form;
    // There is no default case, so a compiler that checks enum switches can point out a new Form
    // without a size; the return behind the switch only serves a value outside the enum.
    switch (form) {
    case F::Tall: return {6030, 2040};
    case F::Wide: return {6100, 1560};
    case F::Invoice: return {3420, 1080};
    case F::Statements: return {4710, 2400};
    case F::OpenInvoices: return {3420, 1230};
    case F::Income: return {2730, 1545};
    case F::OwnerUnits: return {6075, 1995};
    case F::Tour: return {8205, 1095};
    }
    return {6030, 2040};
}

} // namespace

const ReportDialog::Spec* ReportDialog::spec(const QString& window)
{
    // The match is exact, letter case included. The pointer leads into the static list of specs(),
    // so it stays valid for the dialog that keeps a reference to the row.
    for (const Spec& s : specs())
        if (window == QLatin1String(s.window))
            return &s;
    return nullptr;
}

ReportDialog* ReportDialog::existing(const QString& window)
{
    MDI* frame = MDI::existing();
    if (!frame)
        return nullptr;
    for (QMdiSubWindow* sub : frame->area()->subWindowList())
        if (auto* dialog = qobject_cast<ReportDialog*>(sub->widget()); dialog && dialog->objectName() == window)
            return dialog;
    return nullptr;
}

ReportDialog* ReportDialog::open(const QString& window)
{
    if (ReportDialog* dialog = existing(window)) {
        // Open already, perhaps behind the report viewer: it comes forward with its choices.
        MDI::bringForward(dialog);
        return dialog;
    }
    // A name without a row gives nullptr, before any widget is made.
    const Spec* s = spec(window);
    if (!s)
        return nullptr;
    auto* dialog = new ReportDialog(*s);
    QMdiSubWindow* sub = MDI::instance().addChild(dialog, true);
    sub->show();
    return dialog;
}

ReportDialog::ReportDialog(const Spec& spec, QWidget* parent) : QWidget(parent), m_spec(spec)
{
    // existing() finds the dialog by this name, which is what keeps each dialog to one window.
    setObjectName(QLatin1String(spec.window));
    setWindowTitle(QLatin1String(spec.caption));
    setAttribute(Qt::WA_DeleteOnClose);
    // build() must come before load(), which fills only the boxes and lists that exist by then.
    build();
    MainMod::guarded([this] { load(); });
}

void ReportDialog::build()
{
    using namespace Controls;
    const Form form = m_spec.form;
    const bool hasList = m_spec.list != nullptr;
    if (hasList) {
        cmbSubject = pickList(m_spec.list, this);
        TypeAhead::EnableTypeAhead(cmbSubject);
        // The invoice list shows the IDs themselves. The statements' customers keep their IDs
        // beside the names, though the statements go by the name shown.
        if (form != Form::Invoice) {
            // A list named "cmbDriver" gets a hidden partner named "cmbDriverID".
            const QByteArray idName = QByteArray(m_spec.list) + "ID";
            cmbSubjectID = idList(idName.constData(), cmbSubject, this);
        }
    }
    if (form == Form::OwnerUnits) {
        cmbBus = pickList("cmbBus", this);
        TypeAhead::EnableTypeAhead(cmbBus);
        cmbBusID = idList("cmbBusID", cmbBus, this);
        // Connected after both unit lists are made, because fillUnitsOfOwner() uses them without
        // testing for nullptr.
        connect(cmbSubject, &PickList::choiceChanged, this, [this] { MainMod::guarded([this] { fillUnitsOfOwner(); }); });
    }
    // The invoice and tour forms have no dates, and open invoices has a start box alone; ok()
    // leaves the Args text of a missing box empty.
    const bool dates = form != Form::Invoice && form != Form::Tour;
    if (dates) {
        dtStart = datePicker("dtStart", this);
        if (form != Form::OpenInvoices)
            dtEnd = datePicker("dtEnd", this);
    }
    if (form == Form::Statements) {
        chkZeroBalance = named(new QCheckBox(QStringLiteral("Print Zero Balance Statements"), this), "chkZeroBalance");
    }
    btnOK = button("btnOK", QStringLiteral("Ok"), this);
    btnCancel = button("btnCancel", QStringLiteral("Cancel"), this);
    connect(btnOK, &QPushButton::clicked, this, &ReportDialog::ok);
    connect(btnCancel, &QPushButton::clicked, this, &ReportDialog::closeWindow);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // The last widget of each grid row advances the counter, so a part the form leaves out leaves
    // no gap. Side by side, the dates take four columns (label, box, label, box) and a list spans
    // the last three.
    int row = 0;
    const bool sideBySide = form == Form::Wide || form == Form::OwnerUnits;
    const int span = sideBySide ? 3 : 1;
    if (hasList) {
        grid->addWidget(rightLabel(QLatin1String(m_spec.label), this), row, 0);
        grid->addWidget(cmbSubject, row++, 1, 1, span);
    }
    if (cmbBus) {
        grid->addWidget(rightLabel(QStringLiteral("Bus/Trailer"), this), row, 0);
        grid->addWidget(cmbBus, row++, 1, 1, span);
    }
    const bool beginEnd = form == Form::Statements || form == Form::Income;
    // The name is worded to fit inside the messages of datesAccepted(), as in "The As Of date must
    // be between ...", so it can differ from the caption beside the box.
    m_startName = form == Form::OpenInvoices ? QStringLiteral("As Of date")
                  : beginEnd                 ? QStringLiteral("Begin Date")
                                             : QStringLiteral("Start Date");
    const QString startCaption = form == Form::OpenInvoices ? QStringLiteral("As Of:") : m_startName;
    if (dtStart && sideBySide) {
        grid->addWidget(rightLabel(startCaption, this), row, 0);
        grid->addWidget(dtStart, row, 1);
        grid->addWidget(rightLabel(QStringLiteral("End Date"), this), row, 2);
        grid->addWidget(dtEnd, row++, 3);
    } else if (dtStart) {
        grid->addWidget(rightLabel(startCaption, this), row, 0);
        grid->addWidget(dtStart, row++, 1);
        if (dtEnd) {
            grid->addWidget(rightLabel(QStringLiteral("End Date"), this), row, 0);
            grid->addWidget(dtEnd, row++, 1);
        }
    }
    if (chkZeroBalance)
        grid->addWidget(chkZeroBalance, row++, 1, 1, span);
    grid->setColumnStretch(1, 1);
    if (sideBySide)
        grid->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);

    const QSize client = formSize(form);
    // The form's height is a minimum: where the layout needs more, as with a larger font, the
    // window grows so that the buttons are not cut off. The size hint is read only now, when
    // everything is in the layout.
    setFixedSize(client.width() / Twips, std::max(client.height() / Twips, layout->sizeHint().height()));
}

void ReportDialog::load()
{
    WaitCursor wait;  // the tour list holds every tour
    // Read once, so that both boxes get the same day even if midnight passes in between.
    const QDate today = MainMod::clock().today();
    if (dtStart)
        dtStart->setDate(today);
    if (dtEnd)
        dtEnd->setDate(today);
    if (cmbSubject)
        fillSubjects();
}

void ReportDialog::fillSubjects()
{
    Database& db = MainMod::db();
    const MainMod::RunState& state = MainMod::run();
    QString sql = QLatin1String(m_spec.query ? m_spec.query : "");
    sql.replace(QStringLiteral("{User}"), db.userTable());
    QVariantList args;
    // Copies, because the two cases below change the entries and the selection for this user only,
    // while the row itself is shared and const.
    QStringList sentinels = m_spec.sentinels;
    const char* selected = m_spec.selected;
    bool firstOnly = false;
    if (m_spec.lists == Lists::UnitsByUserType && state.CurrentUserType == QLatin1String("Owner")) {
        // An owner's user sees the units of the owners linked to him, and must pick one.
        sql = QStringLiteral("SELECT ID,Name FROM Bus WHERE OwnerID IN (SELECT OwnerID FROM UserOwner WHERE UserID = ?) ORDER BY Name");
        args = {state.CurrentUserID};
        sentinels.clear();
        selected = nullptr;
    } else if (m_spec.lists == Lists::CommissionEmployees && !MainMod::permittedSilently(QStringLiteral("Commission Manager"))) {
        // Without the permission only the user's own commissions.
        sql = QStringLiteral("SELECT ID,FirstName,LastName FROM %1 WHERE %2 ORDER BY LastName NULLS FIRST,FirstName NULLS FIRST,ID")
                  .arg(db.userTable(), db.equalsNoCase(QStringLiteral("Username")));
        args = {state.CurrentUserName};
        sentinels.clear();
        // Ends the loop below after one record and selects it, so the user has a single entry,
        // already chosen.
        firstOnly = true;
    }
    QList<PickList::Entry> entries;
    // An entry's ID is the row's sentinelId or else its own text: "***All Drivers***" carries "0"
    // in the forecast dialog and "***All Drivers***" in the others that offer it.
    for (const QString& s : sentinels)
        entries.append({s, m_spec.sentinelId ? QVariant(QLatin1String(m_spec.sentinelId)) : QVariant(s), {}});
    for (const QSqlRecord& r : db.rows(sql, args)) {
        QString shown;
        QVariant id = DbValue::toId(r.value(QStringLiteral("ID")));
        // Each case reads its own columns, which the row's query has to return beside ID. The
        // employee form, such as "Baker, Ann", is also the text SetEmployee() searches for.
        switch (m_spec.shown) {
        case Shown::Name: shown = DbValue::toText(r.value(QStringLiteral("Name"))); break;
        case Shown::Employee:
            shown = DbValue::toText(r.value(QStringLiteral("LastName"))) + QStringLiteral(", ")
                  + DbValue::toText(r.value(QStringLiteral("FirstName")));
            break;
        case Shown::InvoiceId: shown = QString::number(id.toLongLong()); break;
        case Shown::Tour:
            shown = DbValue::toText(r.value(QStringLiteral("CustomerName"))) + QStringLiteral(" - ")
                  + DbValue::toText(r.value(QStringLiteral("TourName")));
            break;
        }
        entries.append({shown, id, {}});
        if (firstOnly)
            break;
    }
    cmbSubject->clear();
    cmbSubject->addEntries(entries);
    if (firstOnly && !entries.isEmpty())
        cmbSubject->setCurrentIndex(0);
    else if (selected)
        cmbSubject->selectText(QLatin1String(selected));
    // The hidden list of a list without a choice has none either.
    if (cmbSubjectID)
        cmbSubjectID->setCurrentIndex(cmbSubject->currentIndex());
    // With an owner chosen, the units come through the choiceChanged connection made in build();
    // with none, they are filled here, so that the unit list still gets its "all" entry.
    if (cmbBus && cmbSubject->currentIndex() < 0)
        fillUnitsOfOwner();
}

// Rebuilds the unit list for the chosen owner: the "all" entry first, then the owner's units by
// name. For all owners, or no owner, the "all" entry stands alone and the list is disabled.
void ReportDialog::fillUnitsOfOwner()
{
    const QString all = QStringLiteral("***All Buses And Trailers***");
    QList<PickList::Entry> entries{{all, all, {}}};
    const QString owner = idEntry();
    // The "all" entry has to be told apart by its text before the ID is used as a number: owner
    // "12" becomes 12 in the query, but "***All Owners***" would convert to 0.
    const bool allOwners = cmbSubject->currentName() == QLatin1String("***All Owners***") || owner.isEmpty();
    if (!allOwners)
        for (const QSqlRecord& r : MainMod::db().rows(QStringLiteral("SELECT ID,Name FROM Bus WHERE OwnerID = ? ORDER BY Name"),
                                                      {owner.toLongLong()}))
            entries.append({DbValue::toText(r.value(QStringLiteral("Name"))), DbValue::toId(r.value(QStringLiteral("ID"))), {}});
    cmbBus->clear();
    cmbBus->addEntries(entries);
    cmbBus->setEnabled(!allOwners);
    cmbBus->selectText(all);
    cmbBusID->setCurrentIndex(cmbBus->currentIndex());
}

// Gives the entry's ID as text, "17" for record 17, falls back to the shown text where the entry
// has no valid ID, and is empty when nothing is chosen or the dialog has no list.
QString ReportDialog::idEntry() const
{
    if (!cmbSubject || cmbSubject->currentIndex() < 0)
        return QString();
    const QVariant id = cmbSubject->idAt(cmbSubject->currentIndex());
    return id.isValid() ? id.toString() : cmbSubject->currentName();
}

QString ReportDialog::shownText() const
{
    return cmbSubject ? cmbSubject->currentName() : QString();
}

void ReportDialog::SetEmployee(const QString& name)
{
    if (name.isEmpty() || !cmbSubject)
        return;
    // The whole text must match. Of two employees shown alike, the one listed first is selected.
    // The message below goes by the list alone; the employee's record is not read here.
    const int index = cmbSubject->findText(name, Qt::MatchExactly);
    if (index < 0) {
        MainMod::ui().message(QStringLiteral("Employee Inactive"), QStringLiteral("Employee marked as inactive."));
        return;
    }
    cmbSubject->setCurrentIndex(index);
}

// Each check that refuses returns early and leaves the dialog open with its choices; nothing is
// run until all of them have passed.
void ReportDialog::ok()
{
    if (m_spec.okPermission
        && !MainMod::permitted(QLatin1String(m_spec.okPermission), QStringLiteral("You do not have permission to run this report.")))
        return;
    if (m_spec.emptyMessage) {
        // The shown text is tested, not the ID, and the owner dialog needs a unit as well. A
        // dialog without a list has no shown text, so its row must leave emptyMessage out or Ok
        // would always refuse.
        const bool empty = shownText().isEmpty() || (cmbBus && cmbBus->currentName().isEmpty());
        if (empty) {
            MainMod::ui().message(InvalidSelection, QLatin1String(m_spec.emptyMessage));
            return;
        }
    }
    if (!datesAccepted())
        return;
    Args args;
    args.id = idEntry();
    args.shown = shownText();
    if (dtStart)
        args.start = Reports::dateText(dtStart->date());
    if (dtEnd)
        args.end = Reports::dateText(dtEnd->date());
    args.checked = chkZeroBalance && chkZeroBalance->isChecked();
    if (cmbBus && cmbBus->currentIndex() >= 0)
        args.unitId = cmbBus->idAt(cmbBus->currentIndex()).toString();
    {
        // The block ends the wait cursor before the window closes.
        WaitCursor wait;
        if (m_spec.report)
            m_spec.report(args);
    }
    if (!m_spec.staysOpen)
        closeWindow();
}

// The reports walk their period day by day, most of them through the calendar table: a date
// outside the days it holds, or an end before the start, is refused naming its box, and the box
// gets the focus. A report with a row for each unit or driver and day takes at most its longest
// period: the end lies before the start's day that many years on.
bool ReportDialog::datesAccepted()
{
    if (!dtStart)
        return true;
    // If the span has no valid first day, the loop below refuses every date, since there is
    // nothing to compare with.
    const auto [first, last] = Reports::PeriodBookings::calendarSpan(MainMod::db());
    const auto refuse = [](QDateEdit* box, const QString& text) {
        MainMod::ui().message(InvalidDate, text);
        box->setFocus();
        return false;
    };
    // A QString, so that both pairs in the loop below have the same type, which the braced list
    // requires.
    const QString end = QStringLiteral("End Date");
    // The start box is tested first, so it is the one named when both are outside. The first and
    // last day themselves are accepted, and a missing end box is skipped.
    for (const auto& [box, name] : {std::pair{dtStart, m_startName}, std::pair{dtEnd, end}}) {
        if (box && (!first.isValid() || box->date() < first || box->date() > last))
            return refuse(box, QStringLiteral("The %1 must be between %2 and %3.")
                                   .arg(name, Reports::dateText(first), Reports::dateText(last)));
    }
    if (dtEnd && dtEnd->date() < dtStart->date())
        return refuse(dtEnd, QStringLiteral("The End Date must not be before the %1.").arg(m_startName));
    // With five years and a start of 2020-03-01, the limit is 2025-03-01: an end of 2025-02-28
    // passes and 2025-03-01 is refused.
    if (dtEnd && m_spec.longestYears > 0 && dtEnd->date() >= dtStart->date().addYears(m_spec.longestYears))
        return refuse(dtEnd, QStringLiteral("The period can be at most %1 years.").arg(m_spec.longestYears));
    return true;
}

// Inside the main frame the surrounding sub window is what has to close; a dialog shown without
// one closes itself.
void ReportDialog::closeWindow()
{
    if (QMdiSubWindow* sub = MDI::frameOf(this))
        sub->close();
    else
        close();
}

void ReportDialog::keyPressEvent(QKeyEvent* event)
{
    // A plain QWidget has no default button as QDialog does, so Return and the keypad's Enter are
    // handled here. Only keys the focused child did not accept arrive.
    if (m_spec.okIsDefault && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        btnOK->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
