#pragma once
#include <QFrame>
#include <QImage>
#include <QString>
#include <QStringList>

class QMimeData;
class QPrinter;
class QPdfDocument;

// Shows an attached document: a picture (every format QImageReader reads here, with the extra
// format plugins; pictures of several pages, such as TIFF, page through) or a PDF document (Qt
// PDF), one page at a time, scaled to fit. Prints every page of what it shows, and reports a
// local file dropped on it. A file it cannot read leaves it empty.
class DocumentViewer : public QFrame
{
    Q_OBJECT
public:
    enum class Content { Empty, Picture, Pdf };

    explicit DocumentViewer(QWidget* parent = nullptr);
    ~DocumentViewer() override;

    // Each returns false, and leaves the viewer empty, when the file cannot be read.
    bool showPicture(const QString& path);
    bool showPdf(const QString& path);
    void clear();

    Content content() const { return m_content; }
    QString file() const { return m_file; }
    int pageCount() const { return m_pages; }
    int currentPage() const { return m_page; }   // from 0
    bool nextPage();
    bool previousPage();

    // The current page as it is drawn at the viewer's present size.
    QImage pageImage() const;
    // Prints every page (or the page range chosen in the print dialog), each scaled to fit the
    // printable area. Returns the pages printed; 0 when the printer could not be opened.
    int print(QPrinter& printer);

    // The picture formats this machine reads, and whether PDF documents can be shown.
    static QStringList pictureFormats();
    static bool canShowPdf();

Q_SIGNALS:
    // A local file was dropped on the viewer (full path).
    void fileDropped(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QImage page(int index, const QSize& fitInto) const;
    QImage picturePage(int index) const;
    static QString droppedFile(const QMimeData* data);

    Content m_content = Content::Empty;
    QString m_file;
    int m_pages = 0;
    int m_page = 0;
    QImage m_picture;           // the current page of a picture
    QPdfDocument* m_pdf = nullptr;
    mutable QImage m_rendered;  // the current PDF page at the last size drawn
    mutable QSize m_renderedFor;
    mutable int m_renderedPage = -1;
};
