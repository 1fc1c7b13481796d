/*
 * Shows the contacts of one tour in a grid, with a set of fields above it for adding, editing and
 * deleting them. LoadContacts stores the tour's ID in a hidden box and FillForm builds the grid
 * from it; a row change in the grid then runs LoadRow, which copies that row into the fields.
 * Update gathers the fields into a TourContact and saves it, and Delete works on the contact ID
 * held in a second hidden box. After a successful save, delete or auto-populate the grid is read
 * again from the database rather than patched. The two hidden boxes are the form's state: the tour
 * ID survives ClearContact, the contact ID does not.
 */
#include "tours/frmTourContacts.h"
#include "widgets/SelectAllOnFocus.h"
#include "widgets/WaitCursor.h"
#include "core/DbValue.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"
#include "shell/SharedProcedures.h"
#include "widgets/Controls.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Header texts in the same order as Col, sixteen of each. A column added or moved in one must be
// changed in the other, or titles and cells no longer match.
const QStringList Headers = {
    QStringLiteral("ID"),    QStringLiteral("TourID"),  QStringLiteral("Type"),    QStringLiteral("Company"),
    QStringLiteral("Contact"), QStringLiteral("Address"), QStringLiteral("City"),   QStringLiteral("State"),
    QStringLiteral("Zip"),   QStringLiteral("Phone"),   QStringLiteral("Cell"),    QStringLiteral("Fax"),
    QStringLiteral("Email"), QStringLiteral("Website"), QStringLiteral("Notes"),   QStringLiteral("Entered")};
// Column positions in the grid, counted from 0, so ColCount is 16 and serves as the size of a row.
// FillForm writes by these names and LoadRow reads by them.
enum Col {
    ColID, ColTourID, ColType, ColCompany, ColContact, ColAddress, ColCity, ColState, ColZip, ColPhone, ColCell, ColFax,
    ColEmail, ColWebsite, ColNotes, ColEntered, ColCount
};

} // namespace

frmTourContacts::frmTourContacts(QWidget* parent) : QWidget(parent), m_ownerLock(new OwnerLock(this))
{
    setObjectName(QStringLiteral("frmTourContacts"));
    setWindowTitle(Caption);
    // Closing deletes the form, so the destructor is where the owner window is released and
    // closed() goes out.
    setAttribute(Qt::WA_DeleteOnClose);
    // Must come first: the panels, the focus loop and the connections below all use the control
    // pointers created here.
    makeControls();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(fieldsPanel());
    layout->addLayout(notesPanel());
    layout->addWidget(vsfgContacts, 1);

    // The whole text is selected when the focus enters these boxes (not State, not Notes).
    for (QLineEdit* box : std::initializer_list<QLineEdit*>{cmbType->lineEdit(), txtName, txtContact, txtAddress, txtCity,
                                                           txtZip, txtPhone, txtCell, txtFax, txtEmail, txtWebsite})
        selectAllOnFocus(box);

    connect(btnUpdate, &QPushButton::clicked, this, &frmTourContacts::UpdateContact);
    connect(btnDelete, &QPushButton::clicked, this, &frmTourContacts::DeleteContact);
    connect(btnAutoFill, &QPushButton::clicked, this, &frmTourContacts::AutoPopulate);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    // Moving to another row replaces whatever is in the fields, including unsaved typing. The
    // column is ignored, so a move within the row loads it again.
    connect(vsfgContacts, &FlexGrid::rowColChanged, this, [this](int row, int) { LoadRow(row); });

    // The size is written in twips and divided down to pixels.
    resize(9735 / Twips, 8385 / Twips);
    SetupGrid();

    WaitCursor wait;
    MainMod::guarded([this] {
        MainMod::FillStateLists({cmbState});
        cmbType->addItems(TourContacts::contactTypes(MainMod::db()));
        // Adding items to an empty combo box selects the first one. Without this reset a new
        // contact would start with that type already chosen.
        cmbType->setCurrentIndex(-1);
        cmbType->setEditText(QString());
    });
}

void frmTourContacts::makeControls()
{
    cmbType = new QComboBox(this);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    cmbType->setEditable(true);
    // A type that isn't in the list can be typed and is saved through currentText, but pressing
    // Enter doesn't add it to the list.
    cmbType->setInsertPolicy(QComboBox::NoInsert);
    cmbType->setFixedWidth(233);
    txtName = textBox("txtName", 100);
    txtContact = textBox("txtContact", 50);
    txtAddress = textBox("txtAddress", 50);
    txtCity = textBox("txtCity", 50);
    cmbState = new PickList(this);
    cmbState->setObjectName(QStringLiteral("cmbState"));
    cmbState->setFixedWidth(89);
    txtZip = textBox("txtZip", 50, 89);
    auto phoneBox = [this](const char* name) {
        auto* box = new FormattedBox(FormattedBox::Phone, this);
        box->setObjectName(QLatin1String(name));
        box->setFixedWidth(161);
        return box;
    };
    txtPhone = phoneBox("txtPhone");
    txtCell = phoneBox("txtCell");
    txtFax = phoneBox("txtFax");
    txtEmail = textBox("txtEmail", 100);
    txtWebsite = textBox("txtWebsite", 100);
    txtNotes = new NotesBox(500, this);
    txtNotes->setObjectName(QStringLiteral("txtNotes"));
    txtNotes->setFixedSize(385, 65);
    // Hidden, holds the ID of the tour whose contacts are shown. FillForm, haveTour,
    // contactFromFields and AutoPopulate read it back as a number.
    txtTourID = new TextBox(this);
    txtTourID->setObjectName(QStringLiteral("txtTourID"));
    txtTourID->setVisible(false);
    // Hidden, holds the ID of the contact loaded in the fields. It is empty when the fields don't
    // come from a grid row.
    txtContactID = new TextBox(this);
    txtContactID->setObjectName(QStringLiteral("txtContactID"));
    txtContactID->setVisible(false);

    auto button = [this](const char* name, const QString& caption) {
        auto* b = Controls::button(name, caption, this);
        b->setFixedSize(97, 25);
        return b;
    };
    btnUpdate = button("btnUpdate", QStringLiteral("Update"));
    btnDelete = button("btnDelete", QStringLiteral("Delete"));
    btnAutoFill = button("btnAutoFill", QStringLiteral("Auto Populate"));
    btnExit = button("btnExit", QStringLiteral("Exit"));

    vsfgContacts = new FlexGrid(this);
    vsfgContacts->setObjectName(QStringLiteral("vsfgContacts"));
    vsfgContacts->setSelectionMode(FlexGrid::SelectionMode::ByRow);
}

// Left column: type to zip; right column: phones, e-mail and website, one row lower.
QGridLayout* frmTourContacts::fieldsPanel()
{
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(4);
    // The left pair of caption and field takes columns 0 and 1, the right pair columns 3 and 4.
    // Column 2 is left as a 16 pixel gap, and column 5 takes up the spare width.
    auto addLeft = [&](int row, const QString& caption, QWidget* w) {
        fields->addWidget(new QLabel(caption, this), row, 0);
        fields->addWidget(w, row, 1, Qt::AlignLeft);
    };
    auto addRight = [&](int row, const QString& caption, QWidget* w) {
        fields->addWidget(new QLabel(caption, this), row, 3);
        fields->addWidget(w, row, 4, Qt::AlignLeft);
    };
    addLeft(0, QStringLiteral("Type"), cmbType);
    addLeft(1, QStringLiteral("Company"), txtName);
    addLeft(2, QStringLiteral("Contact"), txtContact);
    addLeft(3, QStringLiteral("Address"), txtAddress);
    addLeft(4, QStringLiteral("City"), txtCity);
    addLeft(5, QStringLiteral("State"), cmbState);
    addLeft(6, QStringLiteral("Zip"), txtZip);
    addRight(1, QStringLiteral("Phone"), txtPhone);
    addRight(2, QStringLiteral("Cell"), txtCell);
    addRight(3, QStringLiteral("Fax"), txtFax);
    addRight(4, QStringLiteral("E-Mail"), txtEmail);
    addRight(5, QStringLiteral("Website"), txtWebsite);
    fields->setColumnMinimumWidth(2, 16);
    fields->setColumnStretch(5, 1);
    return fields;
}

// The notes with the four commands beside them.
QHBoxLayout* frmTourContacts::notesPanel()
{
    auto* buttons = new QGridLayout;
    buttons->setSpacing(6);
    buttons->addWidget(btnUpdate, 0, 0);
    buttons->addWidget(btnDelete, 0, 1);
    buttons->addWidget(btnAutoFill, 1, 0);
    buttons->addWidget(btnExit, 1, 1);

    auto* notesColumn = new QVBoxLayout;
    notesColumn->setSpacing(2);
    notesColumn->addWidget(new QLabel(QStringLiteral("Notes"), this));
    notesColumn->addWidget(txtNotes);
    auto* notesRow = new QHBoxLayout;
    notesRow->addLayout(notesColumn);
    notesRow->addSpacing(24);
    notesRow->addLayout(buttons);
    notesRow->addStretch(1);
    notesRow->setAlignment(buttons, Qt::AlignBottom);
    return notesRow;
}

// The signal is emitted while the QObject part still exists, so connections are still in place.
// Receivers must not use the form as a frmTourContacts any more, as it is already being destroyed.
frmTourContacts::~frmTourContacts()
{
    m_ownerLock->release();
    Q_EMIT closed();
}

void frmTourContacts::setOwnerWindow(QWidget* owner)
{
    m_ownerLock->lock(owner);
}

QLineEdit* frmTourContacts::textBox(const char* name, int maxLength, int width)
{
    auto* box = new TextBox(maxLength, this);
    box->setObjectName(QLatin1String(name));
    box->setFixedWidth(width);
    return box;
}


// A blank ID is ignored and leaves the form as it was. A different tour empties the fields first,
// so that a contact of the old tour can't be saved under the new one; loading the same tour again
// refreshes the grid and keeps what is typed.
void frmTourContacts::LoadContacts(const QString& tourId)
{
    const QString id = tourId.trimmed();
    if (id.isEmpty())
        return;
    if (id != txtTourID->text())
        ClearContact();
    txtTourID->setText(id);
    FillForm();
}

// Rebuilds the grid from the database for the tour in txtTourID. The fields are not touched, so
// callers that want them empty call ClearContact themselves.
void frmTourContacts::FillForm()
{
    WaitCursor wait;
    MainMod::guarded([this] {
        const auto contacts = TourContacts::list(MainMod::db(), txtTourID->text().toLongLong());
        // The rebuild moves no row into the fields.
        const QSignalBlocker block(vsfgContacts);
        QList<QStringList> rows;
        QList<QVariant> notesAsStored;   // with their line breaks, for the fields
        for (const TourContact& c : contacts) {
            // A copy is flattened to one line for the cell. The pair \r\n is replaced before the
            // single \n, so "a\r\nb" becomes "a b"; the other way round a stray \r would stay
            // behind.
            QString notes = c.Notes;
            notes.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
            // Without a valid date the cell shows the user name followed by " - " and nothing
            // more.
            const QString entered = c.EnteredBy + QStringLiteral(" - ")
                                    + (c.EnteredDate.isValid() ? c.EnteredDate.toString(QStringLiteral("M/d/yyyy h:mm:ss AP"))
                                                               : QString());
            // Cells as they are: a tab in a stored text stays in its cell, and loads into its
            // field as stored.
            QStringList cells(ColCount);
            cells[ColID] = QString::number(c.ID);
            cells[ColTourID] = QString::number(c.TourID);
            cells[ColType] = c.ContactType;
            cells[ColCompany] = c.Name;
            cells[ColContact] = c.Contact;
            cells[ColAddress] = c.Address;
            cells[ColCity] = c.City;
            cells[ColState] = c.State;
            cells[ColZip] = c.Zip;
            cells[ColPhone] = c.Phone;
            cells[ColCell] = c.Cell;
            cells[ColFax] = c.Fax;
            cells[ColEmail] = c.Email;
            cells[ColWebsite] = c.Website;
            cells[ColNotes] = notes;
            cells[ColEntered] = entered;
            rows << cells;
            notesAsStored << c.Notes;
        }
        // Fixed columns are set to none while the grid is filled and to three afterwards. Those
        // three are ID, TourID and Type, and as the first two are hidden, Type is the one seen.
        vsfgContacts->setFixedCols(0);
        // rows and notesAsStored are appended together, one entry each per contact, so the same
        // index means the same contact in both. LoadRow relies on this when it takes the notes
        // from rowData.
        vsfgContacts->fill(Headers, rows, notesAsStored);
        vsfgContacts->setFixedCols(3);
        vsfgContacts->setColWidth(ColNotes, 3000);
    });
}

void frmTourContacts::SetupGrid()
{
    vsfgContacts->setCols(ColCount);
    vsfgContacts->setColAlignment(ColType, Qt::AlignCenter);
    for (int col = ColCompany; col < ColCount; ++col)
        vsfgContacts->setColAlignment(col, Qt::AlignLeft | Qt::AlignVCenter);
    vsfgContacts->setColHidden(ColID, true);
    vsfgContacts->setColHidden(ColTourID, true);
}

// Empties the fields and the contact ID, but keeps the tour ID, so the form still belongs to the
// same tour. With the contact ID gone, a following Update sends ID 0 and Delete finds nothing
// selected.
void frmTourContacts::ClearContact()
{
    txtContactID->clear();
    cmbType->setCurrentIndex(-1);
    // The text is cleared as well as the index, because the box is editable and can hold a type
    // that is no item of the list.
    cmbType->setEditText(QString());
    for (QLineEdit* box : {txtName, txtContact, txtAddress, txtCity, txtZip, txtEmail, txtWebsite})
        box->clear();
    for (FormattedBox* box : {txtPhone, txtCell, txtFax})
        box->clear();
    txtNotes->clear();
    cmbState->selectStored(QString());
}

void frmTourContacts::LoadRow(int row)
{
    // Row 0 holds the headers, so contacts start at row 1. With three contacts rows() is 4 and
    // rows 1 to 3 load; 0, -1 or 4 empties the fields instead.
    if (row <= 0 || row >= vsfgContacts->rows()) {
        ClearContact();
        return;
    }
    ClearContact();
    auto text = [this, row](int col) { return vsfgContacts->textMatrix(row, col); };
    txtContactID->setText(text(ColID));
    cmbType->setEditText(text(ColType));
    txtName->setText(text(ColCompany));
    txtContact->setText(text(ColContact));
    txtAddress->setText(text(ColAddress));
    txtCity->setText(text(ColCity));
    cmbState->selectStored(text(ColState));
    txtZip->setText(text(ColZip));
    txtPhone->setPlainText(text(ColPhone));
    txtCell->setPlainText(text(ColCell));
    txtFax->setPlainText(text(ColFax));
    txtEmail->setText(text(ColEmail));
    txtWebsite->setText(text(ColWebsite));
    // Taken from the row's data and not from the Notes cell, where line breaks have become spaces.
    // Loading the cell would lose the breaks for good at the next Update.
    txtNotes->setPlainText(vsfgContacts->rowData(row).toString());
    TextBox::showFromStart(this);
    cmbType->setFocus();
}

bool frmTourContacts::permitted()
{
    return MainMod::permitted(PermissionName, QStringLiteral("You do not have permission to save this record."));
}

// An empty or non-numeric tour ID converts to 0 and is refused here with a message, so no contact
// is saved without a tour to belong to.
bool frmTourContacts::haveTour()
{
    if (txtTourID->text().toLongLong() > 0)
        return true;
    MainMod::ui().message(QStringLiteral("Tour Not Saved"),
                          QStringLiteral("Save the tour before entering its contacts."));
    return false;
}

// Builds the record from the fields as they stand. An empty contact ID converts to 0, which marks
// fields not loaded from a grid row. EnteredBy and EnteredDate are not set; UpdateContact passes
// the user name and the time to the save separately.
TourContact frmTourContacts::contactFromFields() const
{
    TourContact c;
    c.ID = txtContactID->text().toLongLong();
    c.TourID = txtTourID->text().toLongLong();
    c.ContactType = cmbType->currentText();
    c.Name = txtName->text();
    c.Contact = txtContact->text();
    c.Address = txtAddress->text();
    c.City = txtCity->text();
    c.State = cmbState->currentName();
    c.Zip = txtZip->text();
    // Phone numbers are read with plainText, the counterpart of the setPlainText used in LoadRow.
    c.Phone = txtPhone->plainText();
    c.Cell = txtCell->plainText();
    c.Fax = txtFax->plainText();
    c.Email = txtEmail->text();
    c.Website = txtWebsite->text();
    c.Notes = txtNotes->toPlainText();
    return c;
}

// Checks run in the order permission, required fields, tour, and the first that fails ends the
// update with the fields left as typed.
void frmTourContacts::UpdateContact()
{
    if (!permitted())
        return;
    TourContact contact = contactFromFields();
    if (const auto refusal = TourContacts::checkRequired(contact)) {
        MainMod::ui().message(refusal->title, refusal->text);
        return;
    }
    if (!haveTour())
        return;
    // A save whose answer was lost and that is found stored is finished as any save is.
    Records::SaveResult result = Records::SaveResult::Gone;
    // The first lambda does the save and sets result; the second is the callback that finishes the
    // form and ignores the ID it is given. When guardedSave returns false the method ends here, so
    // the starting value Gone is never reported as an outcome.
    if (!MainMod::guardedSave(this, QString(), QString(), [&] {
            result = TourContacts::save(MainMod::db(), contact, MainMod::run().CurrentUserName, MainMod::clock().now());
        }, [this](qint64) { contactSaved(); }))
        return;
    // The contact no longer exists in the database. The user is warned and the fields keep their
    // text, as contactSaved is not reached.
    if (result == Records::SaveResult::Gone) {
        const auto gone = Records::goneRefusal(QStringLiteral("contact"));
        MainMod::ui().warn(gone.title, gone.text);
        return;
    }
    contactSaved();
}

// Clears the contact ID along with the fields, so the next Update doesn't write over the contact
// just saved, then reads the grid again.
void frmTourContacts::contactSaved()
{
    MainMod::guarded([&] {
        ClearContact();
        FillForm();
    });
}

void frmTourContacts::DeleteContact()
{
    if (!permitted())
        return;
    // The test is on the contact loaded in the fields, not on the grid's current row, and the same
    // ID is the one removed below.
    if (txtContactID->text().isEmpty()) {
        MainMod::ui().message(QStringLiteral("Required Fields"), QStringLiteral("No Contact Selected."));
        return;
    }
    if (MainMod::ui().message(QStringLiteral("Delete Confirmation"),
                              QStringLiteral("Are you sure you want to delete the selected contact?"), Ui::Icon::None,
                              Ui::Buttons::YesNo)
        != Ui::Answer::Yes)
        return;
    MainMod::guarded([this] {
        // The ID must be read before ClearContact empties its box. If remove throws, the two calls
        // after it are skipped and the fields stay filled.
        TourContacts::remove(MainMod::db(), txtContactID->text().toLongLong());
        ClearContact();
        FillForm();
    });
}

// Adds contacts for the tour's customer after a confirmation. The fields are not cleared, so a
// half-typed contact is still there afterwards.
void frmTourContacts::AutoPopulate()
{
    if (!permitted())
        return;
    if (MainMod::ui().message(QStringLiteral("Autopopulate Confirmation"),
                              QStringLiteral("Are you sure you want to automatically pull contacts for the Tour Customer?"),
                              Ui::Icon::None, Ui::Buttons::YesNo)
        != Ui::Answer::Yes)
        return;
    if (!haveTour())
        return;
    MainMod::guarded([this] {
        const qint64 tourId = txtTourID->text().toLongLong();
        qint64 customerId = 0;
        // The customer comes from m_customerSource when one is set. If there is none, or it
        // answers StoredCustomer, the CustomerID saved with the tour is looked up instead. A
        // source answering 42, for example, is used directly without a query.
        if (m_customerSource)
            customerId = m_customerSource();
        if (!m_customerSource || customerId == StoredCustomer)
            customerId = DbValue::toId(
                MainMod::db().scalar(QStringLiteral("SELECT CustomerID FROM Tour WHERE ID = ?"), {tourId}));
        // The || stops at a customer ID of 0 or less, so autoPopulate is not called without a
        // customer. A negative result from autoPopulate gives the same message; 0 or more goes on
        // to refresh the grid.
        if (customerId <= 0
            || TourContacts::autoPopulate(MainMod::db(), tourId, customerId, MainMod::run().CurrentUserName,
                                          MainMod::clock().now())
                   < 0) {
            MainMod::ui().message(QStringLiteral("No Customer Selected"),
                                  QStringLiteral("Tour does not have a customer selected."));
            return;
        }
        FillForm();
    });
}
