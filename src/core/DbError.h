#pragma once
#include <QString>
#include <stdexcept>

// The one error type for database failures. what() and text() carry the database's own text;
// the statement is kept for the developer, without its bound values (they may hold secrets).
class DbError : public std::runtime_error
{
public:
    DbError(const QString& text, const QString& statement = QString())
        : std::runtime_error(text.toStdString()), m_text(text), m_statement(statement)
    {
    }
    const QString& text() const { return m_text; }
    const QString& statement() const { return m_statement; }

    // A COMMIT whose answer was lost and whose outcome the database could not tell yet: the
    // command may have been stored. What it did outside the database (a file written, a record
    // given to another program) stays until Database::lookUpLostCommit() says it was not stored.
    static DbError outcomeUnknown(const QString& text, const QString& statement = QString())
    {
        DbError error(text, statement);
        error.m_outcomeUnknown = true;
        return error;
    }
    bool isOutcomeUnknown() const { return m_outcomeUnknown; }

private:
    QString m_text;
    QString m_statement;
    bool m_outcomeUnknown = false;
};
