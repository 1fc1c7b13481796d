#pragma once
#include "core/ContactCard.h"
#include "fleet/Bus.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// A driver the company sends out with its units. Drivers are never deleted; one who no longer
// drives is marked inactive. The driver window writes the whole row at every save; empty boxes
// are stored as empty text, and only the photo columns are ever NULL.
//
// Username and Password are the driver's login to the company's web site, which reads them as
// they are stored: they are kept as typed and never written to a log or a message. The password
// is never read back: a loaded driver holds none, and a save without one keeps the stored one.
//
// The name, address, phones, notes and the inactive flag are the contact card's.
class Driver : public ContactCard
{
public:
    QString Email;
    double DefaultRate = 0;
    QString SSN;
    QString DriversLicenseNo;
    QString DriversLicenseExpiration;   // free text, as typed
    QString PassportNo;
    QString PassportExpiration;
    bool MedicalCard = false;
    QString MedicalExpiration;
    bool WrenchbayEnabled = false;
    QString Username;
    QString Password;
    QString Image;           // the photo's file name in the picture folder; empty: no photo
    QString DriverType;      // one of types(), or empty
    QString DriverTypeText;  // the description of an "Other" type, kept whatever the type
    QDateTime DateEntered;
    QString EnteredBy;

    // What a save does with the photo columns.
    struct Photo {
        enum class Action {
            Keep,    // neither column is written
            Clear,   // both become NULL; the old file stays in the picture folder
            Store,   // the picture becomes Driver<ID>.<extension> and its small copy the blob
        };
        Action action = Action::Keep;
        QImage picture;      // Store: the picture as shown (scaled to the frame)
        QString name;        // Store: the picture name, whose extension names the file
    };

    // The driver with this ID; nothing when there is no such row. One statement.
    static std::optional<Driver> load(Database& db, qint64 id);

    // Writes the driver in one transaction: a new row (ID 0), recording who entered it and
    // when, or the row of ID again, leaving who entered it as it was and writing no edit audit.
    // The name is stored without surrounding blanks. A stored photo's file replaces the earlier
    // one as every stored file is replaced (StoredFiles): written to a copy in `folder` first and
    // put in place after the row is written, the row recording the save's token; a failure leaves
    // the row and the folder as they were, and a save that stops outright is set right at the next
    // opening of the driver window. Sets ID and Image. Throws DbError, or FileFailure when the
    // photo's file cannot be written.
    Fleet::SaveResult save(Database& db, const QString& userName, const QDateTime& now, const Photo& photo,
                           const QString& folder);

    // The driver types of the type list, in its order, and the one with a description.
    static const QStringList& types();
    static QString otherType() { return QStringLiteral("Other"); }

    // The texts of the window.
    static QString caption() { return QStringLiteral("Driver Entry/Edit"); }

    // The refusal of a save that lacks a required field: the texts as typed, the name first
    // (Name, Phone1, Address1, City, State, Zip, SSN, DriversLicenseNo, Email). Blanks count as
    // text, except in the name.
    static std::optional<Fleet::Refusal> checkRequired(const QStringList& texts);
    // The type description longer than its column holds.
    static constexpr int TypeTextLength = 100;
    static Fleet::Refusal typeTextRefusal();
    // The rate as typed: empty is 0, a currency sign and thousands separators are allowed;
    // nothing when it is not an amount.
    static std::optional<double> readRate(const QString& text);
    static Fleet::Refusal rateRefusal();
    static Fleet::Refusal permissionRefusal();
    static Fleet::Refusal goneRefusal();
};

// The driver window's lists, each in one statement.
struct DriverLists {
    QList<Fleet::NamedId> drivers;   // every driver, inactive ones too, by name
    QStringList states;

    static DriverLists load(Database& db);
};
