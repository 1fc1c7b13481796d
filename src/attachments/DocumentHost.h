#pragma once
#include "attachments/DocumentRecords.h"

#include <QList>
#include <QString>

// How a window that carries the attachment panel on its "Documents" tab binds it.
struct DocumentPanelSettings {
    QString mapType;               // DocumentMap.MapType of the host's records ("Bus", "WB Ticket", ...)
    QString rootCaption;           // the outline's root row ("Driver Documents", "Documents", ...)
    bool rootBold = false;
    QString recordWord;            // names the record in Update's message ("Bus", "Ticket")
    bool removeNeedsPermission = true;   // Remove tests "Document Removal"
    bool acceptsDrops = true;            // a file dropped on the viewer is taken
    bool categoryTypeAhead = true;       // the category list searches as the user types
    bool waitCursorOnUpdate = false;     // Update shows the wait pointer while it runs
};

// One section of the outline: a root row and the documents listed under it by category.
struct DocumentSection {
    QString caption;
    bool bold = false;
    QList<DocumentRecords::Listed> documents;
};

// What the host window tells the panel.
class DocumentHost
{
public:
    virtual ~DocumentHost() = default;

    // The ID of the record the window shows; 0 while it shows none.
    virtual qint64 documentRecordId() const = 0;

    // The outline of a record. By default one section: the root caption over the documents
    // linked to the record under the host's map type. The unit window adds sections of its own.
    virtual QList<DocumentSection> documentSections(const DocumentPanelSettings& settings, qint64 recordId) const
    {
        return {DocumentSection{settings.rootCaption, settings.rootBold,
                                DocumentRecords::list(settings.mapType, recordId)}};
    }

    // Whether the user may attach documents to the record and remove them; a host that says no
    // shows its own refusal. Update and Remove ask first. Yes by default.
    virtual bool mayChangeDocuments() { return true; }
};
