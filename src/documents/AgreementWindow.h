#pragma once
#include "documents/AgreementMerge.h"

#include <QWidget>

class PickList;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTextEdit;

// The window of one agreement, a tour's lease or a unit's purchase agreement: the agreement's
// rich text, the template and printer lists, and Create, Save to File, Save to DB, Print and Exit.
// Create loads the chosen template from the agreement folder and replaces its keywords with the
// record's values; Save to DB stores the text as the record's agreement file in that folder, from
// which LoadLease shows it again. Print prints on the printer chosen in the list, inside margins
// of one inch, and makes the printer current before it the current one again.
// The two windows differ only in the record's file name, its keywords and the Create question.
class AgreementWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr bool FixedBorder = true;
    static constexpr int Margin = 1440;   // twips: one inch

    // The record's ID (0 does nothing): shows its agreement file, or an empty text when it has none
    // or it cannot be read.
    void LoadLease(qint64 id, bool unused = false);
    // Builds the agreement from the chosen template (no question).
    void CreateLease();

    QTextEdit* rtbLease;
    PickList* cmbLeaseTemplate;
    QComboBox* cmbLeaseFileName;   // hidden: each template's file name, at its position
    QComboBox* cmbPrinter;
    QLineEdit* txtID;              // hidden
    QPushButton* btnRecreate;
    QPushButton* btnSaveToFile;
    QPushButton* btnSave;
    QPushButton* btnPrint;
    QPushButton* btnExit;

protected:
    AgreementWindow(const QString& objectName, const QString& caption, QWidget* parent);

    // The record's agreement file name in the agreement folder ("57.rtf").
    virtual QString agreementFileName(qint64 id) const = 0;
    virtual AgreementMerge::Keywords keywords(qint64 id) = 0;
    virtual QString recreateQuestion() const = 0;

private:
    void Recreate();
    void SaveToDb();
    void SaveToFile();
    void Print();
    void ReplaceKeyword(const QString& keyword, const QString& value);
    void tell(const QString& title, const QString& text);
};
