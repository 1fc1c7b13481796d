/*
 * Lays out the category window and connects its list, fields and buttons. Choosing an entry reads
 * that category by its ID into the fields, and Save passes the ID and name fields to
 * DocumentCategories::save. The ID field thus carries the identity between loading and saving, and
 * must be empty for a new category. A successful save or delete clears the form, reads the list
 * again and announces the change through ReferenceLists. The database calls run inside
 * MainMod::guarded or guardedSave.
 */
#include "attachments/frmDocumentCategoryEntry.h"
#include "shell/ReferenceLists.h"
#include "widgets/SelectAllOnFocus.h"
#include "widgets/WaitCursor.h"
#include "widgets/TextBox.h"
#include "widgets/PickList.h"
#include "attachments/DocumentCategories.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"
#include "widgets/TypeAhead.h"
#include "widgets/Controls.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using Controls::button;

frmDocumentCategoryEntry::frmDocumentCategoryEntry(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDocumentCategoryEntry"));
    setWindowTitle(QStringLiteral("Document Category Entry"));
    setMinimumWidth(5880 / Twips - 8);

    Label15 = new QLabel(QStringLiteral("Select a Document Category:"), this);
    Label15->setObjectName(QStringLiteral("Label15"));
    Label15->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmbCategory = new PickList(this);
    cmbCategory->setObjectName(QStringLiteral("cmbCategory"));
    Label15->setBuddy(cmbCategory);

    Frame1 = new QGroupBox(QStringLiteral("Category Info"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* Label17 = new QLabel(QStringLiteral("ID"), Frame1);
    Label17->setObjectName(QStringLiteral("Label17"));
    txtID = new QLineEdit(Frame1);
    txtID->setObjectName(QStringLiteral("txtID"));
    // Disabled because Save reads the ID back from this field: typing here would direct the save
    // to another category.
    txtID->setEnabled(false);
    txtID->setMaximumWidth(90);
    auto* Label1 = new QLabel(QStringLiteral("Name"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtName = new TextBox(100, Frame1);
    txtName->setObjectName(QStringLiteral("txtName"));
    selectAllOnFocus(txtName);   // after the click that gave it the focus, too
    Label1->setBuddy(txtName);
    auto* info = new QGridLayout(Frame1);
    info->addWidget(Label17, 0, 0);
    info->addWidget(txtID, 0, 1, Qt::AlignLeft);
    info->addWidget(Label1, 1, 0);
    info->addWidget(txtName, 1, 1);
    info->setColumnStretch(1, 1);

    btnDelete = button("btnDelete", QStringLiteral("Delete"), this);
    btnNew = button("btnNew", QStringLiteral("New"), this);
    btnSave = button("btnSave", QStringLiteral("Save"), this);
    btnExit = button("btnExit", QStringLiteral("Exit"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(Label15);
    top->addWidget(cmbCategory, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnDelete, btnNew, btnSave, btnExit})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);

    connect(cmbCategory, &PickList::choiceChanged, this, &frmDocumentCategoryEntry::LoadCategory);
    connect(btnNew, &QPushButton::clicked, this, &frmDocumentCategoryEntry::New);
    connect(btnSave, &QPushButton::clicked, this, &frmDocumentCategoryEntry::Save);
    connect(btnDelete, &QPushButton::clicked, this, &frmDocumentCategoryEntry::Delete);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    TypeAhead::EnableTypeAhead(cmbCategory);

    // Guarded, so that a failed read does not leave the constructor as an exception; the window
    // then stands with an empty list.
    MainMod::guarded([this] { LoadCategoryList(); });
}

void frmDocumentCategoryEntry::ClearForm()
{
    txtID->clear();
    txtName->clear();
}

void frmDocumentCategoryEntry::LoadCategoryList()
{
    WaitCursor wait;
    // Cleared before the query runs: if the read fails, the list is left empty instead of showing
    // entries that may be out of date.
    cmbCategory->clear();
    cmbCategory->addEntries(DocumentCategories::list());
}

void frmDocumentCategoryEntry::LoadCategory()
{
    // With nothing chosen the fields are emptied, so that the ID of the category shown before
    // cannot stay behind and be used by the next save.
    if (!cmbCategory->hasChoice()) {
        ClearForm();
        return;
    }
    MainMod::guarded([this] {
        // The name comes from the database and not from the list entry, so a rename made since the
        // list was filled is shown.
        const auto category = DocumentCategories::find(cmbCategory->currentId());
        if (!category) {
            ClearForm();   // deleted by another user since the list was filled
            return;
        }
        txtID->setText(QString::number(category->id));
        txtName->setText(category->name);
    });
}

// Emptying txtID is what turns the next Save into a new category. The form is cleared after the
// choice is dropped, so it ends empty whatever the change of choice triggers.
void frmDocumentCategoryEntry::New()
{
    cmbCategory->selectNone();
    ClearForm();
    txtName->setFocus();
}

void frmDocumentCategoryEntry::Save()
{
    if (!MainMod::permitted(QStringLiteral("Document Category Entry/Edit"),
                            QStringLiteral("You do not have permission to save this record.")))
        return;
    if (txtName->text().isEmpty()) {
        MainMod::ui().message(QStringLiteral("Required Fields"), QStringLiteral("Name is required before saving."));
        return;
    }
    // A save whose answer was lost and that is found stored is finished as any save is.
    const bool saved = MainMod::guardedSave(this, QString(), QString(), [this] {
        // An empty ID field converts to 0, the value passed for a new category; a loaded one
        // passes its own ID.
        DocumentCategories::save(txtID->text().toLongLong(), txtName->text());
    }, [this](qint64) { categorySaved(); });
    if (!saved)
        return;   // the window keeps what was typed
    categorySaved();
}

// Both the normal return of Save and the callback for a save found stored later end here. The
// result of the reload is not looked at, so the other users of the category list are told of the
// change even when reading it again here fails.
void frmDocumentCategoryEntry::categorySaved()
{
    cmbCategory->selectNone();
    ClearForm();
    MainMod::guarded([this] { LoadCategoryList(); });
    ReferenceLists::changed(ReferenceLists::DocumentCategory);
}

// Works on the entry chosen in the list, not on the ID field. Nothing is deleted without a choice
// and a Yes.
void frmDocumentCategoryEntry::Delete()
{
    if (!cmbCategory->hasChoice())
        return;
    if (MainMod::ui().message(QStringLiteral("Delete Confirmation"),
                              QStringLiteral("Are you sure you want to permanently delete the selected Document Category?"),
                              Ui::Icon::None, Ui::Buttons::YesNo)
        != Ui::Answer::Yes)
        return;
    // Taken before the choice is dropped further down, since currentId() belongs to the chosen
    // entry.
    const qint64 id = cmbCategory->currentId();
    bool removed = false;
    // Two outcomes are kept apart: guarded returning false means the call itself failed, and the
    // form stays as it is; removed staying false means that the call worked but the category is in
    // use, which gets its own message.
    if (!MainMod::guarded([&] { removed = DocumentCategories::remove(id); }))
        return;
    if (!removed) {
        MainMod::ui().message(QStringLiteral("Cannot Delete"),
                              QStringLiteral("This Document Category has been used on atleast one Document. "
                                             "It cannot be deleted."));
        return;
    }
    cmbCategory->selectNone();
    ClearForm();
    MainMod::guarded([this] { LoadCategoryList(); });
    ReferenceLists::changed(ReferenceLists::DocumentCategory);
}

