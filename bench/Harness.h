#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class Database;

// Times operations: each runs several times; the harness prints, for each, the statements the
// database layer sent in one run and the median, fastest and slowest time.
namespace Bench {

struct Operation {
    QString name;
    // Untimed: puts the program where the operation starts (a window open, a cell changed).
    std::function<void()> prepare;
    // Timed: the operation itself.
    std::function<void()> run;
    // Untimed: undoes what the run left (closes the window it opened).
    std::function<void()> cleanup;
};

struct Statement {
    QString sql;
    QVariantList args;
};

// A line of /proc/self/status in kilobytes ("VmRSS", "VmHWM"); 0 where there is none.
qint64 statusKb(const QByteArray& field);
// Gives freed memory back and sets the peak to what the process holds now (Linux: 5 into
// clear_refs), so that the next peak read is that of what runs after it.
void resetPeak();

class Harness
{
public:
    // The connection whose statements are counted; it may change between runs (the start-up
    // opens a new one), so it is asked for each time.
    explicit Harness(std::function<Database*()> connection) : m_connection(std::move(connection)) {}

    void add(Operation op) { m_ops << std::move(op); }
    const QList<Operation>& operations() const { return m_ops; }

    struct Result {
        QString name;
        quint64 statements = 0;
        double median = 0;
        double fastest = 0;
        double slowest = 0;
        QList<Statement> sent;   // the statements of the first run
    };
    // Runs every operation `runs` times (after one untimed warm-up run) and prints a line each.
    QList<Result> runAll(int runs);
    // Runs only the operations whose names hold one of the texts (and the start and the login,
    // which the others need); all of them when the list is empty.
    void keepOnly(const QStringList& texts) { m_only = texts; }

    // Prints the plan the server chooses for each distinct reading statement of the results.
    static void printPlans(Database& db, const QList<Result>& results);

private:
    std::function<Database*()> m_connection;
    QList<Operation> m_ops;
    QStringList m_only;
};

} // namespace Bench
