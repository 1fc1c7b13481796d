#pragma once
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QPrinter;
class QTextEdit;
class QToolBar;
class SpellChecker;
class SpellHighlighter;
class Ui;

// The rich-text editor of the company document library and its template print: a tool bar laid
// out by a text ("Cut Copy Paste | Undo Redo | SpellChecking": the names of its buttons, "|" a
// separator), the text with its misspelt words underlined in red (Hunspell, en_US and the user's
// own words), the spelling dialog, page breaks, page setup, print preview and printing with a
// header and footer on every page, keyword replacement, and rich-text files (RtfReader/RtfWriter;
// a plain-text file opens as text). The print, page-setup and preview dialogs are the program's
// (the Ui service given).
class SpellEditor : public QWidget
{
    Q_OBJECT
public:
    explicit SpellEditor(Ui& ui, QWidget* parent = nullptr, SpellChecker* checker = nullptr);
    ~SpellEditor() override;

    QTextEdit* editor() const { return m_edit; }
    QToolBar* toolBar() const { return m_toolBar; }
    // The printer of preview, setup and print, one inch of margin all round at the start.
    QPrinter& printer() const { return *m_printer; }

    void setToolbarLayout(const QString& layout);
    bool PrintTBShowsDlg = true;

    // False (the text unchanged) when the file cannot be read; lastError() names it and the reason.
    bool OpenDocument(const QString& sFName);
    // Writes the text as rich text, whole or not at all.
    bool SaveDocument(const QString& sFName);
    QString lastError() const { return m_error; }

    QString Text() const;
    void setText(const QString& text);
    void setModified(bool modified);

    // Header and footer texts of the first page and of the pages after it; "{PageNum}" and
    // "{TotalPages}" stand for the numbers, "{Center}" (the only placing) centres the line.
    void SetPrintHeadersAndFooters(const QString& sFirstPageHeader, const QString& sFirstPageFooter,
                                   const QString& sRemainingPagesHeader, const QString& sRemainingPagesFooter,
                                   const QString& sHeaderFontName, int nHeaderFontSizeInPoints,
                                   const QString& sFooterFontName, int nFooterFontSizeInPoints);
    void CheckSpellingNow();
    void InsertPageBreak();
    void ShowPageSetup();
    void ShowPrintPreview();
    // With PrintTBShowsDlg the print dialog first; returns the pages printed.
    int ShowPrintDialog();
    // Replaces every occurrence from nStart on, in the format of the text it replaces, without
    // regard to letter case; returns how many.
    int ReplaceAll(const QString& sWhatToFind, const QString& sChangeTo, int nStart = 0);

    // Prints the text with the footer on the printer; what preview and print draw.
    int print(QPrinter& printer);

    // Asks about one misspelt word; the spelling dialog by default. Returns the SpellingDialog
    // choice and sets the replacement for a change.
    std::function<int(const QString& word, const QStringList& suggestions, QString* replacement)> askSpelling;

private:
    QString footerFor() const;

    Ui& m_ui;
    QTextEdit* m_edit;
    QToolBar* m_toolBar;
    SpellChecker& m_checker;
    SpellHighlighter* m_highlighter;
    std::unique_ptr<QPrinter> m_printer;
    QString m_error;
    QString m_footer;
    int m_footerPoints = 10;
};
