#pragma once
#include <QWidget>

class PickList;
class QComboBox;
class QPushButton;
class SpellEditor;

// "Policy Book Template Print": prints a library text template for one active record. The user
// chooses the kind of record, a template made for it and the record; Ok loads the template into a
// hidden editor, replaces "[NAME]", "[ADDRESS]", "[ID]" and "[DATE]" with the record's values and
// shows the print dialog. The template file is never changed. The window stays open for the next
// print.
class frmPolicyBookTemplatePrint : public QWidget
{
    Q_OBJECT

public:
    static constexpr bool FixedBorder = true;

    explicit frmPolicyBookTemplatePrint(QWidget* parent = nullptr);

    // Chooses the kind and the template of that ID (both as text); an empty argument does nothing.
    void LoadValuesByDoc(const QString& documentType, const QString& templateId);
    // Chooses the kind and the record of that ID, as the employee window's "Policy Book Print" does.
    void LoadValuesByName(const QString& documentType, const QString& recordId);
    // Merges the chosen template for the chosen record and prints it; false when nothing printed.
    bool PrintTemplate();

    PickList* cmbDocumentType;
    PickList* cmbDocument;
    QComboBox* cmbDocumentID;   // hidden
    PickList* cmbName;
    QComboBox* cmbNameID;       // hidden
    QPushButton* btnOK;
    QPushButton* btnCancel;
    SpellEditor* seMain;        // hidden: the merged template while it prints

private:
    void typeChosen();
    void ok();
};
