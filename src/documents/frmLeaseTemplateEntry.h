#pragma once
#include "shell/ListEntryWindow.h"

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Lease Template Entry": the list of agreement templates, each a name and the name of its
// rich-text file in the agreement folder (ListEntryWindow: "Select Template", the ID, name and
// file name, Delete, New, Save and Exit). Save takes "Lease Template Entry/Edit"; Delete asks
// first and leaves the template's file where it is.
class frmLeaseTemplateEntry : public ListEntryWindow
{
    Q_OBJECT

public:
    static constexpr bool FixedBorder = true;
    static constexpr bool MinimizeButton = true;
    static inline const QString Caption = QStringLiteral("Lease Template Entry");
    static inline const QString EditPermission = QStringLiteral("Lease Template Entry/Edit");

    explicit frmLeaseTemplateEntry(QWidget* parent = nullptr);

    QGroupBox* Frame1;
    QLineEdit* txtID;
    QLineEdit* txtName;
    QPlainTextEdit* txtFileName;
    QPushButton* btnDelete;

    void LoadTemplateList();
    void LoadTemplate();
    void Delete();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void LoadLists() override { LoadTemplateList(); }
    void LoadRecord(const QVariant& id) override;
    void ClearForm() override;
    bool CheckRequired() override;
    void WriteRecord() override;
    QWidget* firstField() const override;
};
