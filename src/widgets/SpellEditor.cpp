/*
 * Joins a tool bar, a QTextEdit and a printer into one editor widget. Opening and saving pass the
 * edit's document through the RTF reader and writer, while the spelling check walks the same
 * document with the highlighter's word pattern and asks about each refused word through
 * askSpelling. Preview and printing both end in print(), which takes the margins from the printer
 * it is given and the footer from the last SetPrintHeadersAndFooters call. Opening, saving and
 * printing share m_error for their failures.
 */
#include "widgets/SpellEditor.h"
#include "core/CodePages.h"
#include "widgets/PrintedPages.h"
#include "widgets/RichTextPrinter.h"
#include "widgets/RtfReader.h"
#include "widgets/RtfWriter.h"
#include "widgets/SpellChecker.h"
#include "widgets/SpellHighlighter.h"
#include "widgets/SpellingDialog.h"
#include "widgets/KeywordMerge.h"
#include "core/Services.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

// A checker passed in is only referenced, so it must outlive the editor; without one the shared
// instance serves.
SpellEditor::SpellEditor(Ui& ui, QWidget* parent, SpellChecker* checker)
    : QWidget(parent), m_ui(ui), m_checker(checker ? *checker : SpellChecker::instance()), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_edit = new QTextEdit(this);
    m_edit->setObjectName(QStringLiteral("editor"));
    m_edit->setAcceptRichText(true);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    m_edit->document()->setDefaultFont(font);
    // The document becomes the highlighter's parent and deletes it.
    m_highlighter = new SpellHighlighter(m_edit->document(), m_checker);
    m_printer->setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_edit, 1);
    // A public std::function, so a caller can answer without a window. Closing the dialog with no
    // button leaves the choice at Cancel, which ends the check.
    askSpelling = [this](const QString& word, const QStringList& suggestions, QString* replacement) {
        SpellingDialog dialog(this);
        dialog.setWord(word, suggestions);
        dialog.exec();
        *replacement = dialog.replacement();
        return int(dialog.choice());
    };
    setToolbarLayout(QStringLiteral("Cut Copy Paste | Undo Redo | SpellChecking"));
}

// Defined here because unique_ptr needs the complete QPrinter to delete it, and the header only
// declares the class.
SpellEditor::~SpellEditor() = default;

void SpellEditor::setToolbarLayout(const QString& layout)
{
    m_toolBar->clear();
    const std::map<QString, std::pair<QString, std::function<void()>>> known{
        {QStringLiteral("Cut"), {QStringLiteral("Cut"), [this] { m_edit->cut(); }}},
        {QStringLiteral("Copy"), {QStringLiteral("Copy"), [this] { m_edit->copy(); }}},
        {QStringLiteral("Paste"), {QStringLiteral("Paste"), [this] { m_edit->paste(); }}},
        {QStringLiteral("Undo"), {QStringLiteral("Undo"), [this] { m_edit->undo(); }}},
        {QStringLiteral("Redo"), {QStringLiteral("Redo"), [this] { m_edit->redo(); }}},
        {QStringLiteral("SpellChecking"), {QStringLiteral("Spelling"), [this] { CheckSpellingNow(); }}},
    };
    // Names are matched with their letter case, and spaces must stand around "|": "Cut | Undo"
    // gives a button, a separator and a button, while "Cut|Undo" is one unknown word and gives
    // nothing.
    for (const QString& word : layout.split(QChar(' '), Qt::SkipEmptyParts)) {
        if (word == QLatin1String("|")) {
            m_toolBar->addSeparator();
            continue;
        }
        const auto it = known.find(word);
        if (it == known.end())
            continue;   // a button this editor does not have
        QAction* action = m_toolBar->addAction(it->second.first);
        action->setObjectName(QStringLiteral("act") + word);
        // Copied out of the map, which is gone when this method returns while the button lives on.
        const auto run = it->second.second;
        connect(action, &QAction::triggered, this, [run] { run(); });
    }
}

bool SpellEditor::OpenDocument(const QString& sFName)
{
    QFile file(sFName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("%1 could not be read: %2").arg(sFName, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // The content decides the format, not the suffix: rich text in a file named .txt is still read
    // as rich text.
    if (RtfReader::looksLikeRtf(bytes)) {
        RtfReader::read(bytes, m_edit->document());
    } else {
        // Plain text, in the encoding it was written in (a UTF-16 file holds NULs of its own).
        const QString text = CodePages::decodeTextFile(bytes);
        const QString suffix = QFileInfo(sFName).suffix().toLower();
        // A NUL left after decoding is taken as the sign of a binary file, which is refused before
        // the editor's text is touched. The suffix .txt lets the text through even then.
        if (suffix != QLatin1String("txt") && text.contains(QChar(0))) {
            m_error = QStringLiteral("%1 could not be read: only rich text (.rtf) and plain text files can be opened").arg(sFName);
            return false;
        }
        m_edit->setPlainText(text);
    }
    // A text just loaded counts as unmodified, whatever filling the document did to the flag.
    m_edit->document()->setModified(false);
    m_error.clear();
    return true;
}

// Leaves the document's modified flag alone; the caller resets it with setModified().
bool SpellEditor::SaveDocument(const QString& sFName)
{
    if (!RtfWriter::writeFile(*m_edit->document(), sFName, &m_error))
        return false;
    m_error.clear();
    return true;
}

QString SpellEditor::Text() const
{
    return m_edit->toPlainText();
}

void SpellEditor::setText(const QString& text)
{
    m_edit->setPlainText(text);
}

void SpellEditor::setModified(bool modified)
{
    m_edit->document()->setModified(modified);
}

void SpellEditor::SetPrintHeadersAndFooters(const QString&, const QString& sFirstPageFooter, const QString&,
                                            const QString& sRemainingPagesFooter, const QString&, int,
                                            const QString&, int nFooterFontSizeInPoints)
{
    // The library sets one footer for every page and no header.
    m_footer = sRemainingPagesFooter.isEmpty() ? sFirstPageFooter : sRemainingPagesFooter;
    // Zero or a negative size falls back to 10 points.
    m_footerPoints = nFooterFontSizeInPoints > 0 ? nFooterFontSizeInPoints : 10;
}

// Strips only the placing mark; "{PageNum}" and "{TotalPages}" stay in the text handed to the
// printer.
QString SpellEditor::footerFor() const
{
    QString footer = m_footer;
    footer.remove(QStringLiteral("{Center}"));
    return footer;
}

// Goes from the start of the document to its end, wherever the user's cursor stands.
void SpellEditor::CheckSpellingNow()
{
    QTextDocument* doc = m_edit->document();
    int from = 0;
    for (;;) {
        QTextCursor word = doc->find(SpellHighlighter::wordPattern(), from);
        if (word.isNull())
            break;
        const QString text = word.selectedText();
        from = word.selectionEnd();
        if (m_checker.isCorrect(text))
            continue;
        // Selects the word in the editor, so the user sees it in its place while being asked.
        m_edit->setTextCursor(word);
        QString replacement;
        const int choice = askSpelling(text, m_checker.suggestions(text), &replacement);
        if (choice == SpellingDialog::Cancel)
            break;
        // Ignore matches no branch: this occurrence is passed over, and the same word is asked
        // about again further on.
        if (choice == SpellingDialog::IgnoreAll)
            m_checker.ignoreAll(text);
        else if (choice == SpellingDialog::Add)
            m_checker.addWord(text);
        else if (choice == SpellingDialog::Change) {
            // A cursor's charFormat() is that of the character before it, so it has to stand one
            // past the start: for a word at 10 to 17 it stands at 11 and reads the character at
            // 10.
            QTextCursor first(doc);
            first.setPosition(word.selectionStart() + 1);
            word.insertText(replacement, first.charFormat());
            // Goes on behind the replacement, which is not checked itself. A word at 10 to 17
            // changed to one of four letters continues at 14, not at the old end.
            from = word.position();
        }
    }
    // Ignoring or adding a word changes the checker but not the document, so the highlighter would
    // not redraw its marks by itself.
    m_highlighter->rehighlight();
}

// The new paragraph copies the current one's block format, so alignment and indents carry on after
// the break.
void SpellEditor::InsertPageBreak()
{
    QTextCursor cursor = m_edit->textCursor();
    QTextBlockFormat next = cursor.blockFormat();
    next.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.insertBlock(next);
    m_edit->setTextCursor(cursor);
}

void SpellEditor::ShowPageSetup()
{
    m_ui.pageSetup(*m_printer);
}

void SpellEditor::ShowPrintPreview()
{
    m_ui.preview(*m_printer, [this](QPrinter& p) { print(p); });
}

int SpellEditor::ShowPrintDialog()
{
    if (PrintTBShowsDlg && !m_ui.choosePrinter(*m_printer))
        return 0;
    // The count is caught inside the callback and stays 0 if print() is never run.
    int pages = 0;
    printWhole(*m_printer, m_ui, [&](QPrinter& p) { return pages = print(p); });
    return pages;
}

int SpellEditor::ReplaceAll(const QString& sWhatToFind, const QString& sChangeTo, int nStart)
{
    if (nStart <= 0)
        return KeywordMerge::replaceAll(m_edit->document(), sWhatToFind, sChangeTo, Qt::CaseInsensitive);
    // From a later start: the text before it is kept aside.
    QTextDocument* doc = m_edit->document();
    int count = 0;
    int from = nStart;
    for (;;) {
        // Without flags find() disregards letter case, in line with the whole-document branch
        // above.
        QTextCursor found = doc->find(sWhatToFind, from);
        if (found.isNull())
            break;
        QTextCursor first(doc);
        first.setPosition(found.selectionStart() + 1);
        found.insertText(sChangeTo, first.charFormat());
        // Continuing behind the inserted text keeps the loop finite when the replacement contains
        // the search text, as in "a" changed to "aa".
        from = found.position();
        ++count;
    }
    return count;
}

int SpellEditor::print(QPrinter& printer)
{
    const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Inch);
    RichTextPrinter::Layout layout;
    // The layout counts 1440 units to the inch (twips), so a margin of 0.5 inch becomes 720.
    layout.left = margins.left() * 1440;
    layout.top = margins.top() * 1440;
    layout.right = margins.right() * 1440;
    layout.bottom = margins.bottom() * 1440;
    layout.footer = footerFor();
    layout.footerPoints = m_footerPoints;
    // Cleared first, so that lastError() afterwards speaks of this run only.
    m_error.clear();
    const int pages = RichTextPrinter::print(*m_edit->document(), printer, layout, &m_error);
    return pages;
}
