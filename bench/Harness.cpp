/*
 * Times the registered operations and counts the statements each one sends through the connection,
 * then prints a line per operation. The run loop in runAll also keeps the statement texts and
 * arguments of the first counted run in its results. printPlans later takes these results and asks
 * the database how it would carry out the reading statements among them. The memory functions read
 * and reset the process's own figures under /proc and share no state with the timing.
 */
#include "Harness.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QSqlDriver>
#include <QSqlField>

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <malloc.h>

namespace Bench {

namespace {

// Sorts its own copy, so the caller's list keeps its order. An even count averages the two middle
// values: 1, 2, 3 and 10 give 2.5.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    if (n == 0)
        return 0;
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2.0;
}

} // namespace

qint64 statusKb(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The colon keeps a field from matching a longer name that begins the same. "VmRSS:   1234 kB"
    // is cut after the colon, trimmed and split, which leaves 1234.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

void resetPeak()
{
    // Trimming comes first: the new peak starts at the resident size, so freed pages still held
    // would count in it.
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

QList<Harness::Result> Harness::runAll(int runs)
{
    QList<Result> results;
    std::printf("%-44s %10s %10s %10s %10s\n", "operation", "statements", "median ms", "fastest", "slowest");
    for (const Operation& op : m_ops) {
        const bool always = op.name.startsWith(QLatin1String("start")) || op.name.startsWith(QLatin1String("login"));
        if (!m_only.isEmpty() && !always
            && std::none_of(m_only.cbegin(), m_only.cend(), [&](const QString& t) { return op.name.contains(t); }))
            continue;
        Result result;
        result.name = op.name;
        QList<double> times;
        for (int i = -1; i < runs; ++i) {   // run -1 warms the caches and is not counted
            if (op.prepare)
                op.prepare();
            Database* before = m_connection();
            const quint64 start = before ? before->statementCount() : 0;
            QList<Statement> sent;
            // Only run 0 records the statements. The observer writes into `sent`, which ends with
            // this pass of the loop, so it must not be left in place beyond it.
            if (before && i == 0)
                before->setObserver([&sent](const QString& sql, const QVariantList& args) { sent << Statement{sql, args}; });
            QElapsedTimer timer;
            timer.start();
            op.run();
            // Read before any bookkeeping or cleanup, so neither is in the figure; 2,500,000 ns
            // become 2.5 ms.
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            Database* after = m_connection();
            if (after) {
                after->setObserver({});
                // A run that opened a new connection counts all of that connection's statements.
                const quint64 count = after == before ? after->statementCount() - start : after->statementCount();
                if (i == 0)
                    result.statements = count;
            }
            if (i == 0)
                result.sent = sent;
            if (i >= 0)
                times << ms;
            if (op.cleanup)
                op.cleanup();
        }
        result.median = median(times);
        // Dereferencing the smallest and largest element needs at least one counted time, so
        // `runs` must be 1 or more.
        result.fastest = *std::min_element(times.begin(), times.end());
        result.slowest = *std::max_element(times.begin(), times.end());
        std::printf("%-44s %10llu %10.2f %10.2f %10.2f\n", qPrintable(result.name),
                    static_cast<unsigned long long>(result.statements), result.median, result.fastest, result.slowest);
        std::fflush(stdout);
        results << result;
    }
    return results;
}

void Harness::printPlans(Database& db, const QList<Result>& results)
{
    const QString explain = db.isPostgres() ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ");
    for (const Result& result : results) {
        QSet<QString> seen;
        bool header = false;
        for (const Statement& st : result.sent) {
            // Repeats are found by text alone, so a statement sent with several sets of arguments
            // is explained with the first set.
            if (!st.sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) || seen.contains(st.sql))
                continue;
            seen.insert(st.sql);
            if (!header) {
                std::printf("\n== Plans: %s\n", qPrintable(result.name));
                header = true;
            }
            std::printf("\n%s\n", qPrintable(st.sql));
            try {
                // PostgreSQL cannot prepare an EXPLAIN: the benchmark's own values go in as
                // literals, written by the driver.
                QString sql = st.sql;
                QVariantList args = st.args;
                if (db.isPostgres()) {
                    qsizetype at = 0;
                    for (const QVariant& value : st.args) {
                        // The search resumes behind the literal just written, so a question mark
                        // inside a value is not taken for the next placeholder.
                        at = sql.indexOf(QLatin1Char('?'), at);
                        if (at < 0)
                            break;
                        QSqlField field(QString(), DbValue::toDb(value).metaType());
                        field.setValue(DbValue::toDb(value));
                        const QString literal = db.handle().driver()->formatValue(field);
                        sql.replace(at, 1, literal);
                        at += literal.size();
                    }
                    args.clear();
                }
                QSqlQuery query = db.exec(explain + sql, args);
                while (query.next()) {
                    const QSqlRecord r = query.record();
                    QStringList parts;
                    for (int c = 0; c < r.count(); ++c)
                        parts << r.value(c).toString();
                    // SQLite puts the readable step in the last column of its plan rows, after the
                    // numeric ones.
                    std::printf("    %s\n", qPrintable(db.isPostgres() ? parts.join(QLatin1Char(' ')) : parts.last()));
                }
            } catch (const DbError& error) {
                std::printf("    (no plan: %s)\n", qPrintable(error.text()));
            }
        }
    }
    std::fflush(stdout);
}

} // namespace Bench
