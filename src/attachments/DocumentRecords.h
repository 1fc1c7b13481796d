#pragma once
#include <QList>
#include <QString>

// Attached documents: the Documents rows, their DocumentMap links to records and their files in
// the attached-document folder. A document belongs to one category and may be linked to several
// records; a record holds a document at most once.
namespace DocumentRecords {

// The kinds of record a document is linked to (DocumentMap.MapType).
inline const QString BusMap = QStringLiteral("Bus");
inline const QString DriverMap = QStringLiteral("Driver");
inline const QString EmployeeMap = QStringLiteral("Employee");
inline const QString TicketMap = QStringLiteral("WB Ticket");
inline const QString ActionMap = QStringLiteral("WB Action");

// One link of a record to a document, as the outline lists it.
struct Listed {
    qint64 documentId = 0;
    QString documentName;
    QString categoryName;
    qint64 categoryId = 0;
    QString fileType;
    qint64 linkId = 0;
};

// The documents linked to one record, by category name, document name and file type.
QList<Listed> list(const QString& mapType, qint64 recordId);
// The same listing for the records that a condition picks, "DocumentMap.MapID IN (<subquery>)",
// with the subquery's bound values (hosts that list documents of related records).
QList<Listed> listIn(const QString& mapType, const QString& recordSubquery, const QVariantList& args);

// What the attachment panel saves.
struct Save {
    qint64 documentId = 0;  // 0: a new document
    QString name;
    qint64 categoryId = 0;
    QString fileType;
    QString chosenFile;     // a file to store; empty keeps the stored file as it is
    QString mapType;
    qint64 recordId = 0;
};

// Writes the document's row and the record's link (added only when missing) in one transaction.
// A chosen file replaces the stored one as every stored file is replaced (StoredFiles): copied
// into the folder first, put in place after the rows are written, before they are committed, the
// row recording the save's token; a failure leaves the rows and the folder as they were, and a
// save that stops outright is set right at the next opening (DocumentFiles::settle). Returns the
// document's ID. Throws DbError (another machine's save holding the folder beyond the wait
// included) or FileFailure.
qint64 save(const Save& document);

struct Removal {
    bool usedElsewhere = false;  // another record links the document: nothing was deleted
    QString fileLeft;            // the stored file that could not be deleted after the rows went
};

// Removes a document from the record that holds its only link: its links and row in one
// transaction, then its stored file. Refused while another record links it. Throws DbError.
Removal remove(qint64 documentId, const QString& mapType, qint64 recordId);

} // namespace DocumentRecords
