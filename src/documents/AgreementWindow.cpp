/*
 * Builds the window in which an agreement is created, edited, saved and printed, leaving the file
 * name, keyword values and Create question to the derived classes. Text reaches the editor by two
 * paths: LoadLease reads the record's saved file, and CreateLease reads a template and merges the
 * record's values into it. Both depend on the hidden ID box, which LoadLease fills, so it must run
 * before Create or Save to DB can do anything useful. The visible template list and the hidden
 * file name list share positions, and every change to one must be matched in the other.
 */
#include "documents/AgreementWindow.h"
#include "shell/ReferenceLists.h"
#include "documents/LeaseTemplate.h"
#include "documents/RTFMod.h"
#include "widgets/Printers.h"
#include "shell/MainMod.h"
#include "widgets/Controls.h"
#include "widgets/KeywordMerge.h"
#include "widgets/PickList.h"
#include "widgets/RtfReader.h"
#include "widgets/RtfWriter.h"
#include "widgets/TypeAhead.h"
#include "widgets/WaitCursor.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

QPushButton* button(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = Controls::button(name, caption, parent);
    b->setMinimumWidth(100);
    return b;
}

} // namespace

// Builds the widgets, lays them out, connects them and then fills the lists. The virtual methods
// are not called here, because during construction the derived class's versions are not in place
// yet.
AgreementWindow::AgreementWindow(const QString& objectName, const QString& caption, QWidget* parent) : QWidget(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);

    rtbLease = new QTextEdit(this);
    rtbLease->setObjectName(QStringLiteral("rtbLease"));
    rtbLease->setAcceptRichText(true);
    rtbLease->setMinimumSize(10935 / Twips - 20, 5775 / Twips);
    cmbLeaseTemplate = new PickList(this);
    cmbLeaseTemplate->setObjectName(QStringLiteral("cmbLeaseTemplate"));
    cmbLeaseFileName = new QComboBox(this);
    cmbLeaseFileName->setObjectName(QStringLiteral("cmbLeaseFileName"));
    cmbLeaseFileName->setVisible(false);
    cmbPrinter = new QComboBox(this);
    cmbPrinter->setObjectName(QStringLiteral("cmbPrinter"));
    txtID = new QLineEdit(this);
    txtID->setObjectName(QStringLiteral("txtID"));
    txtID->setVisible(false);
    btnRecreate = button("btnRecreate", QStringLiteral("Create"), this);
    btnSaveToFile = button("btnSaveToFile", QStringLiteral("Save to File"), this);
    btnSave = button("btnSave", QStringLiteral("Save to DB"), this);
    btnPrint = button("btnPrint", QStringLiteral("Print"), this);
    btnExit = button("btnExit", QStringLiteral("Exit"), this);

    auto* templateLabel = new QLabel(QStringLiteral("Select Template:"), this);
    templateLabel->setBuddy(cmbLeaseTemplate);
    auto* printerLabel = new QLabel(QStringLiteral("Select Printer:"), this);
    printerLabel->setBuddy(cmbPrinter);
    auto* rows = new QGridLayout;
    rows->addWidget(templateLabel, 0, 0);
    rows->addWidget(cmbLeaseTemplate, 0, 1);
    rows->addWidget(btnRecreate, 0, 2);
    rows->addWidget(btnSaveToFile, 0, 3);
    rows->addWidget(btnSave, 0, 4);
    rows->addWidget(printerLabel, 1, 0);
    rows->addWidget(cmbPrinter, 1, 1);
    rows->addWidget(btnPrint, 1, 2);
    rows->addWidget(btnExit, 1, 4);
    rows->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rtbLease, 1);
    layout->addLayout(rows);
    layout->addWidget(cmbLeaseFileName);
    layout->addWidget(txtID);

    connect(btnRecreate, &QPushButton::clicked, this, &AgreementWindow::Recreate);
    connect(btnSave, &QPushButton::clicked, this, &AgreementWindow::SaveToDb);
    connect(btnSaveToFile, &QPushButton::clicked, this, &AgreementWindow::SaveToFile);
    connect(btnPrint, &QPushButton::clicked, this, &AgreementWindow::Print);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    // Keeps the hidden file name list on the position of the chosen template. CreateLease takes
    // the file name by that same position, so the two lists must be filled in the same order.
    connect(cmbLeaseTemplate, &PickList::choiceChanged, cmbLeaseFileName, &QComboBox::setCurrentIndex);
    TypeAhead::EnableTypeAhead(cmbLeaseTemplate);
    TypeAhead::EnableTypeAhead(cmbPrinter);

    // The installed printers, the current one chosen; then the templates, none chosen. Templates
    // added, renamed or deleted in their window while this one is open join the list at once.
    cmbPrinter->addItems(Printers::installed());
    cmbPrinter->setCurrentIndex(cmbPrinter->findText(Printers::current()));
    MainMod::guarded([this] {
        for (const LeaseTemplate& t : LeaseTemplate::listWithFiles(MainMod::db())) {
            cmbLeaseTemplate->addEntry(t.Name, t.ID);
            cmbLeaseFileName->addItem(t.LeaseFileName);
        }
    });
    cmbLeaseTemplate->selectNone();
    // A combo box makes its first item current when it is filled from empty. Without this reset
    // the hidden list would point at the first template while the visible one shows no choice.
    cmbLeaseFileName->setCurrentIndex(-1);
    ReferenceLists::follow(this, {ReferenceLists::LeaseTemplate}, [this] {
        MainMod::guarded([this] {
            // The templates are read before either list is touched, so a read that throws leaves
            // both lists as they were and still in step.
            const QList<LeaseTemplate> templates = LeaseTemplate::listWithFiles(MainMod::db());
            QList<PickList::Entry> entries;
            cmbLeaseFileName->clear();
            for (const LeaseTemplate& t : templates) {
                entries.append({t.Name, QVariant(t.ID), QString()});
                cmbLeaseFileName->addItem(t.LeaseFileName);
            }
            cmbLeaseTemplate->refill(entries);
            // Clearing and refilling moved the hidden list's position, so it is set again from
            // whatever choice the visible list has after its refill, or to -1 for none.
            cmbLeaseFileName->setCurrentIndex(cmbLeaseTemplate->currentIndex());
        });
    });
    // The size is fixed only after the lists are filled, so the size hint takes their contents
    // into account. The larger of the hint and the fixed minimum wins in each direction.
    setFixedSize(qMax(sizeHint().width(), 10905 / Twips), qMax(sizeHint().height(), 6810 / Twips));
}

void AgreementWindow::tell(const QString& title, const QString& text)
{
    MainMod::ui().message(title, text);
}

// Sets the record the window works on and shows its saved text. The ID is stored before the file
// is looked for, so a record with no agreement yet can still get one through Create.
void AgreementWindow::LoadLease(qint64 id, bool)
{
    if (id == 0)
        return;
    txtID->setText(QString::number(id));
    const QString path = MainMod::run().AgreementFolder + agreementFileName(id);
    // Another record's text must not stay under this record's ID, where Save to DB would store it
    // as this record's agreement: without a file of its own that can be read, the box is empty.
    if (!QFileInfo::exists(path)) {
        rtbLease->clear();
        return;
    }
    QString error;
    if (!RtfReader::readFile(path, rtbLease->document(), &error)) {
        // The reader works directly on the editor's document, so a failed read may have left part
        // of a text there. It is emptied before the message is shown.
        rtbLease->clear();
        tell(QStringLiteral("File Not Read"), error);
    }
}

// Asks before text in the editor is replaced. An empty editor has nothing to lose, so the question
// is skipped and the agreement is built at once.
void AgreementWindow::Recreate()
{
    if (!rtbLease->document()->isEmpty()
        && MainMod::ui().message(QStringLiteral("Confirmation"), recreateQuestion(), Ui::Icon::None, Ui::Buttons::YesNo)
               != Ui::Answer::Yes)
        return;
    CreateLease();
}

// Gathers and checks everything it needs before it touches the editor: the choice, the values, the
// file name and the file's bytes. A failure in any of those steps leaves the current text as it
// was.
void AgreementWindow::CreateLease()
{
    WaitCursor wait;
    const int chosen = cmbLeaseTemplate->currentIndex();
    if (chosen < 0 || txtID->text().isEmpty()) {
        tell(QStringLiteral("No Lease Selected"), QStringLiteral("No Lease Template selected."));
        return;
    }
    AgreementMerge::Keywords values;
    if (!MainMod::guarded([&] { values = keywords(txtID->text().toLongLong()); }))
        return;
    const QString fileName = cmbLeaseFileName->itemText(chosen);
    const QString path = MainMod::run().AgreementFolder + fileName;
    // A stored name that would lead out of the folder, or to a saved agreement, is no template.
    if (!LeaseTemplate::isTemplateFileName(fileName) || !QFileInfo(path).isFile()) {
        tell(QStringLiteral("File Not Found"),
             QStringLiteral("Lease Template: ") + fileName + QStringLiteral(" could not be found."));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        tell(QStringLiteral("File Not Read"), QStringLiteral("%1 could not be read: %2").arg(path, file.errorString()));
        return;
    }
    const QByteArray rtf = file.readAll();
    QString error;
    // The bytes are tested first, so a file that is not RTF never reaches the reader and does not
    // disturb the editor's text.
    if (!RtfReader::looksLikeRtf(rtf) || !RtfReader::read(rtf, rtbLease->document(), &error)) {
        tell(QStringLiteral("File Not Read"),
             QStringLiteral("%1 could not be read: it is not a rich text (RTF) file").arg(path));
        return;
    }
    for (const auto& [keyword, value] : values)
        ReplaceKeyword(keyword, value);
    QTextCursor cursor(rtbLease->document());
    // Puts the cursor after the first character. An empty document counts one character, its
    // closing paragraph mark, so the position is min(1, 0) = 0; a text of five characters counts
    // six and gives min(1, 5) = 1. A position past the end would be refused.
    cursor.setPosition(qMin(1, rtbLease->document()->characterCount() - 1));
    rtbLease->setTextCursor(cursor);
}

// Case is ignored, so a template that writes "[Client]" is filled just as one that writes
// "[CLIENT]".
void AgreementWindow::ReplaceKeyword(const QString& keyword, const QString& value)
{
    KeywordMerge::replaceAll(rtbLease->document(), keyword, value, Qt::CaseInsensitive);
}

// Writes the file that LoadLease reads for the same ID, replacing what was saved before. Without
// an ID there is no file name to build, so nothing happens.
void AgreementWindow::SaveToDb()
{
    if (txtID->text().isEmpty())
        return;
    const QString path = MainMod::run().AgreementFolder + agreementFileName(txtID->text().toLongLong());
    QString error;
    if (!RtfWriter::writeFile(*rtbLease->document(), path, &error))
        tell(QStringLiteral("File Not Saved"), error);
}

// Writes a copy wherever the user chooses and leaves the record's own agreement file alone. An
// empty path means the dialog gave no file.
void AgreementWindow::SaveToFile()
{
    const QString path = MainMod::ui().saveFile(QStringLiteral("Save As"), QStringLiteral("Rich Text Format (*.rtf)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!RtfWriter::writeFile(*rtbLease->document(), path, &error))
        tell(QStringLiteral("File Not Saved"), error);
}

void AgreementWindow::Print()
{
    if (Printers::installed().isEmpty()) {
        tell(QStringLiteral("No Printer"), QStringLiteral("No printer is installed."));
        return;
    }
    WaitCursor wait;
    // Printing goes to the current printer, so the chosen one is made current just for this job.
    // The earlier one is remembered here and put back before a failure is reported.
    const QString previous = Printers::current();
    Printers::makeCurrent(cmbPrinter->currentText());
    QString error;
    const int pages = RTFMod::PrintRTF(*rtbLease->document(), Margin, Margin, Margin, Margin, &error);
    Printers::makeCurrent(previous);
    // A count of zero pages is the sign of failure; the reason is then in the error text.
    if (pages == 0)
        tell(QStringLiteral("Print Failed"), error);
}
