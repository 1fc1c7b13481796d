#include "reports/Paginator.h"
#include "core/Numbers.h"
#include "core/StoredFiles.h"
#include "widgets/PrintedPages.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <functional>

namespace Reports {

namespace {

QFont fontFor(const Style& style)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(style.size);
    font.setBold(style.bold);
    return font;
}

bool isText(Item::Kind kind)
{
    return kind != Item::Kind::Picture && kind != Item::Kind::Line && kind != Item::Kind::Box;
}

QString itemText(const Item& item, const Scope& s)
{
    switch (item.kind) {
    case Item::Kind::Label: return item.source;
    case Item::Kind::Field: return s.display(item.source, item.format);
    case Item::Kind::Slot: return s.slot(item.source);
    case Item::Kind::Computed: return item.compute ? item.compute(s) : QString();
    case Item::Kind::Sum: return displayText(s.sum(item.source), item.format);
    case Item::Kind::Count: return QString::number(std::max(0, s.last - s.first + 1));
    case Item::Kind::PageNumber: return QStringLiteral("Page %1").arg(s.page);
    default: return QString();
    }
}

// A wrapping text breaks between words, and inside a word longer than its line.
QTextOption wrapOption(const Item& item)
{
    QTextOption option(item.style.align | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

qreal wrappedHeight(const Item& item, const QString& text)
{
    QTextLayout layout(text, fontFor(item.style));
    layout.setTextOption(wrapOption(item));
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(item.rect.width());
        height += line.height();
    }
    layout.endLayout();
    return height;
}

int textFlags(const Item& item)
{
    return int(item.style.align) | (item.style.grow ? int(Qt::TextWordWrap) | Qt::AlignTop : int(Qt::AlignVCenter));
}

// The key a subreport row is linked by: numbers by value (an ID read as 7 or 7.0), else the text.
QString linkKey(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int: return Numbers::write(v.toDouble());
    default: return v.toString();
    }
}

} // namespace

// Walks a layout's rows and hands out its bands in page order, one row's worth at a time.
struct Paginator::Flow {
    const Layout* layout;
    const RowSet* rows;
    int next = 0;
    bool started = false;
    bool finished = false;
    QList<int> groupStart;

    const Report* report = nullptr;  // the run's group keys, for the main report's rows

    Flow(const Layout* l, const RowSet* r, const Report* rep = nullptr)
        : layout(l), rows(r), groupStart(l->groups.size(), 0), report(rep)
    {
    }

    bool sameGroup(int a, int b, int level) const
    {
        const QString& field = layout->groups.at(level).field;
        const int c = rows->column(field);
        if (c < 0 || rows->value(a, c) != rows->value(b, c))
            return false;
        const QList<QVariant>* keys = report ? report->groupKeys(field) : nullptr;
        return !keys || keys->value(a) == keys->value(b);
    }
    // The last row of the group of `level` that starts at `row`.
    int groupEnd(int row, int level) const
    {
        int end = row;
        while (end + 1 < rows->size()) {
            bool same = true;
            for (int l = 0; l <= level && same; ++l)
                same = sameGroup(end + 1, row, l);
            if (!same)
                break;
            ++end;
        }
        return end;
    }

    // One step: the report header, or one row with the group bands around it, or the closing
    // footers. False when nothing is left.
    bool step(const std::function<void(const Band&, int row, int first, int last, bool breakAfter, bool keep, bool together)>& emit)
    {
        const int n = rows->size();
        const int levels = int(layout->groups.size());
        if (!started) {
            started = true;
            emit(layout->reportHeader, n > 0 ? 0 : -1, 0, n - 1, false, false, false);
            return true;
        }
        if (next < n) {
            const int i = next++;
            int changed = levels;
            if (i == 0)
                changed = 0;
            else
                for (int l = 0; l < levels; ++l)
                    if (!sameGroup(i, i - 1, l)) {
                        changed = l;
                        break;
                    }
            if (i > 0)
                for (int l = levels - 1; l >= changed; --l) {
                    const Group& g = layout->groups.at(l);
                    emit(g.footer, i - 1, groupStart[l], i - 1, g.newPageAfter, false, false);
                }
            for (int l = changed; l < levels; ++l) {
                groupStart[l] = i;
                emit(layout->groups.at(l).header, i, i, groupEnd(i, l), false, true, false);
            }
            emit(layout->detail, i, i, i, false, false, true);
            for (const Band& more : layout->moreDetail)
                emit(more, i, i, i, false, false, true);
            return true;
        }
        if (finished)
            return false;
        finished = true;
        if (n > 0)
            for (int l = levels - 1; l >= 0; --l) {
                const Group& g = layout->groups.at(l);
                emit(g.footer, n - 1, groupStart[l], n - 1, l > 0 && g.newPageAfter, false, false);
            }
        emit(layout->reportFooter, n > 0 ? n - 1 : -1, 0, n - 1, false, false, false);
        return true;
    }
};

Paginator::Paginator(std::shared_ptr<const Report> report)
    : m_report(std::move(report)), m_flow(std::make_unique<Flow>(&m_report->layout(), &m_report->rows(), m_report.get()))
{
}

Paginator::~Paginator() = default;

bool Paginator::refill()
{
    const Report& report = *m_report;
    // A band and, when it shows a subreport, the subreport's rows of its row after it.
    std::function<void(const Layout&, const RowSet&, const Band&, int, int, int, bool, bool, bool)> add;
    add = [&](const Layout& layout, const RowSet& rows, const Band& band, int row, int first, int last, bool brk, bool keep,
              bool together) {
        // A band of no height is absent, unless the page ends after it (an empty group footer).
        if ((band.height <= 0 && !brk) || (!band.name.isEmpty() && report.sectionHidden(band.name)))
            return;
        Block b{&band, &rows, row, first, last, band.height, 0, brk, keep, together ? m_together : 0};
        const Scope scope{&report, &rows, row, first, last, 0};
        for (const Item& item : band.items) {
            if (!item.style.grow || !isText(item.kind))
                continue;
            b.height = std::max(b.height, item.rect.top() + wrappedHeight(item, itemText(item, scope)) + 2);
        }
        m_queue.push_back(b);
        if (band.subreport < 0 || band.subreport >= layout.subreports.size())
            return;
        const Subreport& sub = layout.subreports.at(band.subreport);
        const RowSet* subRows = report.subreportRows(sub.name);
        if (!subRows)
            return;
        const RowSet* shown = subRows;
        if (!sub.subField.isEmpty()) {
            if (!m_links.contains(sub.name)) {
                auto& built = m_links[sub.name];
                const int c = subRows->column(sub.subField);
                // Rows of one key mostly come together: the key is worked out when it changes.
                QVariant previous;
                QList<int>* same = nullptr;
                for (int r = 0; r < subRows->size(); ++r) {
                    const QVariant value = subRows->value(r, c);
                    if (!same || !(value == previous)) {
                        same = &built[linkKey(value)];
                        previous = value;
                    }
                    same->append(r);
                }
            }
            const auto& index = m_links[sub.name];
            m_subsets.push_back(subRows->subset(index.value(linkKey(rows.value(row, sub.mainField)))));
            shown = &m_subsets.back();
        }
        Flow flow(sub.layout.get(), shown);
        do
            ++m_together;
        while (flow.step([&](const Band& b2, int r, int f, int l, bool brk2, bool keep2, bool together2) {
            add(*sub.layout, *shown, b2, r, f, l, brk2, keep2, together2);
        }));
    };
    ++m_together;
    return m_flow->step([&](const Band& band, int row, int first, int last, bool brk, bool keep, bool together) {
        add(report.layout(), report.rows(), band, row, first, last, brk, keep, together);
    });
}

bool Paginator::ensureQueued(std::size_t count)
{
    while (m_queue.size() < count)
        if (!refill())
            return false;
    return true;
}

void Paginator::buildPage()
{
    const Layout& layout = m_report->layout();
    const qreal room = layout.pageSize().height() - 2 * layout.margin - layout.pageHeader.height - layout.pageFooter.height;
    QList<Block> page;
    qreal y = 0;
    while (ensureQueued(1)) {
        Block b = m_queue.front();
        // The bands of one row go on one page when they fit there (the first band of a run).
        auto runHeight = [&](std::size_t at) {
            const Block& first = m_queue.at(at);
            if (first.together == 0)
                return first.height;
            qreal run = 0;
            for (std::size_t i = at; ensureQueued(i + 1) && m_queue.at(i).together == first.together; ++i)
                run += m_queue.at(i).height;
            return run <= room ? run : first.height;
        };
        const bool startsRun = b.together != 0 && (page.isEmpty() || page.last().together != b.together);
        qreal need = startsRun ? runHeight(0) : b.height;
        // A group header stays with what follows it.
        if (b.keepWithNext && ensureQueued(2))
            need += runHeight(1);
        if (!page.isEmpty() && y + need > room)
            break;
        b.y = y;
        y += b.height;
        page.append(b);
        m_queue.pop_front();
        if (b.breakAfter)
            break;
    }
    m_done = !ensureQueued(1);
    if (!page.isEmpty() || m_pages.isEmpty())
        m_pages.append(page);
}

bool Paginator::layoutMore(int count)
{
    while (count-- > 0 && !m_done)
        buildPage();
    return !m_done;
}

bool Paginator::hasPage(int index)
{
    while (index >= m_pages.size() && !m_done)
        buildPage();
    return index >= 0 && index < m_pages.size();
}

int Paginator::pageCount()
{
    while (!m_done)
        buildPage();
    return int(m_pages.size());
}

Scope Paginator::pageScope(int index) const
{
    const RowSet& rows = m_report->rows();
    int row = rows.isEmpty() ? -1 : 0;
    for (const Block& b : m_pages.at(index))
        if (b.rows == &rows && b.row >= 0) {
            row = b.row;
            break;
        }
    return Scope{m_report.get(), &rows, row, 0, rows.size() - 1, index + 1};
}

// Calls visit(item, scope, rect in page points) for every item of the page, top to bottom.
template <class Visit>
void Paginator::walkPage(int index, Visit visit)
{
    if (!hasPage(index))
        return;
    const Layout& layout = m_report->layout();
    const qreal left = layout.margin;
    const qreal top = layout.margin;
    const Scope pageWide = pageScope(index);
    auto band = [&](const Band& b, const Scope& scope, qreal y) {
        if (b.height <= 0 || (!b.name.isEmpty() && m_report->sectionHidden(b.name)))
            return;
        for (const Item& item : b.items)
            visit(item, scope, item.rect.translated(left, y));
    };
    band(layout.pageHeader, pageWide, top);
    const qreal body = top + layout.pageHeader.height;
    for (const Block& b : m_pages.at(index)) {
        const Scope scope{m_report.get(), b.rows, b.row, b.first, b.last, index + 1};
        band(*b.band, scope, body + b.y);
    }
    band(layout.pageFooter, pageWide, layout.pageSize().height() - layout.margin - layout.pageFooter.height);
}

void Paginator::paint(QPainter& p, int index)
{
    walkPage(index, [&](const Item& item, const Scope& scope, const QRectF& r) {
        switch (item.kind) {
        case Item::Kind::Line:
            p.setPen(QPen(Qt::black, 0.75));
            p.drawLine(r.topLeft(), r.bottomRight());
            return;
        case Item::Kind::Box:
            p.setPen(QPen(Qt::black, 0.75));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            return;
        case Item::Kind::Picture: {
            const QImage image = QImage::fromData(scope.value(item.source).toByteArray());
            if (image.isNull())
                return;
            const QSizeF size = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(r.topLeft(), size), image);
            return;
        }
        default: {
            p.setPen(Qt::black);
            p.setFont(fontFor(item.style));
            if (item.style.grow)
                p.drawText(QRectF(r.topLeft(), QSizeF(r.width(), 1e4)), itemText(item, scope), wrapOption(item));
            else
                p.drawText(r, textFlags(item), itemText(item, scope));
        }
        }
    });
}

QStringList Paginator::pageTexts(int index)
{
    QStringList texts;
    walkPage(index, [&](const Item& item, const Scope& scope, const QRectF&) {
        if (isText(item.kind))
            texts << itemText(item, scope);
    });
    return texts;
}

int render(std::shared_ptr<const Report> report, QPagedPaintDevice& device)
{
    const Layout& layout = report->layout();
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), layout.orientation, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    const QSizeF page = layout.pageSize();
    painter.scale(device.width() / page.width(), device.height() / page.height());
    Paginator pages(std::move(report));
    PrintedPages sheets(device);
    int count = 0;
    for (int i = 0; pages.hasPage(i); ++i) {
        ++count;
        if (sheets.start(i + 1))
            pages.paint(painter, i);
    }
    painter.end();
    return count;
}

bool writePdf(std::shared_ptr<const Report> report, const QString& path, QString* failure)
{
    // Whole or not at all: the PDF writer says nothing of a write the disk refused.
    StoredFiles::WholeFile file(path);
    int pages = 0;
    {
        QPdfWriter writer(file.copyPath());
        writer.setResolution(300);
        writer.setTitle(report->layout().name);
        writer.setCreator(QStringLiteral("Quillory"));
        pages = render(std::move(report), writer);
    }
    const QString failed = pages > 0 ? file.place(StoredFiles::isWholePdf) : QStringLiteral("the file could not be made");
    if (failure)
        *failure = failed;
    return failed.isEmpty();
}

} // namespace Reports
