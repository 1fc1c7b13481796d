#pragma once
#include "reports/ReportLayout.h"

#include <QHash>
#include <QPair>
#include <QSet>

namespace Reports {

// One run of a report: its layout, the rows bound to it and to its subreports, the texts the
// run wrote into it and the sections it hid. It keeps everything it shows, so the viewer can
// page through it long after the statements are gone.
class Report
{
public:
    Report(std::shared_ptr<const Layout> layout, RowSet rows);

    const Layout& layout() const { return *m_layout; }
    const RowSet& rows() const { return m_rows; }

    // The text of a named slot; the texts in the order the run set them.
    void setText(const QString& slot, const QString& text);
    QString text(const QString& slot) const { return m_texts.value(slot); }
    const QList<QPair<QString, QString>>& textsSet() const { return m_order; }

    // The rows of the layout's subreport of this name; ReportError when it has none so named
    // or the rows do not carry its contract.
    void bindSubreport(const QString& name, RowSet rows);
    const RowSet* subreportRows(const QString& name) const;

    // Values, one for each row, that tell groups on `field` apart beyond the field's own value
    // (two referral companies of one name, by their IDs): where they differ a new group begins.
    void setGroupKeys(const QString& field, QList<QVariant> keys) { m_groupKeys.insert(field, std::move(keys)); }
    const QList<QVariant>* groupKeys(const QString& field) const
    {
        const auto it = m_groupKeys.constFind(field);
        return it == m_groupKeys.constEnd() ? nullptr : &it.value();
    }

    void setSectionHidden(const QString& section, bool hidden);
    bool sectionHidden(const QString& section) const { return m_hidden.contains(section); }

    // The name a user would give the report's file: its title and its subject ("Invoice 1",
    // "Invoice 12-15" for several, "Statement Acme Touring", "Income Report 06-01-2024 -
    // 06-30-2024"), without the characters a file name cannot hold.
    QString fileTitle() const;

private:
    std::shared_ptr<const Layout> m_layout;
    RowSet m_rows;
    QHash<QString, QString> m_texts;
    QList<QPair<QString, QString>> m_order;
    QHash<QString, RowSet> m_subreports;
    QSet<QString> m_hidden;
    QHash<QString, QList<QVariant>> m_groupKeys;
};

// What an item sees when it is painted: the row of its band, the rows its totals cover, the
// page, and the run's texts.
struct Scope {
    const Report* report = nullptr;
    const RowSet* rows = nullptr;
    int row = -1;     // the band's row; -1 on a page band of an empty report
    int first = 0;    // the rows a total covers, first to last
    int last = -1;
    int page = 1;

    QVariant value(const QString& field) const;
    // The value as the report shows it (see displayText).
    QString display(const QString& field, const QString& format = {}) const;
    double sum(const QString& field) const;
    QString slot(const QString& name) const { return report ? report->text(name) : QString(); }
};

// A value as a report shows it: through the display format when one is given; otherwise dates
// as mm/dd/yyyy (with the time when there is one), numbers in plain decimal, flags as
// "True"/"False", nothing as the empty text.
QString displayText(const QVariant& value, const QString& format = {});

} // namespace Reports
