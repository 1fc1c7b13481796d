/*
 * Shows the one company row in an address block and three tabs, and writes it back as a whole. The
 * constructor builds all the boxes first and then fills them through LoadCompany; Save checks the
 * entries, collects them with gather, stores the row, closes the window and reloads the program's
 * settings. Per-charge widgets lie in arrays indexed by charge number, the same index that
 * Company::charges and the row's arrays use. A charge without a rate column has null pointers in
 * rateBox and expenseBox, so code that walks the charges tests for them.
 */
#include "shell/frmCompanyInfo.h"
#include "widgets/WaitCursor.h"
#include "widgets/TextBox.h"
#include "widgets/FormattedBox.h"
#include "widgets/PickList.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "shell/SharedProcedures.h"
#include "core/Numbers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

namespace {

// The charge table holds its captions, units and column names as plain C strings, which are turned
// into QString here for labels and object names.
QString latin(const char* text)
{
    return QString::fromLatin1(text);
}

} // namespace

frmCompanyInfo::frmCompanyInfo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCompanyInfo"));
    setWindowTitle(QStringLiteral("Company Settings"));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(buildPricingTab(), QStringLiteral("Pricing"));
    SSTab1->addTab(buildSettingsTab(), QStringLiteral("Settings"));
    SSTab1->addTab(buildExpenseTab(), QStringLiteral("Expense Variables"));
    SSTab1->setCurrentIndex(0);

    btnSave = new QPushButton(QStringLiteral("Save And Close"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setDefault(true);
    btnExit = new QPushButton(QStringLiteral("Exit"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    for (QPushButton* b : {btnSave, btnExit})
        b->setMinimumWidth(110);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    layout->addWidget(buildAddressBlock());
    layout->addWidget(SSTab1, 1);
    layout->addLayout(buttons);

    connect(btnSave, &QPushButton::clicked, this, &frmCompanyInfo::Save);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);

    {
        // The inner block ends the wait cursor as soon as loading is over, before the user gets
        // the focus in the first box.
        WaitCursor wait;
        // Both steps run inside guarded, and the state list is filled first because LoadCompany
        // selects the stored state in it. All the tabs and the address block must exist by now,
        // since LoadCompany writes to boxes in each of them.
        MainMod::guarded([this] {
            MainMod::FillStateLists({cmbState});
            LoadCompany();
        });
    }
    txtCompany->setFocus();
}

// A maxLength of 0 or less means no limit. Callers that leave it out get the default of 50
// characters from the declaration, and the tax rate box passes 0.
QLineEdit* frmCompanyInfo::textBox(const QString& name, int maxLength)
{
    auto* box = new TextBox(maxLength > 0 ? maxLength : TextBox::NoLimit, this);
    box->setObjectName(name);
    return box;
}

// Amounts and percents are aligned right so that their digits line up in the grid; phone numbers
// keep the default alignment.
FormattedBox* frmCompanyInfo::formattedBox(const QString& name, const QString& format)
{
    auto* box = new FormattedBox(format, this);
    box->setObjectName(name);
    box->setLimit(50);
    if (format != FormattedBox::Phone)
        box->setAlignment(Qt::AlignRight);
    return box;
}

QWidget* frmCompanyInfo::buildAddressBlock()
{
    auto* frame = new QGroupBox(QStringLiteral("Company Setup"), this);
    frame->setObjectName(QStringLiteral("fraCompanySetup"));
    txtCompany = textBox(QStringLiteral("txtCompany"));
    txtAddress1 = textBox(QStringLiteral("txtAddress1"));
    txtAddress2 = textBox(QStringLiteral("txtAddress2"));
    txtCity = textBox(QStringLiteral("txtCity"));
    cmbState = new PickList(this);
    cmbState->setObjectName(QStringLiteral("cmbState"));
    cmbState->setMaxVisibleItems(15);
    txtZip = textBox(QStringLiteral("txtZip"));
    txtPhone = formattedBox(QStringLiteral("txtPhone"), FormattedBox::Phone);
    txtFax = formattedBox(QStringLiteral("txtFax"), FormattedBox::Phone);
    txtWebsite = textBox(QStringLiteral("txtWebsite"));
    txtEmail = textBox(QStringLiteral("txtEmail"));
    // This list decides which boxes select their whole text on entry. Membership alone does
    // nothing: eventFilter looks a box up here, but sees its events only because the filter is
    // installed on it below.
    m_selectAll = {txtCompany, txtAddress1, txtAddress2, txtCity, txtZip, txtEmail, txtWebsite, txtPhone, txtFax};
    for (QLineEdit* box : m_selectAll)
        box->installEventFilter(this);
    for (QLineEdit* box : {txtCompany, txtAddress1, txtAddress2, txtCity, txtWebsite, txtEmail})
        box->setMinimumWidth(200);

    auto* stateZip = new QHBoxLayout;
    stateZip->setContentsMargins(0, 0, 0, 0);
    stateZip->addWidget(cmbState);
    stateZip->addWidget(txtZip, 1);
    cmbState->setMinimumWidth(70);
    auto* left = new QFormLayout;
    left->setLabelAlignment(Qt::AlignRight);
    left->setVerticalSpacing(2);
    left->addRow(QStringLiteral("Company"), txtCompany);
    left->addRow(QStringLiteral("Address1"), txtAddress1);
    left->addRow(QStringLiteral("Address2"), txtAddress2);
    left->addRow(QStringLiteral("City"), txtCity);
    left->addRow(QStringLiteral("State/Zip"), stateZip);
    auto* right = new QFormLayout;
    right->setLabelAlignment(Qt::AlignRight);
    right->setVerticalSpacing(2);
    right->addRow(QStringLiteral("Phone"), txtPhone);
    right->addRow(QStringLiteral("Fax"), txtFax);
    right->addRow(QStringLiteral("Website"), txtWebsite);
    right->addRow(QStringLiteral("E-Mail Address"), txtEmail);
    auto* columns = new QHBoxLayout(frame);
    columns->setContentsMargins(10, 2, 10, 6);
    columns->setSpacing(18);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    return frame;
}

// Lays out one grid row per charge, so the row number equals the charge number. The columns are
// caption, amount, unit, responsibility and taxable; a charge without a rate column or unit leaves
// that cell empty.
QWidget* frmCompanyInfo::buildPricingTab()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(10, 4, 10, 4);
    grid->setVerticalSpacing(0);
    grid->setHorizontalSpacing(8);
    for (int c = 0; c < Company::ChargeCount; ++c) {
        const Company::Charge& charge = Company::charges().at(size_t(c));
        grid->addWidget(new QLabel(latin(charge.caption), page), c, 0);
        if (charge.rateColumn) {
            FormattedBox* box = formattedBox(QStringLiteral("txt") + latin(charge.rateColumn),
                                          charge.percent ? FormattedBox::Percent : FormattedBox::Money);
            box->setFixedWidth(90);
            // Stored only for charges with a rate column. For the others the entry stays null from
            // the array's initialiser, and LoadCompany, gather and Save skip it.
            rateBox[size_t(c)] = box;
            grid->addWidget(box, c, 1);
        }
        if (charge.unit)
            grid->addWidget(new QLabel(latin(charge.unit), page), c, 2);

        // The three options of a row lie in a borderless frame of their own.
        auto* options = new QWidget(page);
        options->setObjectName(QStringLiteral("fra") + latin(charge.optionPrefix));
        auto* row = new QHBoxLayout(options);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        // Each row has its own parent widget and button group, so choosing an option for one
        // charge cannot clear the choice made for another.
        auto* group = new QButtonGroup(options);
        const QString prefix = QStringLiteral("opt") + latin(charge.optionPrefix);
        // The lambda captures this pass's prefix, group and row by reference, which holds because
        // it is called only within the same pass of the loop.
        auto option = [&](const QString& suffix, const QString& caption) {
            auto* b = new QRadioButton(caption, options);
            b->setObjectName(prefix + suffix);
            group->addButton(b);
            row->addWidget(b);
            return b;
        };
        optContract[size_t(c)] = option(QStringLiteral("Contract"), QStringLiteral("Contract"));
        optDriver[size_t(c)] = option(QStringLiteral("Driver"), QStringLiteral("Driver Collect"));
        optClient[size_t(c)] = option(QStringLiteral("Client"), QStringLiteral("Client Resp."));
        // Contract is checked from the start, so each charge has a choice even when no company row
        // exists and LoadCompany returns early.
        optContract[size_t(c)]->setChecked(true);
        grid->addWidget(options, c, 3);

        chkTax[size_t(c)] = new QCheckBox(QStringLiteral("Taxable"), page);
        chkTax[size_t(c)]->setObjectName(QStringLiteral("chkTax%1").arg(c));
        grid->addWidget(chkTax[size_t(c)], c, 4);
    }
    grid->setColumnMinimumWidth(2, 50);
    // Column 5 and the row after the last charge hold no widgets. They take up the spare space, so
    // the real cells stay packed at the top left.
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(Company::ChargeCount, 1);
    return page;
}

QWidget* frmCompanyInfo::buildSettingsTab()
{
    auto* page = new QWidget(this);
    txtKeyPressDelay = textBox(QStringLiteral("txtKeyPressDelay"));
    // This box is not in m_selectAll, so the filter serves only to notice when the focus leaves it
    // and the delay must be checked.
    txtKeyPressDelay->installEventFilter(this);
    txtTaxRate = textBox(QStringLiteral("txtTaxRate"), 0);
    txtMaintEmailAddress = textBox(QStringLiteral("txtMaintEmailAddress"));
    txtWBEmailFromAddress = textBox(QStringLiteral("txtWBEmailFromAddress"));
    txtWBEmailFromName = textBox(QStringLiteral("txtWBEmailFromName"));
    txtWBMailServer = textBox(QStringLiteral("txtWBMailServer"));
    txtCheckingAccountName = textBox(QStringLiteral("txtCheckingAccountName"));
    for (QLineEdit* box : {txtKeyPressDelay, txtTaxRate})
        box->setFixedWidth(90);
    for (QLineEdit* box : {txtMaintEmailAddress, txtWBEmailFromAddress, txtWBEmailFromName, txtWBMailServer,
                           txtCheckingAccountName})
        box->setMinimumWidth(260);

    auto* delay = new QHBoxLayout;
    delay->addWidget(txtKeyPressDelay);
    delay->addWidget(new QLabel(QStringLiteral("(Seconds)"), page));
    delay->addStretch(1);
    auto* form = new QFormLayout(page);
    form->setLabelAlignment(Qt::AlignRight);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(QStringLiteral("Keypress Delay"), delay);
    form->addRow(QStringLiteral("Tax Rate"), txtTaxRate);
    form->addRow(QStringLiteral("Maint. Emaill Address"), txtMaintEmailAddress);
    form->addRow(QStringLiteral("WB Email From Address"), txtWBEmailFromAddress);
    form->addRow(QStringLiteral("WB Email From Name"), txtWBEmailFromName);
    form->addRow(QStringLiteral("WB Email Server"), txtWBMailServer);
    form->addRow(QStringLiteral("Checking Account Name"), txtCheckingAccountName);
    return page;
}

// Lists only the charges that have a rate column, under the same captions and units as the pricing
// tab. The grid row is counted apart from the charge number to leave no gaps: when charges 0 and 1
// are skipped, charge 2 stands on row 0 but is still kept in expenseBox[2].
QWidget* frmCompanyInfo::buildExpenseTab()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(10, 4, 10, 4);
    grid->setVerticalSpacing(0);
    grid->setHorizontalSpacing(8);
    int row = 0;
    for (int c = 0; c < Company::ChargeCount; ++c) {
        const Company::Charge& charge = Company::charges().at(size_t(c));
        // This is the same test that buildPricingTab uses for rateBox, so the two arrays are null
        // at the same indexes. LoadCompany, gather and Save rely on that when they test rateBox
        // alone before using expenseBox.
        if (!charge.rateColumn)
            continue;
        grid->addWidget(new QLabel(latin(charge.caption), page), row, 0);
        FormattedBox* box = formattedBox(QStringLiteral("txt") + Company::expenseColumn(c),
                                      charge.percent ? FormattedBox::Percent : FormattedBox::Money);
        box->setFixedWidth(90);
        expenseBox[size_t(c)] = box;
        grid->addWidget(box, row, 1);
        if (charge.unit)
            grid->addWidget(new QLabel(latin(charge.unit), page), row, 2);
        ++row;
    }
    grid->setColumnMinimumWidth(2, 50);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(row, 1);
    return page;
}

// Watches the boxes without consuming anything: each event goes on to the base class, so the boxes
// still handle their focus changes themselves.
bool frmCompanyInfo::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const bool focusIn = event->type() == QEvent::FocusIn;
        // The selection waits until the event loop runs again, because a mouse press that brings
        // the focus goes on to place the cursor and would undo a selection made now. With the box
        // as the timer's context, the call is dropped if the box is destroyed first.
        if (focusIn && m_selectAll.contains(box))
            QTimer::singleShot(0, box, [box] {
                if (box->hasFocus())
                    box->selectAll();
            });
        // Switching to another window or opening a popup such as a context menu also takes the
        // focus away, but the user has not left the box then, so no check is started.
        if (!focusIn && box == txtKeyPressDelay && reason != Qt::ActiveWindowFocusReason
            && reason != Qt::PopupFocusReason)
            checkDelayLater();
    }
    return QWidget::eventFilter(watched, event);
}

// Enter presses the focused button if there is one, so on Exit it closes the window without
// saving; from any box it saves. This is done by hand because a plain QWidget has no default
// button handling of its own.
void frmCompanyInfo::keyPressEvent(QKeyEvent* event)
{
    // "Save And Close" is the window's default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()))
            focused->click();
        else
            btnSave->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The smallest delay accepted is 1, so 1 passes and 0 does not. Both the check on leaving the box
// and Save use this test, which keeps their answers alike.
bool frmCompanyInfo::delayIsValid() const
{
    return Numbers::read(txtKeyPressDelay->text()) >= 1;
}

void frmCompanyInfo::checkDelayLater()
{
    // Checked once the focus has moved on, so that a click on a button is handled first
    // (Exit closes the window without a word; Save makes the same check itself).
    QPointer<frmCompanyInfo> self(this);
    QTimer::singleShot(0, this, [self] {
        // Nothing is said if the window has gone or been hidden meanwhile, if the focus is back in
        // the box, or if the value is good.
        if (!self || !self->isVisible() || self->txtKeyPressDelay->hasFocus() || self->delayIsValid())
            return;
        MainMod::ui().message(DelayTitle, DelayText);
        // The window may be destroyed while the message is open, so the pointer is tested again
        // before it is used.
        if (self)
            self->txtKeyPressDelay->setFocus();
    });
}

// Fills the boxes from the stored row. Without a row only the delay and the tax rate get starting
// values; everything else stays as the build methods left it, with Contract chosen for each
// charge.
void frmCompanyInfo::LoadCompany()
{
    const std::optional<Company::Row> stored = Company::readRow(MainMod::db());
    if (!stored) {
        txtKeyPressDelay->setText(NewCompanyDelay);
        txtTaxRate->setText(QStringLiteral("0.00"));
        return;
    }
    const Company::Row& r = *stored;
    txtCompany->setText(r.Name);
    txtWebsite->setText(r.Website);
    txtEmail->setText(r.Email);
    txtAddress1->setText(r.Address1);
    txtAddress2->setText(r.Address2);
    txtCity->setText(r.City);
    // A state that table State does not hold is kept, so that Save writes it back.
    cmbState->selectStored(r.State);
    txtZip->setText(r.Zip);
    txtPhone->setPlainText(r.Phone);
    txtFax->setPlainText(r.Fax);
    // A missing number is shown as an empty box rather than as 0. The two differ on saving: an
    // empty delay is refused by Save, while an empty tax rate is read as 0 and stored so.
    txtKeyPressDelay->setText(r.KeyPressDelay ? Numbers::write(*r.KeyPressDelay) : QString());
    txtTaxRate->setText(r.TaxRate ? Numbers::write(*r.TaxRate) : QString());
    txtMaintEmailAddress->setText(r.MaintenanceEmail);
    txtWBEmailFromAddress->setText(r.EmailFromAddress);
    txtWBEmailFromName->setText(r.EmailFromName);
    txtWBMailServer->setText(r.EmailServer);
    txtCheckingAccountName->setText(r.CheckingAccountName);
    for (size_t c = 0; c < size_t(Company::ChargeCount); ++c) {
        if (rateBox[c]) {
            rateBox[c]->setPlainText(Numbers::write(r.rate[c]));
            expenseBox[c]->setPlainText(Numbers::write(r.expense[c]));
        }
        // Exact comparisons: anything but the first two texts is the client's responsibility.
        const QString& responsibility = r.responsibility[c];
        if (responsibility == Company::Contract)
            optContract[c]->setChecked(true);
        else if (responsibility == Company::DriverCollect)
            optDriver[c]->setChecked(true);
        else
            optClient[c]->setChecked(true);
        chkTax[c]->setChecked(r.taxable[c]);
    }
}

// Returns no value for text that cannot be read, which lets Save tell it from a real 0. For
// "8.25%" the sign is cut and "8.25" is parsed; a lone "%" leaves nothing and counts as 0. Only
// one sign is removed, so "8%%" reaches the strict parser as "8%".
std::optional<double> frmCompanyInfo::readTaxRate(const QString& text)
{
    // A percent such as 8.25, with or without a "%" behind it; an empty box is no tax.
    QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('%')))
        t.chop(1);
    if (t.trimmed().isEmpty())
        return 0.0;
    return Numbers::readStrict(t);
}

// Builds the row from the widgets without judging them. Call it only after Save's checks:
// value_or(0) would otherwise turn an unreadable rate into a stored 0. Charges without amount
// boxes keep the values a fresh Row has.
Company::Row frmCompanyInfo::gather() const
{
    Company::Row r;
    r.Name = txtCompany->text();
    r.Address1 = txtAddress1->text();
    r.Address2 = txtAddress2->text();
    r.City = txtCity->text();
    r.State = cmbState->currentText();
    r.Zip = txtZip->text();
    r.Phone = txtPhone->plainText();
    r.Fax = txtFax->plainText();
    r.Website = txtWebsite->text();
    r.Email = txtEmail->text();
    r.KeyPressDelay = Numbers::read(txtKeyPressDelay->text());
    r.TaxRate = readTaxRate(txtTaxRate->text()).value_or(0);
    r.MaintenanceEmail = txtMaintEmailAddress->text();
    r.EmailFromAddress = txtWBEmailFromAddress->text();
    r.EmailFromName = txtWBEmailFromName->text();
    r.EmailServer = txtWBMailServer->text();
    r.CheckingAccountName = txtCheckingAccountName->text();
    for (size_t c = 0; c < size_t(Company::ChargeCount); ++c) {
        if (rateBox[c]) {
            r.rate[c] = rateBox[c]->amount().value_or(0);
            r.expense[c] = expenseBox[c]->amount().value_or(0);
        }
        // The order mirrors LoadCompany: Contract, then Driver Collect, and the client for
        // whatever remains.
        r.responsibility[c] = optContract[c]->isChecked() ? Company::Contract
                              : optDriver[c]->isChecked() ? Company::DriverCollect
                                                          : Company::ClientResp;
        r.taxable[c] = chkTax[c]->isChecked();
    }
    return r;
}

// Runs the checks from required fields through the delay to the numbers, and stops at the first
// failure with one message. Nothing is written and the window stays open until all of them pass.
void frmCompanyInfo::Save()
{
    if (cmbState->currentText().isEmpty() || txtCompany->text().isEmpty()) {
        MainMod::ui().message(RequiredTitle, RequiredText);
        return;
    }
    // The delay is checked as when its box is left, so that only a number the type-ahead
    // lists can use is written.
    if (!delayIsValid()) {
        MainMod::ui().message(DelayTitle, DelayOnSaveText);
        // Index 1 is the Settings tab, by the order of the addTab calls in the constructor. The
        // page is brought to the front first so that the box is visible when it gets the focus.
        SSTab1->setCurrentIndex(1);
        txtKeyPressDelay->setFocus();
        return;
    }
    // A text that is no number in full ("nan", "0.2abc") or a number no column holds ("1e20") is
    // refused naming its box, before anything is written.
    QString unstorable;
    if (!readTaxRate(txtTaxRate->text()))
        unstorable = QStringLiteral("Tax Rate");
    // The loop ends at the first box found, and does not run at all when the tax rate has already
    // failed, so the message names one entry only. A rate and its expense amount share a caption,
    // so either one is reported under the same name.
    for (size_t c = 0; c < size_t(Company::ChargeCount) && unstorable.isEmpty(); ++c)
        if (rateBox[c] && (!rateBox[c]->amount() || !expenseBox[c]->amount()))
            unstorable = QString::fromLatin1(Company::charges().at(c).caption);
    if (!unstorable.isEmpty()) {
        MainMod::ui().message(DelayTitle, Numbers::unstorableText(unstorable));
        return;
    }
    const Company::Row row = gather();
    // If storing fails, the window stays open with the entries still in it, so the user can try
    // again.
    if (!MainMod::guarded([&] { Company::saveRow(MainMod::db(), row); }))
        return;
    // The row is already stored here, so the window closes whether or not reloading the settings
    // succeeds. The steps after this use no member of the window.
    close();
    MainMod::guarded([] { MainMod::LoadCompanySettings(); });
    // The frame's area is repainted only after the settings are reloaded, and only if a frame
    // exists.
    if (MDI* frame = MDI::existing())
        frame->area()->viewport()->update();
}
