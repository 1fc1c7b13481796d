#pragma once
#include <QWidget>

class DocumentViewer;
class FlexGrid;
class PickList;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class SpellEditor;

// "Company Document Manager": the company document library. On the left the outline of every
// entry under its category; on the right the tab "Text Docs" (text templates in the spell-checking
// editor, stored as "<ID>.rtf") and the tab "Images/PDF" (pictures and PDF files in the viewer,
// stored as "<ID>.<type>"), both in the company document folder. Without "Company Document
// Manager" (only "Company Document Viewer") the seven buttons that change the library are off.
class frmCompanyDocManager : public QWidget
{
    Q_OBJECT

public:
    explicit frmCompanyDocManager(QWidget* parent = nullptr);

    // Rebuilds the outline from the database.
    void FillDocumentTree();
    // Shows the document the "Images/PDF" boxes describe: the chosen file, else the stored one.
    void ShowDocument();
    void ClearDocument();
    void ClearTemplate();
    // Reads the categories again (changed in their window) into both lists and the outline,
    // keeping the choices, the entry chosen in the outline and what the tabs hold.
    void RefreshCategories();

    FlexGrid* fgTree;
    QTabWidget* SSTab1;
    // "Text Docs"
    QLineEdit* txtTXTName;
    PickList* cmbTxtCategory;
    QComboBox* cmbAppliesTo;
    QPushButton* btnAppliesToHelp;
    QPushButton* btnPrintTemplate;
    QPushButton* btnTXTBrowse;
    QPushButton* btnTXTNew;
    QPushButton* btnTXTUpdate;
    QPushButton* btnTXTRemove;
    QPushButton* btnSpellCheck;
    QPushButton* btnPageBreak;
    QPushButton* btnPageSetup;
    QPushButton* btnPreview;
    QPushButton* btnPrint;
    QLineEdit* txtTXTID;   // hidden
    SpellEditor* seMain;
    // "Images/PDF"
    QLineEdit* txtDoc_FileName;
    QLineEdit* txtDoc_Name;
    PickList* cmbDoc_Category;
    QLineEdit* txtDocID;          // hidden
    QLineEdit* txtDoc_FileType;   // hidden
    QComboBox* cmbDoc_CategoryID; // hidden: the category IDs of both lists
    QPushButton* btnBrowse;
    QPushButton* btnUpdateDocument;
    QPushButton* btnRemoveDocument;
    QPushButton* btnPrintImage;
    QPushButton* btnPrevPage;
    QPushButton* btnNextPage;
    DocumentViewer* gdViewer;

    // The "Images/PDF" commands.
    void BrowseDocument();
    void TakeFile(const QString& path);
    void UpdateDocument();
    void RemoveDocument();
    void PrintDocument();
    void OpenWithDesktop();
    // The "Text Docs" commands.
    void KeyWordsHelp();
    void PrintTemplate();
    void BrowseTemplate();
    void NewTemplate();
    void UpdateTemplate();
    void RemoveTemplate();
    void SetStandardFooter();
    void PreviewTemplate();
    void PrintTemplateText();

private:
    // After a save (or one whose answer was lost, once found stored): the fields cleared and the
    // outline read again.
    void documentSaved();
    void templateSaved();
    QWidget* makeTextTab();
    QWidget* makeDocumentTab();
    void rowChosen(int row);
    qint64 categoryIdAt(int index) const;
    QString folder() const;

    int m_lastRow = -2;
    bool m_refreshing = false;
};
