#pragma once
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;

namespace Reports {
class Report;
class Paginator;
}

// "Report Viewer": the one window that previews reports. Every preview replaces the report it
// shows, in place, and brings the viewer to the front of the frame, whichever window asked;
// closed, the next preview opens a new one. It pages through the report (the first page shows
// at once, later pages are laid out while the user reads), zooms to the page's width or the
// whole page, prints the report and saves it as a PDF file.
class Viewer : public QWidget
{
    Q_OBJECT
public:
    explicit Viewer(QWidget* parent = nullptr);
    ~Viewer() override;

    // The open viewer, or nullptr.
    static Viewer* existing();
    // Shows the report in the open viewer, or in a new one, in front of the other windows.
    static Viewer* ShowReport(std::shared_ptr<const Reports::Report> report);

    void setReport(std::shared_ptr<const Reports::Report> report);
    std::shared_ptr<const Reports::Report> report() const { return m_report; }

    int currentPage() const { return m_page; }  // from 0
    // Pages laid out so far, and whether that is all of them.
    int pagesKnown() const;
    bool allPagesKnown() const;
    void showPage(int index);
    // Lays out every page now (Last page, printing).
    int pageCount();

    enum class Zoom { FitWidth, FitPage, Percent };
    void setZoom(Zoom zoom, int percent = 100);
    double scale() const;  // pixels per point as shown

    void placeInFrame();
    // Where Save as PDF offers to write the report: the user's documents folder, under the
    // report's title and subject ("Invoice 1.pdf").
    QString suggestedFile() const;

    QPushButton* btnFirst = nullptr;
    QPushButton* btnPrevious = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnLast = nullptr;
    QLabel* lblPage = nullptr;
    QComboBox* cmbZoom = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnExport = nullptr;
    QScrollArea* CRViewer = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class PageView;
    void layoutSome();
    void updatePageControls();
    void printReport();
    void exportReport();

    std::shared_ptr<const Reports::Report> m_report;
    std::unique_ptr<Reports::Paginator> m_pages;
    PageView* m_view = nullptr;
    QTimer* m_layoutTimer = nullptr;
    int m_page = 0;
    Zoom m_zoom = Zoom::FitWidth;
    int m_percent = 100;
};
