#pragma once
#include "attachments/DocumentHost.h"

#include <QPrinter>
#include <QWidget>

class DocumentViewer;
class FlexGrid;
class PickList;
class QLineEdit;
class QPushButton;

// The "Documents" tab of the unit, driver, employee, maintenance ticket and maintenance action
// windows: the record's documents as an outline by category, the viewer, and the commands that
// add, replace, remove, print, page through and open them.
//
//   panel = new DocumentPanel(*this, {DocumentRecords::DriverMap, "Driver Documents", true, "Bus"}, tab);
//   panel->FillCategoryLists();            // when the window loads
//   panel->ClearDocumentFields();          // after every load of a record
//   panel->FillDocumentTree();
class DocumentPanel : public QWidget
{
    Q_OBJECT
public:
    DocumentPanel(DocumentHost& host, DocumentPanelSettings settings, QWidget* parent = nullptr);

    // Rebuilds the outline for the host's current record; no rows and no columns without one.
    void FillDocumentTree();
    // Empties the document fields and the viewer.
    void ClearDocumentFields();
    // Shows in the viewer the file that the fields designate.
    void ShowDocument();
    // Fills the category list, in name order.
    void FillCategoryLists();

    const DocumentPanelSettings& settings() const { return m_settings; }
    // The printer that Print uses; it keeps the user's choices for the next print.
    QPrinter& printer() { return m_printer; }

    FlexGrid* fgTree;
    QLineEdit* txtDoc_FileName;
    QLineEdit* txtDoc_Name;
    PickList* cmbDoc_Category;
    QLineEdit* txtDocID;
    QLineEdit* txtDoc_FileType;
    QPushButton* btnBrowse;
    QPushButton* btnUpdateDocument;
    QPushButton* btnRemoveDocument;
    QPushButton* btnPrintImage;
    QPushButton* Command2;   // "<"
    QPushButton* Command1;   // ">"
    DocumentViewer* gdViewer;

private:
    void buildControls();
    void takeFile(const QString& path);
    void refuseUpdate();
    void onBrowse();
    void onUpdate();
    // After a save (or one whose answer was lost, once found stored): the fields cleared, the
    // outline read again.
    void documentSaved();
    void onRemove();
    void onPrint();
    void onRowChanged(int row, bool again = false);
    void onDoubleClick(int row);
    void onFileDropped(const QString& path);

    DocumentHost& m_host;
    DocumentPanelSettings m_settings;
    QPrinter m_printer;
    int m_shownRow = -1;
    bool m_filling = false;
};
