/*
 * Edits one driver with photo, web login and a documents tab. LoadRecord spreads a stored driver
 * over the controls, ClearForm empties them, and onSave checks the input first, then gathers it
 * into a Driver and saves it with the photo in one call. Three text boxes carry the photo's state:
 * txtImage the name shown, txtLoadedImage the name the record came with, and txtSelectedImage the
 * last file chosen. By comparing them onSave decides whether to clear the photo, store a new one
 * or leave it, and m_picture holds the picture to store.
 */
#include "fleet/frmDriverEntry.h"
#include "fleet/Driver.h"
#include "fleet/DriverPhoto.h"
#include "attachments/DocumentFiles.h"
#include "attachments/DocumentPanel.h"
#include "attachments/DocumentRecords.h"
#include "core/Numbers.h"
#include "shell/Login.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"
#include "shell/SharedProcedures.h"
#include "widgets/Controls.h"
#include "widgets/FormattedBox.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"
#include "widgets/Twips.h"
#include "widgets/TypeAhead.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The window's height: its fields, photo and buttons whole, and low enough to open whole in the
// main frame maximised on a laptop screen of 768 pixels.
constexpr int WindowHeight = 9300;
constexpr int NotesLength = 500;
const QString EditPermission = QStringLiteral("Driver Entry/Edit");

QLineEdit* textBox(const char* name, int maxLength, QWidget* parent)
{
    // The limit is kept as a property besides the box's own maxLength, because setStored may raise
    // maxLength for a long text and clearBox needs the first value to go back to.
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(maxLength);
    box->setProperty("limit", maxLength);
    return box;
}

// A stored text is shown whole, even when it is longer than the box takes from the keyboard.
void setStored(QLineEdit* box, const QString& text)
{
    // With a limit of 50, a stored text of 62 characters raises maxLength to 62, and one of 20
    // characters sets it to 50 again. The raise must come before setText, because QLineEdit cuts a
    // text to its maxLength.
    const int limit = box->property("limit").toInt();
    box->setMaxLength(qMax(limit, int(text.size())));
    box->setText(text);
}

void clearBox(QLineEdit* box)
{
    box->clear();
    // A box that was not made by textBox has no such property, which reads as 0. It keeps its
    // maxLength, since 0 would let nothing be typed; txtType is such a box.
    if (const int limit = box->property("limit").toInt(); limit > 0)
        box->setMaxLength(limit);
}

} // namespace

frmDriverEntry::frmDriverEntry(QWidget* parent)
    : TabbedEntryWindow(QSize(10155 / Twips, WindowHeight / Twips), EditPermission, Driver::permissionRefusal(), parent)
{
    setWindowTitle(Driver::caption());
    // Each driver with its own photo, whatever a save that stopped half way left in the folder.
    MainMod::guarded([] {
        // This runs before any driver can be loaded, so that the photos are read from a settled
        // folder. A problem is told to the user, and the window opens all the same.
        const QString problem = StoredFiles::settle(MainMod::db(), DriverPhoto::room(MainMod::run().ImageFolder));
        if (!problem.isEmpty())
            MainMod::ui().message(QStringLiteral("Folder Not Writable"), problem, Ui::Icon::Warning);
    });
    // The loading methods use the controls without testing for null, so all of them must be built
    // before open().
    buildControls();
    open();
}

void frmDriverEntry::buildControls()
{
    lblSelectDriver = new QLabel(QStringLiteral("Select Driver"), this);
    cmbDriver = pickList("cmbDriver", this);
    // The pages take SSTab1 as their parent, so the tabs are made before either page.
    makeTabs();
    SSTab1->addTab(buildDriverInfoTab(), QStringLiteral("Driver Info"));

    DocumentPanelSettings settings{DocumentRecords::DriverMap, QStringLiteral("Driver Documents"), true,
                                   QStringLiteral("Driver")};
    settings.acceptsDrops = false;   // a file is chosen with Browse only
    documents = new DocumentPanel(*this, settings, SSTab1);
    SSTab1->addTab(documents, QStringLiteral("Documents"));

    placeTabs(lblSelectDriver, cmbDriver);
    // cmbState and the controls connected below are made while the first tab is built, so this has
    // to wait until then.
    TypeAhead::EnableTypeAhead(cmbState);

    connect(cmbType, &PickList::choiceChanged, this, &frmDriverEntry::onTypeChosen);
    connect(btnLoadPic, &QPushButton::clicked, this, &frmDriverEntry::onLoadPicture);
    selectAllOnFocus({txtName, txtAddress1, txtAddress2, txtCity, txtZip, txtPhone1, txtPhone2, txtPhone3, txtEmail,
                      txtRate});
}

QWidget* frmDriverEntry::buildDriverInfoTab()
{
    auto* tab = new QWidget(SSTab1);
    // The controls are made first, because the two layout steps below only place existing ones.
    // Both use the same FieldGrid, the right column just for its captions.
    makeDriverInfoControls(tab);
    FieldGrid fields(tab, 1650 / Twips);
    addDriverFields(fields);
    QVBoxLayout* right = photoAndLoginColumn(fields);

    auto* body = new QHBoxLayout;
    body->addLayout(fields.layout(), 1);
    body->addSpacing(12);
    auto* rightBox = new QWidget(tab);
    // The right column keeps a fixed width, so all spare width goes to the fields, which have the
    // stretch of 1.
    rightBox->setFixedWidth(4095 / Twips);
    rightBox->setLayout(right);
    right->setContentsMargins(0, 0, 0, 0);
    body->addWidget(rightBox, 0);

    fillFirstTab(tab, body, nullptr, 0);
    return tab;
}

void frmDriverEntry::makeDriverInfoControls(QWidget* tab)
{
    txtID = textBox("txtID", 32, tab);
    // The box is only shown, never typed in, yet it is the window's record of which driver is
    // loaded: onSave takes the ID from its text.
    txtID->setEnabled(false);
    txtName = textBox("txtName", 100, tab);
    txtAddress1 = textBox("txtAddress1", 50, tab);
    txtAddress2 = textBox("txtAddress2", 50, tab);
    txtCity = textBox("txtCity", 50, tab);
    cmbState = pickList("cmbState", tab);
    txtZip = textBox("txtZip", 50, tab);
    txtPhone1 = textBox("txtPhone1", 50, tab);
    txtPhone2 = textBox("txtPhone2", 50, tab);
    txtPhone3 = textBox("txtPhone3", 50, tab);
    txtEmail = textBox("txtEmail", 50, tab);
    txtNote = new NotesBox(NotesLength, tab);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    // Tab moves on to the next field instead of putting a tab character into the notes.
    txtNote->setTabChangesFocus(true);
    txtNote->setFixedHeight(780 / Twips);
    txtRate = new FormattedBox(FormattedBox::Money, tab);
    txtRate->setObjectName(QStringLiteral("txtRate"));
    txtSSN = textBox("txtSSN", 50, tab);
    txtDriversLicenseNo = textBox("txtDriversLicenseNo", 50, tab);
    txtDriversLicenseExp = textBox("txtDriversLicenseExp", 50, tab);
    txtPassportNo = textBox("txtPassportNo", 50, tab);
    txtPassportExp = textBox("txtPassportExp", 50, tab);
    chkMedicalCard = checkBox("chkMedicalCard", QStringLiteral("Medical Card"), tab);
    txtMedicalExp = textBox("txtMedicalExp", 50, tab);
    cmbType = pickList("cmbType", tab);
    // No length limit is set on this box; onSave compares the text with Driver::TypeTextLength
    // instead.
    txtType = new QLineEdit(tab);
    txtType->setObjectName(QStringLiteral("txtType"));
    chkInactive = checkBox("chkInactive", QStringLiteral("Inactive"), tab);

    Frame2 = new QFrame(tab);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::StyledPanel);
    Frame2->setFrameShadow(QFrame::Sunken);
    ImageBox1 = new QLabel(Frame2);
    ImageBox1->setObjectName(QStringLiteral("ImageBox1"));
    ImageBox1->setFixedSize(3735 / Twips, 3735 / Twips);
    ImageBox1->setAlignment(Qt::AlignCenter);
    auto* frameLayout = new QVBoxLayout(Frame2);
    frameLayout->setContentsMargins(2, 2, 2, 2);
    frameLayout->addWidget(ImageBox1);
    // Of the three photo boxes only this one is visible. When it is empty at Save, the photo is
    // cleared, so a user can take a photo off by emptying the name.
    txtImage = new QLineEdit(tab);
    txtImage->setObjectName(QStringLiteral("txtImage"));
    txtLoadedImage = new QLineEdit(tab);
    txtLoadedImage->setObjectName(QStringLiteral("txtLoadedImage"));
    txtLoadedImage->hide();
    txtSelectedImage = new QLineEdit(tab);
    txtSelectedImage->setObjectName(QStringLiteral("txtSelectedImage"));
    txtSelectedImage->hide();
    btnLoadPic = button("btnLoadPic", QStringLiteral("Load Picture"), tab);
    chkWebAccess = new QCheckBox(QStringLiteral("Wrenchbay Web Access Enabled"), tab);
    chkWebAccess->setObjectName(QStringLiteral("chkWebAccess"));
    txtUsername = textBox("txtUsername", 50, tab);
    txtPassword = Controls::passwordBox("txtPassword", tab);
    // The buttons have to exist before photoAndLoginColumn, which places btnNew, btnSave and
    // btnExit under the photo.
    makeButtons(tab);
}

// The driver's fields down the left of the tab.
void frmDriverEntry::addDriverFields(FieldGrid& fields)
{
    fields.add(QStringLiteral("ID"), txtID);
    fields.add(QStringLiteral("Name"), txtName);
    fields.add(QStringLiteral("Address 1"), txtAddress1);
    fields.add(QStringLiteral("Address 2"), txtAddress2);
    fields.add(QStringLiteral("City"), txtCity);
    fields.add(QStringLiteral("State"), cmbState);
    fields.add(QStringLiteral("Zip"), txtZip);
    fields.add(QStringLiteral("Phone 1"), txtPhone1);
    fields.add(QStringLiteral("Phone 2"), txtPhone2);
    fields.add(QStringLiteral("Phone 3"), txtPhone3);
    fields.add(QStringLiteral("Email"), txtEmail);
    fields.add(QStringLiteral("Notes"), txtNote);
    fields.add(QStringLiteral("Default Rate"), txtRate);
    fields.add(QStringLiteral("SSN"), txtSSN);
    fields.add(QStringLiteral("Drvs Lic. No."), txtDriversLicenseNo);
    fields.add(QStringLiteral("Drvs Lic. Exp."), txtDriversLicenseExp);
    fields.add(QStringLiteral("Passport No."), txtPassportNo);
    fields.add(QStringLiteral("Passport Exp."), txtPassportExp);
    // "Medical Card" [x]   Exp. [          ]
    auto* medical = new QHBoxLayout;
    medical->setSpacing(6);
    medical->addWidget(fields.caption(QStringLiteral("Exp."), txtMedicalExp));
    medical->addWidget(txtMedicalExp, 1);
    fields.addCheckBox(chkMedicalCard, medical);
    // The list as wide as its types, the description box taking the rest of the row.
    auto* type = new QHBoxLayout;
    type->setSpacing(6);
    cmbType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    type->addWidget(cmbType, 0);
    type->addWidget(txtType, 1);
    fields.addRow(QStringLiteral("Type:"), cmbType, type);
    fields.addCheckBox(chkInactive);
}

// The photo, the web login and the commands on the right of the tab.
QVBoxLayout* frmDriverEntry::photoAndLoginColumn(const FieldGrid& fields)
{
    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    right->addWidget(Frame2, 0, Qt::AlignHCenter);
    right->addWidget(txtImage);
    right->addWidget(btnLoadPic, 0, Qt::AlignHCenter);
    right->addSpacing(12);
    right->addWidget(chkWebAccess);
    auto* login = new QGridLayout;
    login->setVerticalSpacing(2);
    login->addWidget(fields.caption(QStringLiteral("Username"), txtUsername), 0, 0);
    login->addWidget(txtUsername, 0, 1);
    login->addWidget(fields.caption(QStringLiteral("Password"), txtPassword), 1, 0);
    login->addWidget(txtPassword, 1, 1);
    right->addLayout(login);
    right->addStretch(1);
    // New, Save and Exit at the foot of the tab, under the photo, so that the fields reach down
    // to the foot beside them.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {btnNew, btnSave, btnExit}) {
        b->setMinimumWidth(1095 / Twips);
        buttons->addWidget(b);
    }
    right->addLayout(buttons);
    return right;
}

void frmDriverEntry::LoadLists()
{
    // The lists are read into a local first. After a failed read the states and drivers end up
    // empty, while the types, which need no database, are still filled.
    DriverLists lists;
    MainMod::guarded([&] { lists = DriverLists::load(MainMod::db()); });
    cmbState->clear();
    cmbState->addEntries(lists.states);
    cmbDriver->clear();
    cmbDriver->addEntries(lists.drivers);
    cmbType->clear();
    cmbType->addEntries(Driver::types());
    // The description stays off until onTypeChosen finds the one type that takes it.
    txtType->setEnabled(false);
}

void frmDriverEntry::onTypeChosen()
{
    // Only the type that equals Driver::otherType() has a description of its own. Switching the
    // box off does not empty it, so a text typed before a change of type stays in it.
    txtType->setEnabled(cmbType->currentName() == Driver::otherType());
}

void frmDriverEntry::LoadRecord()
{
    // Without a driver the method ends here, before it touches a field. Below, texts go through
    // setStored, so that a long stored value is not cut on screen and then saved short.
    const std::optional<Driver> loaded = loadChosen(&Driver::load);
    if (!loaded)
        return;
    const Driver& d = *loaded;
    txtID->setText(QString::number(d.ID));
    setStored(txtName, d.Name);
    setStored(txtAddress1, d.Address1);
    setStored(txtAddress2, d.Address2);
    setStored(txtCity, d.City);
    setStored(txtZip, d.Zip);
    setStored(txtPhone1, d.Phone1);
    setStored(txtPhone2, d.Phone2);
    setStored(txtPhone3, d.Phone3);
    setStored(txtEmail, d.Email);
    txtNote->setPlainText(d.Notes);
    setStored(txtSSN, d.SSN);
    setStored(txtDriversLicenseNo, d.DriversLicenseNo);
    setStored(txtDriversLicenseExp, d.DriversLicenseExpiration);
    setStored(txtPassportNo, d.PassportNo);
    setStored(txtPassportExp, d.PassportExpiration);
    setStored(txtMedicalExp, d.MedicalExpiration);
    setStored(txtUsername, d.Username);
    clearBox(txtPassword);   // the stored password is never shown
    cmbState->selectStored(d.State);
    txtRate->setPlainText(Numbers::write(d.DefaultRate));
    chkMedicalCard->setChecked(d.MedicalCard);
    chkInactive->setChecked(d.Inactive);
    chkWebAccess->setChecked(d.WrenchbayEnabled);
    showPhoto(d.Image);
    // The type is selected first, because currentName() must already give the new choice when the
    // description is decided. An empty type and one the list does not know both end with nothing
    // selected and no description.
    if (!d.DriverType.isEmpty() && cmbType->selectText(d.DriverType)) {
        txtType->setText(cmbType->currentName() == Driver::otherType() ? d.DriverTypeText : QString());
    } else {
        cmbType->selectNone();
        txtType->clear();
    }
}

void frmDriverEntry::ClearForm()
{
    // clearBox rather than clear() is used, so that a limit raised for the last driver's long text
    // does not carry over to the next one.
    for (QLineEdit* box : {txtID, txtName, txtAddress1, txtAddress2, txtCity, txtZip, txtPhone1, txtPhone2,
                           txtPhone3, txtEmail, txtSSN, txtDriversLicenseNo, txtDriversLicenseExp, txtPassportNo,
                           txtPassportExp, txtUsername, txtPassword, txtType, txtMedicalExp})
        clearBox(box);
    txtNote->clear();
    cmbState->selectStored(QString());
    cmbType->selectNone();
    // The text is put through Driver::readRate at Save, so the box starts with a number rather
    // than empty.
    txtRate->setPlainText(QStringLiteral("0"));
    chkInactive->setChecked(false);
    chkWebAccess->setChecked(false);
    chkMedicalCard->setChecked(false);
    showPhoto(QString());
}

void frmDriverEntry::showPicture(const QImage& picture)
{
    // The picture is kept beside the label's pixmap because onSave stores m_picture. Both are set
    // here together, so what is stored is what is shown.
    m_picture = picture;
    ImageBox1->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
}

void frmDriverEntry::showPhoto(const QString& image)
{
    // All three boxes get the same name, which marks the photo as unchanged: onSave then finds no
    // newly chosen file. With an empty name onSave takes its Clear branch instead.
    txtImage->setText(image);
    txtLoadedImage->setText(image);
    txtSelectedImage->setText(image);
    if (image.isEmpty()) {
        showPicture(QImage());
        return;
    }
    // The stored picture is shown as it is, unscaled; a missing file leaves the box empty.
    const QString path = DriverPhoto::storedPath(MainMod::run().ImageFolder, image);
    // When the file is missing or cannot be read, only the picture is blank. The name stays in the
    // boxes, so a Save does not take the Clear branch for that driver.
    showPicture(!path.isEmpty() && MainMod::FileExists(path) ? DriverPhoto::read(path) : QImage());
}

void frmDriverEntry::onLoadPicture()
{
    const QString path = MainMod::ui().openFile(DriverPhoto::dialogTitle(), DriverPhoto::dialogFilter());
    txtImage->setText(path);
    if (path.isEmpty())
        return;   // the picture box keeps what it shows
    QImage picture;
    {
        // The wait cursor belongs to this block alone, so it is gone before a refusal is shown.
        WaitCursor wait;
        picture = DriverPhoto::read(path);
    }
    if (picture.isNull()) {
        txtImage->clear();
        tell(DriverPhoto::unreadableRefusal(path));
        return;
    }
    // The whole path is kept here, while txtImage gets the bare file name. If the record came with
    // "a.jpg" and the user picks "D:/new/a.jpg", the two hidden boxes differ and onSave stores the
    // new picture, although the file names are equal.
    txtSelectedImage->setText(path);
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    // Both kinds of slash separate, so "D:/new/a.jpg" and "D:\new\a.jpg" both give "a.jpg". The
    // path is not empty here, so the split has at least one part and last() is valid.
    txtImage->setText(path.split(separators).last());
    // The picture is scaled before showPicture keeps it, so the scaled one, not the file as
    // chosen, is what onSave stores.
    showPicture(DriverPhoto::scaledToFrame(picture));
}

void frmDriverEntry::onSave()
{
    if (!mayChange())
        return;
    // The values go by position and are texts alike, so a swapped pair would compile and be tested
    // under the wrong field. Their order must follow the one Driver::checkRequired expects.
    if (const auto refusal = Driver::checkRequired({txtName->text(), txtPhone1->text(), txtAddress1->text(),
                                                    txtCity->text(), cmbState->currentName(), txtZip->text(),
                                                    txtSSN->text(), txtDriversLicenseNo->text(), txtEmail->text()})) {
        tell(*refusal);
        return;
    }
    // What the row cannot hold is refused before anything is written.
    const auto rate = Driver::readRate(txtRate->plainText());
    if (!rate) {
        tell(Driver::rateRefusal());
        txtRate->setFocus();
        return;
    }
    if (const auto refusal = Login::passwordRefusal(txtPassword->text())) {
        tell(*refusal);
        txtPassword->setFocus();
        return;
    }
    if (txtType->text().size() > Driver::TypeTextLength) {
        tell(Driver::typeTextRefusal());
        // The box may be switched off with a long text still in it, after a change of type, and a
        // disabled box cannot take the focus.
        if (txtType->isEnabled())
            txtType->setFocus();
        return;
    }

    Driver d;
    // A cleared form has an empty ID box, which converts to 0.
    d.ID = txtID->text().toLongLong();
    d.Name = txtName->text();
    d.Address1 = txtAddress1->text();
    d.Address2 = txtAddress2->text();
    d.City = txtCity->text();
    d.State = cmbState->currentName();
    d.Zip = txtZip->text();
    d.Phone1 = txtPhone1->text();
    d.Phone2 = txtPhone2->text();
    d.Phone3 = txtPhone3->text();
    d.Email = txtEmail->text();
    d.Notes = txtNote->toPlainText();
    d.DefaultRate = *rate;
    d.SSN = txtSSN->text();
    d.DriversLicenseNo = txtDriversLicenseNo->text();
    d.DriversLicenseExpiration = txtDriversLicenseExp->text();
    d.PassportNo = txtPassportNo->text();
    d.PassportExpiration = txtPassportExp->text();
    d.MedicalCard = chkMedicalCard->isChecked();
    d.MedicalExpiration = txtMedicalExp->text();
    d.Inactive = chkInactive->isChecked();
    d.WrenchbayEnabled = chkWebAccess->isChecked();
    d.Username = txtUsername->text();
    // This is empty unless a password was typed, since LoadRecord leaves the box blank; an empty
    // text here does not mean that the driver has no password.
    d.Password = txtPassword->text();
    d.DriverType = cmbType->currentName();
    d.DriverTypeText = txtType->text();

    Driver::Photo photo;
    // An empty name is tested first and wins even over a newly chosen file. Otherwise the picture
    // is stored only if the chosen text differs from the loaded one: after loading "a.jpg" both
    // read "a.jpg" and the action stays as Photo was built, while a chosen file puts its path in
    // one of them.
    if (txtImage->text().isEmpty()) {
        photo.action = Driver::Photo::Action::Clear;
    } else if (txtSelectedImage->text() != txtLoadedImage->text()) {
        photo.action = Driver::Photo::Action::Store;
        photo.picture = m_picture;
        photo.name = txtImage->text();
    }

    // A FileFailure thrown during the save comes out through writeRecord and is told as a picture
    // problem. Other exceptions are not caught here.
    try {
        writeRecord(
            [&] {
                return d.save(MainMod::db(), MainMod::run().CurrentUserName, MainMod::clock().now(), photo,
                              MainMod::run().ImageFolder);
            },
            Driver::goneRefusal());
    } catch (const FileFailure& error) {
        tell({QStringLiteral("Picture Not Saved"), error.text()}, Ui::Icon::Warning);   // the window keeps what was typed
    }
}
