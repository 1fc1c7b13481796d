/*
 * Fills bands with items and works out the paper size. Each Band builder turns its arguments into
 * one Item, appends it to the band's list and returns the same band, so a layout is written as one
 * chain of calls and its items stay in call order. Nothing is measured or drawn here, and field
 * names are stored as given, without a check against the contract.
 */
#include "reports/ReportLayout.h"

#include <QPageSize>

namespace Reports {

namespace {

// Leaves `compute` empty; Band::computed fills it in afterwards.
Item makeItem(Item::Kind kind, const QRectF& r, const QString& source, const QString& format, const Style& s)
{
    Item item;
    item.kind = kind;
    item.rect = r;
    item.source = source;
    item.format = format;
    item.style = s;
    return item;
}

} // namespace

Band& Band::label(const QRectF& r, const QString& text, Style s)
{
    items.append(makeItem(Item::Kind::Label, r, text, {}, s));
    return *this;
}

Band& Band::field(const QRectF& r, const QString& field, const QString& format, Style s)
{
    items.append(makeItem(Item::Kind::Field, r, field, format, s));
    return *this;
}

Band& Band::slot(const QRectF& r, const QString& slot, Style s)
{
    items.append(makeItem(Item::Kind::Slot, r, slot, {}, s));
    return *this;
}

Band& Band::computed(const QRectF& r, Compute compute, Style s)
{
    Item item = makeItem(Item::Kind::Computed, r, {}, {}, s);
    item.compute = std::move(compute);
    items.append(item);
    return *this;
}

Band& Band::sum(const QRectF& r, const QString& field, const QString& format, Style s)
{
    items.append(makeItem(Item::Kind::Sum, r, field, format, s));
    return *this;
}

Band& Band::count(const QRectF& r, const QString& field, Style s)
{
    items.append(makeItem(Item::Kind::Count, r, field, {}, s));
    return *this;
}

Band& Band::picture(const QRectF& r, const QString& field)
{
    items.append(makeItem(Item::Kind::Picture, r, field, {}, {}));
    return *this;
}

Band& Band::line(const QLineF& l)
{
    // The two points become opposite corners without normalizing, so the direction survives:
    // (0,10) to (50,0) gives width 50 and height -10. Normalizing the rectangle would flip that
    // slope.
    items.append(makeItem(Item::Kind::Line, QRectF(l.p1(), l.p2()), {}, {}, {}));
    return *this;
}

Band& Band::box(const QRectF& r)
{
    items.append(makeItem(Item::Kind::Box, r, {}, {}, {}));
    return *this;
}

Band& Band::pageNumber(const QRectF& r, Style s)
{
    items.append(makeItem(Item::Kind::PageNumber, r, {}, {}, s));
    return *this;
}

QSizeF Layout::pageSize() const
{
    const QSizeF letter = QPageSize(QPageSize::Letter).size(QPageSize::Point);
    // Letter is 612 x 792 points, so with the default margin of 36 width() gives 540 upright and
    // 720 in landscape.
    return orientation == QPageLayout::Landscape ? letter.transposed() : letter;
}

} // namespace Reports
