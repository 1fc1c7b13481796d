#include "tours/frmTourContacts.h"
#include "widgets/SelectAllOnFocus.h"
#include "widgets/WaitCursor.h"
#include "core/DbValue.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"
#include "shell/SharedProcedures.h"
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

const QStringList Headers = {
    QStringLiteral("ID"),    QStringLiteral("TourID"),  QStringLiteral("Type"),    QStringLiteral("Company"),
    QStringLiteral("Contact"), QStringLiteral("Address"), QStringLiteral("City"),   QStringLiteral("State"),
    QStringLiteral("Zip"),   QStringLiteral("Phone"),   QStringLiteral("Cell"),    QStringLiteral("Fax"),
    QStringLiteral("Email"), QStringLiteral("Website"), QStringLiteral("Notes"),   QStringLiteral("Entered")};

} // namespace

frmTourContacts::frmTourContacts(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTourContacts"));
    setWindowTitle(Caption);
    setAttribute(Qt::WA_DeleteOnClose);

    cmbType = new QComboBox(this);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    cmbType->setEditable(true);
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
    txtTourID = new TextBox(this);
    txtTourID->setObjectName(QStringLiteral("txtTourID"));
    txtTourID->setVisible(false);
    txtContactID = new TextBox(this);
    txtContactID->setObjectName(QStringLiteral("txtContactID"));
    txtContactID->setVisible(false);

    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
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

    // Left column: type to zip; right column: phones, e-mail and website, one row lower.
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(4);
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

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(fields);
    layout->addLayout(notesRow);
    layout->addWidget(vsfgContacts, 1);

    // The whole text is selected when the focus enters these boxes (not State, not Notes).
    for (QLineEdit* box : std::initializer_list<QLineEdit*>{cmbType->lineEdit(), txtName, txtContact, txtAddress, txtCity,
                                                           txtZip, txtPhone, txtCell, txtFax, txtEmail, txtWebsite})
        selectAllOnFocus(box);

    connect(btnUpdate, &QPushButton::clicked, this, &frmTourContacts::UpdateContact);
    connect(btnDelete, &QPushButton::clicked, this, &frmTourContacts::DeleteContact);
    connect(btnAutoFill, &QPushButton::clicked, this, &frmTourContacts::AutoPopulate);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(vsfgContacts, &FlexGrid::rowColChanged, this, [this](int row, int) { LoadRow(row); });

    resize(9735 / 15, 8385 / 15);

    WaitCursor wait;
    MainMod::guarded([this] {
        MainMod::FillStateLists({cmbState});
        cmbType->addItems(TourContacts::contactTypes(MainMod::db()));
        cmbType->setCurrentIndex(-1);
        cmbType->setEditText(QString());
    });
}

frmTourContacts::~frmTourContacts()
{
    if (m_owner)
        m_owner->setEnabled(true);
    Q_EMIT closed();
}

void frmTourContacts::setOwnerWindow(QWidget* owner)
{
    if (m_owner && m_owner != owner)
        m_owner->setEnabled(true);
    m_owner = owner;
    if (m_owner)
        m_owner->setEnabled(false);
}

QLineEdit* frmTourContacts::textBox(const char* name, int maxLength, int width)
{
    auto* box = new TextBox(maxLength, this);
    box->setObjectName(QLatin1String(name));
    box->setFixedWidth(width);
    return box;
}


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

void frmTourContacts::FillForm()
{
    WaitCursor wait;
    MainMod::guarded([this] {
        const auto contacts = TourContacts::list(MainMod::db(), txtTourID->text().toLongLong());
        // The rebuild moves no row into the fields.
        const QSignalBlocker block(vsfgContacts);
        vsfgContacts->setRedraw(false);
        vsfgContacts->setRows(0);
        vsfgContacts->setFixedCols(0);
        vsfgContacts->setCols(int(Headers.size()));
        vsfgContacts->addItem(Headers.join(QLatin1Char('\t')));
        vsfgContacts->setFixedRows(1);
        for (const TourContact& c : contacts) {
            QString notes = c.Notes;
            notes.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
            const QString entered = c.EnteredBy + QStringLiteral(" - ")
                                    + (c.EnteredDate.isValid() ? c.EnteredDate.toString(QStringLiteral("M/d/yyyy h:mm:ss AP"))
                                                               : QString());
            const QStringList cells = {QString::number(c.ID), QString::number(c.TourID), c.ContactType, c.Name,
                                       c.Contact, c.Address, c.City, c.State, c.Zip, c.Phone, c.Cell, c.Fax,
                                       c.Email, c.Website, notes, entered};
            // Cell by cell: a tab in a stored text stays in its cell, and loads into its field
            // as stored.
            const int row = vsfgContacts->addRow(cells);
            // The notes as stored, line breaks included, for the fields.
            vsfgContacts->setRowData(row, c.Notes);
        }
        vsfgContacts->setColAlignment(2, Qt::AlignCenter);
        for (int col = 3; col < vsfgContacts->cols(); ++col)
            vsfgContacts->setColAlignment(col, Qt::AlignLeft | Qt::AlignVCenter);
        vsfgContacts->setColHidden(0, true);
        vsfgContacts->setColHidden(1, true);
        vsfgContacts->autoSize(0, vsfgContacts->cols() - 1);
        vsfgContacts->setFixedRows(1);
        vsfgContacts->setFixedCols(3);
        vsfgContacts->setColWidth(14, 3000);
        vsfgContacts->setRedraw(true);
    });
}

void frmTourContacts::ClearContact()
{
    txtContactID->clear();
    cmbType->setCurrentIndex(-1);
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
    if (row <= 0 || row >= vsfgContacts->rows()) {
        ClearContact();
        return;
    }
    ClearContact();
    auto text = [this, row](int col) { return vsfgContacts->textMatrix(row, col); };
    txtContactID->setText(text(0));
    cmbType->setEditText(text(2));
    txtName->setText(text(3));
    txtContact->setText(text(4));
    txtAddress->setText(text(5));
    txtCity->setText(text(6));
    cmbState->selectStored(text(7));
    txtZip->setText(text(8));
    txtPhone->setPlainText(text(9));
    txtCell->setPlainText(text(10));
    txtFax->setPlainText(text(11));
    txtEmail->setText(text(12));
    txtWebsite->setText(text(13));
    txtNotes->setPlainText(vsfgContacts->rowData(row).toString());
    TextBox::showFromStart(this);
    cmbType->setFocus();
}

bool frmTourContacts::permitted()
{
    return MainMod::permitted(PermissionName, QStringLiteral("You do not have permission to save this record."));
}

bool frmTourContacts::haveTour()
{
    if (txtTourID->text().toLongLong() > 0)
        return true;
    MainMod::ui().message(QStringLiteral("Tour Not Saved"),
                          QStringLiteral("Save the tour before entering its contacts."));
    return false;
}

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
    c.Phone = txtPhone->plainText();
    c.Cell = txtCell->plainText();
    c.Fax = txtFax->plainText();
    c.Email = txtEmail->text();
    c.Website = txtWebsite->text();
    c.Notes = txtNotes->toPlainText();
    return c;
}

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
    MainMod::guarded([&] {
        const auto result = TourContacts::save(MainMod::db(), contact, MainMod::run().CurrentUserName,
                                               MainMod::clock().now());
        if (result == Records::SaveResult::Gone) {
            const auto gone = Records::goneRefusal(QStringLiteral("contact"));
            MainMod::ui().warn(gone.title, gone.text);
            return;
        }
        ClearContact();
        FillForm();
    });
}

void frmTourContacts::DeleteContact()
{
    if (!permitted())
        return;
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
        TourContacts::remove(MainMod::db(), txtContactID->text().toLongLong());
        ClearContact();
        FillForm();
    });
}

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
        if (m_customerSource)
            customerId = m_customerSource();
        else
            customerId = DbValue::toId(
                MainMod::db().scalar(QStringLiteral("SELECT CustomerID FROM Tour WHERE ID = ?"), {tourId}));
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
