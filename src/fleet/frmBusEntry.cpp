/*
 * Shows one unit in the boxes of its tabs and writes it back, on top of the steps
 * TabbedEntryWindow runs. The constructor builds the controls, and open() then fills the lists;
 * after that a choice in cmbBus drives LoadRecord for the fields and pictures and fillRecordTabs
 * for the documents and maintenance values. onSave goes the other way: it tests the right and the
 * typed values, copies the boxes into a Bus and hands the save to writeRecord. txtID holds the
 * identity for the pictures, the purchase agreement and the save, while the other tabs ask the
 * unit list through documentRecordId.
 */
#include "fleet/frmBusEntry.h"
#include "shell/ReferenceLists.h"
#include "widgets/NotesBox.h"
#include "widgets/TextBox.h"
#include "fleet/Bus.h"
#include "fleet/BusStyle.h"
#include "fleet/FleetMenu.h"
#include "fleet/BusDocuments.h"
#include "fleet/BusPicturePanel.h"
#include "fleet/BusWrenchbayTab.h"
#include "widgets/PickList.h"
#include "attachments/DocumentPanel.h"
#include "attachments/DocumentRecords.h"
#include "widgets/FormattedBox.h"
#include "shell/MainMod.h"
#include "core/Numbers.h"
#include "shell/Permissions.h"
#include "widgets/TypeAhead.h"
#include "widgets/Controls.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

using Controls::textBox;

// The window's height: its fields, pictures and buttons whole, and low enough to open whole in
// the main frame maximised on a laptop screen of 768 pixels; the notes box tight for it.
constexpr int WindowHeight = 9360;
// This height and the next are in the same unit as WindowHeight and are divided by Twips where
// they are used.
constexpr int NotesHeight = 615;
constexpr int PictureListHeight = 2100;
constexpr int NotesLength = 500;
const QString EditPermission = QStringLiteral("Bus/Trailer Entry/Edit");
const QString RateOverridePermission = QStringLiteral("Minimum Bus Rate Override");

FormattedBox* formattedBox(const char* name, const QString& format, QWidget* parent)
{
    auto* box = new FormattedBox(format, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

// open() has to be called from this constructor and not from the base class's: it runs virtual
// steps such as LoadLists, which reach this class's versions only once the base part is complete.
frmBusEntry::frmBusEntry(QWidget* parent)
    : TabbedEntryWindow(QSize(10155 / Twips, WindowHeight / Twips), EditPermission, Bus::permissionRefusal(), parent)
{
    setWindowTitle(Bus::caption());
    buildControls();
    // Comes after buildControls because it fills the lists that buildControls creates; before that
    // the pointers are not set.
    open();
    // Bus styles added or renamed in their window; the unit's style stays chosen.
    ReferenceLists::follow(this, {ReferenceLists::BusStyle}, [this] {
        // The styles are read before refill starts, so a failed read leaves the list with its
        // present entries and choice.
        MainMod::guarded([this] { cmbStyle->refill(BusStyle::list(MainMod::db())); });
    });
    // Asked once, when the window opens. Disabling only stops typing: LoadRecord still fills the
    // two boxes and onSave still reads them, so a user without the right saves the loaded minimums
    // back with the rest of the unit.
    const bool mayOverride = MainMod::permittedSilently(RateOverridePermission);
    txtMinDaily->setEnabled(mayOverride);
    txtMinMonthly->setEnabled(mayOverride);
}

// The order matters: the unit list comes first, makeTabs needs it to exist for the Tab order, and
// the three pages need SSTab1 as their parent. The connections come last, when the controls they
// name exist.
void frmBusEntry::buildControls()
{
    lblSelectBus = new QLabel(QStringLiteral("Select Bus/Trailer"), this);
    cmbBus = pickList("cmbBus", this);
    makeTabs();
    SSTab1->addTab(buildBusInfoTab(), QStringLiteral("Bus Info"));
    // The panel gets this window as its DocumentHost, through which it can ask for the chosen
    // unit, its sections and the right to change them.
    documents = new DocumentPanel(*this,
                                  DocumentPanelSettings{DocumentRecords::BusMap, QStringLiteral("Bus Documents"), true,
                                                        QStringLiteral("Bus")},
                                  SSTab1);
    SSTab1->addTab(documents, QStringLiteral("Documents"));
    // Both lambdas are evaluated when the tab calls them, so it works with the unit chosen at that
    // moment and does not have to be told of a new choice.
    wrenchbay = new BusWrenchbayTab([this] { return documentRecordId(); }, [this] { return mayChange(); }, SSTab1);
    SSTab1->addTab(wrenchbay, QStringLiteral("Wrenchbay"));

    placeTabs(lblSelectBus, cmbBus);
    // cmbBus is not named here because placeTabs already makes it search as the user types.
    TypeAhead::EnableTypeAhead(cmbOwner);
    TypeAhead::EnableTypeAhead(cmbState);

    connect(btnPurchaseAgreement, &QPushButton::clicked, this, &frmBusEntry::onPurchaseAgreement);
    // Sends the focus events of the commission pair through eventFilter, which runs
    // checkCommission when one of them is left.
    for (QWidget* box : {static_cast<QWidget*>(txtCommAmount), static_cast<QWidget*>(txtCommPercent)})
        box->installEventFilter(this);
    selectAllOnFocus({txtName, txtModel, txtVIN, txtTag, txtBunks, txtFrontSatAccCard, txtRearSatAccCard,
                      txtInternetCard, txtDriverXMID, txtLease, txtSatellite});
}

// Qt's Tab key follows the order in which widgets are created, so the controls are created in the
// order of the rows below. A new field belongs at its place in both sequences.
QWidget* frmBusEntry::buildBusInfoTab()
{
    auto* tab = new QWidget(SSTab1);
    txtID = textBox("txtID", 32, tab);
    // Only LoadRecord and ClearForm write this box. Its text is the unit's ID, and an empty box
    // reads as 0, which is what a form emptied by New saves with.
    txtID->setEnabled(false);
    txtName = textBox("txtName", 100, tab);
    cmbType = pickList("cmbType", tab);
    txtModel = textBox("txtModel", 50, tab);
    txtVIN = textBox("txtVIN", 50, tab);
    txtTag = textBox("txtTag", 50, tab);
    cmbState = pickList("cmbState", tab);
    cmbOwner = pickList("cmbOwner", tab);
    txtBunks = textBox("txtBunks", 50, tab);
    txtLease = formattedBox("txtLease", FormattedBox::Money, tab);
    txtMinDaily = formattedBox("txtMinDaily", FormattedBox::Money, tab);
    txtMinMonthly = formattedBox("txtMinMonthly", FormattedBox::Money, tab);
    txtCommPercent = formattedBox("txtCommPercent", FormattedBox::PercentOne, tab);
    txtCommAmount = formattedBox("txtCommAmount", FormattedBox::Money, tab);
    txtSatellite = formattedBox("txtSatellite", FormattedBox::Money, tab);
    txtInternet = formattedBox("txtInternet", FormattedBox::Money, tab);
    txtNotes = new NotesBox(NotesLength, tab);
    txtNotes->setObjectName(QStringLiteral("txtNotes"));
    txtNotes->setFixedHeight(NotesHeight / Twips);
    txtFrontSatAccCard = textBox("txtFrontSatAccCard", 100, tab);
    txtRearSatAccCard = textBox("txtRearSatAccCard", 100, tab);
    txtInternetCard = textBox("txtInternetCard", 100, tab);
    txtDriverXMID = textBox("txtDriverXMID", 100, tab);
    cmbDriver = pickList("cmbDriver", tab);
    cmbAddDriver = pickList("cmbAddDriver", tab);
    cmbStyle = pickList("cmbStyle", tab);
    chkInactive = checkBox("chkInactive", QStringLiteral("Inactive"), tab);
    btnPurchaseAgreement = button("btnPurchaseAgreement", QStringLiteral("Purchase Agreement"), tab);
    makeButtons(tab);
    // The panel takes the unit from txtID and not from the unit list, so txtID must be set before
    // the pictures are filled.
    pictures = new BusPicturePanel([this] { return txtID->text().toLongLong(); }, [this] { return mayChange(); }, tab);

    // Each add() takes the next row, so the order of these calls is the order on the screen.
    FieldGrid fields(tab, 1425 / Twips);
    fields.add(QStringLiteral("ID"), txtID);
    fields.add(QStringLiteral("Name"), txtName);
    fields.add(QStringLiteral("Type"), cmbType);
    fields.add(QStringLiteral("Model"), txtModel);
    fields.add(QStringLiteral("VIN"), txtVIN);
    fields.add(QStringLiteral("Tag"), txtTag);
    fields.add(QStringLiteral("State"), cmbState);
    fields.add(QStringLiteral("Owner"), cmbOwner);
    fields.add(QStringLiteral("Bunks"), txtBunks);
    fields.add(QStringLiteral("Lease Amt."), txtLease);
    fields.add(QStringLiteral("Min. Per Day / Month"), txtMinDaily, txtMinMonthly);
    fields.add(QStringLiteral("Comm. % / Amt"), txtCommPercent, txtCommAmount);
    fields.add(QStringLiteral("Satellite Amt"), txtSatellite);
    fields.add(QStringLiteral("Internet Amt"), txtInternet);
    fields.add(QStringLiteral("Notes"), txtNotes);
    fields.add(QStringLiteral("Front Sat. Acc. Card"), txtFrontSatAccCard);
    fields.add(QStringLiteral("Rear Sat. Acc. Card"), txtRearSatAccCard);
    fields.add(QStringLiteral("Internet Card"), txtInternetCard);
    fields.add(QStringLiteral("Driver XM ID"), txtDriverXMID);
    fields.add(QStringLiteral("Def. Drvr."), cmbDriver);
    fields.add(QStringLiteral("Def. Add. Drvr."), cmbAddDriver);
    fields.add(QStringLiteral("Style"), cmbStyle);
    fields.addCheckBox(chkInactive);

    // The commands at the foot of the tab under the pictures, so that the fields reach down to
    // the foot beside them: "Purchase Agreement", then New, Save and Exit.
    auto* buttons = new QGridLayout;
    buttons->setSpacing(4);
    // Spans the three columns of the row beneath, so that its long caption does not widen the
    // column of New; the left alignment keeps the button at its own width.
    buttons->addWidget(btnPurchaseAgreement, 0, 0, 1, 3, Qt::AlignLeft);
    buttons->addWidget(btnNew, 1, 0);
    buttons->addWidget(btnSave, 1, 1);
    buttons->addWidget(btnExit, 1, 2);
    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    // The picture list as long as the fields beside it leave room for.
    pictures->lstImages->setMaximumHeight(PictureListHeight / Twips);
    // The stretch of 1 gives spare height to the pictures and keeps the buttons at the foot.
    right->addWidget(pictures, 1);
    right->addLayout(buttons);

    QGridLayout* grid = fields.layout();
    // The grid has 23 rows and so 22 gaps: a spacing of 4 pixels would already add 88 to the
    // height of the page.
    grid->setVerticalSpacing(0);
    auto* body = new QHBoxLayout;
    body->addLayout(grid, 1);
    body->addSpacing(8);
    body->addLayout(right, 0);
    fillFirstTab(tab, body, nullptr, 0);
    return tab;
}

// Everything is read into one BusLists before a list is touched. When the read fails, the lists
// are still emptied and are filled from a default BusLists, plus the fixed "no answer" entries.
void frmBusEntry::LoadLists()
{
    BusLists lists;
    MainMod::guarded([&] { lists = BusLists::load(MainMod::db()); });

    // Both driver lists get the same entries in the same order. driverIndex searches only
    // cmbDriver and its result is used for cmbAddDriver too, so an entry added to one list alone
    // would make the other choose the wrong driver.
    for (PickList* list : {cmbDriver, cmbAddDriver}) {
        list->clear();
        list->addEntry(Bus::noAnswer());
        list->addEntries(lists.drivers);
    }
    cmbState->clear();
    cmbState->addEntries(lists.states);
    cmbStyle->clear();
    cmbStyle->addEntries(lists.styles);
    cmbType->clear();
    cmbType->addEntries(lists.types);
    cmbBus->clear();
    cmbBus->addEntries(lists.units);
    cmbOwner->clear();
    // Unlike the driver lists' entry, this one has an explicit ID of 0, which ClearForm selects
    // and onSave stores as the owner.
    cmbOwner->addEntry(Bus::noAnswer(), qint64(0));
    cmbOwner->addEntries(lists.owners);
}

// Replaces the base step, which fills the documents only, so that call has to be made here as
// well.
void frmBusEntry::fillRecordTabs()
{
    FillDocumentTree();
    FillMaintenanceGrid();
}

// With "no answer" and three drivers in the lists, a missing driver is added as the fifth entry
// and the result is 4. The added entry stays until LoadLists fills the lists again.
int frmBusEntry::driverIndex(qint64 driverId, const QString& name)
{
    int index = cmbDriver->indexOfId(driverId);
    if (index < 0) {
        // A default driver who is no longer active: added to both lists, which stay alike.
        cmbDriver->addEntry(name, driverId);
        cmbAddDriver->addEntry(name, driverId);
        index = cmbDriver->count() - 1;
    }
    return index;
}

void frmBusEntry::LoadRecord()
{
    // loadChosen has already emptied the form when it returns nothing, so returning is enough.
    const std::optional<Bus> loaded = loadChosen(&Bus::load);
    if (!loaded)
        return;
    const Bus& b = *loaded;
    txtID->setText(QString::number(b.ID));
    txtName->setText(b.Name);
    cmbType->selectText(b.Type);
    txtModel->setText(b.Model);
    txtVIN->setText(b.VIN);
    txtTag->setText(b.Tag);
    cmbState->selectStored(b.State);
    cmbOwner->selectById(b.OwnerID);
    txtBunks->setText(b.Bunks);
    txtLease->setPlainText(Numbers::write(b.Lease));
    txtCommPercent->setPlainText(Numbers::write(b.CommPercent));
    txtCommAmount->setPlainText(Numbers::write(b.CommAmount));
    txtSatellite->setPlainText(Numbers::write(b.Satellite));
    txtInternet->setPlainText(Numbers::write(b.Internet));
    txtNotes->setPlainText(b.Notes);
    txtFrontSatAccCard->setText(b.FrontSatAccessCard);
    txtRearSatAccCard->setText(b.RearSatAccessCard);
    txtInternetCard->setText(b.InternetCard);
    txtDriverXMID->setText(b.DriverXMID);
    if (b.DefaultDriver)
        cmbDriver->setCurrentIndex(driverIndex(*b.DefaultDriver, b.DefaultDriverName));
    else
        cmbDriver->selectNone();
    // The index is worked out before setCurrentIndex runs, so an entry that driverIndex had to add
    // is already in this list.
    if (b.DefaultAddDriver)
        cmbAddDriver->setCurrentIndex(driverIndex(*b.DefaultAddDriver, b.DefaultAddDriverName));
    else
        cmbAddDriver->selectNone();
    chkInactive->setChecked(b.Inactive);
    txtMinDaily->setPlainText(Numbers::write(b.MinDailyRate));
    txtMinMonthly->setPlainText(Numbers::write(b.MinMonthlyRate));
    // 0 stands for no style, here and in onSave. In the next branch selectById does two things: it
    // chooses the style if the list has it, and its result tells whether the entry must be added
    // first.
    if (b.StyleID == 0) {
        cmbStyle->selectNone();
    } else if (!cmbStyle->selectById(b.StyleID) && !b.StyleName.isEmpty()) {
        // A style added by another user since the lists were filled.
        cmbStyle->addEntry(b.StyleName, b.StyleID);
        cmbStyle->selectById(b.StyleID);
    }
    // Comes after txtID is set, because the picture panel reads the unit's ID from that box.
    FillImageList();
}

// Runs for New, after a save and whenever loadChosen has nothing to show. Emptying txtID matters
// most: an ID left behind would make the next save write to the old unit.
void frmBusEntry::ClearForm()
{
    for (QLineEdit* box : {txtID, txtName, txtModel, txtVIN, txtTag, txtBunks, txtFrontSatAccCard, txtRearSatAccCard,
                           txtInternetCard, txtDriverXMID})
        box->clear();
    txtNotes->clear();
    // A loop of its own because a braced list needs one pointer type, and these are FormattedBox
    // pointers.
    for (FormattedBox* box : {txtLease, txtMinDaily, txtMinMonthly, txtCommPercent, txtCommAmount, txtSatellite,
                              txtInternet})
        box->clear();
    for (PickList* list : {cmbType, cmbDriver, cmbAddDriver, cmbStyle})
        list->selectNone();
    cmbState->selectStored(QString());
    cmbOwner->selectById(qint64(0));
    chkInactive->setChecked(false);
    pictures->clearAll();
}

// Guarded apart from the record's own read, so when the pictures cannot be read the fields already
// loaded stay on screen.
void frmBusEntry::FillImageList()
{
    MainMod::guarded([this] { pictures->FillImageList(); });
}

void frmBusEntry::FillMaintenanceGrid()
{
    MainMod::guarded([this] { wrenchbay->FillMaintenanceGrid(); });
}

// The settings are ignored because this window has a single document panel; the record's ID alone
// decides the sections.
QList<DocumentSection> frmBusEntry::documentSections(const DocumentPanelSettings&, qint64 recordId) const
{
    return BusDocuments::sections(recordId);
}

// All tests come before the Bus is filled, and each refusal returns at once, so a refused save
// writes nothing and leaves the typed values in place.
void frmBusEntry::onSave()
{
    if (!mayChange())
        return;
    if (const auto refusal = Bus::checkRequired(txtName->text(), cmbType->currentName(), cmbOwner->currentName(),
                                                txtVIN->text(), txtTag->text(), txtModel->text(), txtBunks->text())) {
        tell(*refusal);
        return;
    }
    const auto minDaily = Bus::readMinimumRate(txtMinDaily->plainText());
    const auto minMonthly = Bus::readMinimumRate(txtMinMonthly->plainText());
    // One message serves both minimums. The focus goes to the daily box when that one is wrong,
    // also when both are, and to the monthly box only when the daily one was read.
    if (!minDaily || !minMonthly) {
        tell(Bus::minimumRateRefusal());
        (minDaily ? txtMinMonthly : txtMinDaily)->setFocus();
        return;
    }
    // The order of this table decides which box is reported first when several are wrong; the text
    // is the field's name in the message.
    const std::pair<FormattedBox*, QString> amounts[] = {
        {txtLease, QStringLiteral("Lease Amt.")},       {txtCommPercent, QStringLiteral("Comm. %")},
        {txtCommAmount, QStringLiteral("Comm. Amt")},   {txtSatellite, QStringLiteral("Satellite Amt")},
        {txtInternet, QStringLiteral("Internet Amt")}};
    // Each amount must be a number in full ("0.2abc", "nan" and "$0.5" in the percent box are
    // refused, not read as 0.2, 0 and 0.5); the percent box says what to type.
    for (const auto& [box, field] : amounts) {
        // This test is what allows amount() to be dereferenced further down. A box that is
        // dereferenced there needs its row in the table.
        if (!box->amount()) {
            tell(box == txtCommPercent ? Bus::commissionPercentTypingRefusal()
                                       : Fleet::Refusal{QStringLiteral("Invalid Entry"), Numbers::unstorableText(field)});
            box->setFocus();
            return;
        }
    }
    // Comes after the loop, which has made sure that the percent box holds a number; here its
    // value is judged.
    if (const auto refusal = Bus::commissionPercentRefusal(*txtCommPercent->amount())) {
        tell(*refusal);
        txtCommPercent->setFocus();
        return;
    }

    Bus b;
    b.ID = txtID->text().toLongLong();
    b.Name = txtName->text();
    b.Type = cmbType->currentName();
    b.Model = txtModel->text();
    b.VIN = txtVIN->text();
    b.Tag = txtTag->text();
    b.State = cmbState->currentName();
    b.OwnerID = cmbOwner->currentId();
    b.Bunks = txtBunks->text();
    // The amounts as typed in the office's way: "1,500" and "$1,500.00" are 1500, "20%" is 0.2.
    b.Lease = *txtLease->amount();
    b.CommPercent = *txtCommPercent->amount();
    b.CommAmount = *txtCommAmount->amount();
    b.Satellite = *txtSatellite->amount();
    b.Internet = *txtInternet->amount();
    b.Notes = txtNotes->toPlainText();
    b.FrontSatAccessCard = txtFrontSatAccCard->text();
    b.RearSatAccessCard = txtRearSatAccCard->text();
    b.InternetCard = txtInternetCard->text();
    b.DriverXMID = txtDriverXMID->text();
    // Goes by the name because the "no answer" entry was added to the driver lists without an ID.
    // That entry and an empty list both become no driver, which LoadRecord shows as no choice.
    auto driver = [](const PickList* list) -> std::optional<qint64> {
        const QString name = list->currentName();
        if (name.isEmpty() || name == Bus::noAnswer())
            return std::nullopt;
        return list->currentId();
    };
    b.DefaultDriver = driver(cmbDriver);
    b.DefaultAddDriver = driver(cmbAddDriver);
    b.Inactive = chkInactive->isChecked();
    b.MinDailyRate = *minDaily;
    b.MinMonthlyRate = *minMonthly;
    b.StyleID = cmbStyle->currentName().isEmpty() ? 0 : cmbStyle->currentId();

    // The lambda refers to the local b, so it may run only while writeRecord does. A successful
    // save empties the form, so nothing after this call may read the boxes.
    writeRecord([&] { return b.save(MainMod::db(), MainMod::run().CurrentUserName, MainMod::clock().now()); },
                Bus::goneRefusal());
}

// Does nothing for a unit not yet saved, whose txtID is empty. Only the ID is handed on, so
// changes typed but not saved do not go with it.
void frmBusEntry::onPurchaseAgreement()
{
    if (txtID->text().isEmpty())
        return;
    // No permission is tested; the unit window stays usable while the agreement is open.
    const qint64 unit = txtID->text().toLongLong();
    MainMod::guarded([unit] { Fleet::OpenPurchaseAgreement(unit); });
}

// Called when one commission box loses the focus; leavingAmount tells which. A refused pair costs
// the user only the box just left: it is emptied and gets the focus back, and the other keeps its
// value.
void frmBusEntry::checkCommission(bool leavingAmount)
{
    // The message shown below can move the focus and bring a second FocusOut here; the flag keeps
    // that from showing another message on top.
    if (m_checkingCommission)
        return;
    const auto refusal = Bus::commissionRefusal(txtCommPercent->value(), txtCommAmount->value(), leavingAmount);
    if (!refusal)
        return;
    m_checkingCommission = true;
    tell(*refusal);
    FormattedBox* box = leavingAmount ? txtCommAmount : txtCommPercent;
    box->clear();
    // The focus is still on its way to another widget during FocusOut, so it is taken back once
    // the event loop runs again. With the box as context, the call is dropped if the box is
    // destroyed first.
    QTimer::singleShot(0, box, [box] { box->setFocus(Qt::OtherFocusReason); });
    m_checkingCommission = false;
}

bool frmBusEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && (watched == txtCommAmount || watched == txtCommPercent)) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup such as the context menu does not count
        // as leaving the box, so a half-typed pair is not judged then.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            checkCommission(watched == txtCommAmount);
    }
    // The event is passed on and not swallowed, because the box still has to handle its own loss
    // of focus.
    return TabbedEntryWindow::eventFilter(watched, event);
}
