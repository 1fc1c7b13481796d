#include "fleet/Driver.h"
#include "fleet/DriverPhoto.h"
#include "attachments/DocumentFiles.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QSqlRecord>

using DbValue::textValue;

std::optional<Driver> Driver::load(Database& db, qint64 id)
{
    // Every column but the blob, which the window never shows, and the web password, which
    // never leaves the database.
    const auto row = db.row(QStringLiteral(
        "SELECT ID, Name, Address1, Address2, City, State, Zip, Phone1, Phone2, Phone3, Email, Notes, DefaultRate, "
        "Inactive, DateEntered, EnteredBy, SSN, DriversLicenseNo, DriversLicenseExpiration, PassportNo, "
        "PassportExpiration, Image, WrenchbayEnabled, Username, DriverType, DriverTypeText, MedicalCard, "
        "MedicalExpiration FROM Driver WHERE ID = ?"), {id});
    if (!row)
        return std::nullopt;
    const QSqlRecord& r = *row;
    auto text = [&r](const char* column) { return DbValue::toText(r.value(QLatin1String(column))); };
    auto flag = [&r](const char* column) { return DbValue::toFlag(r.value(QLatin1String(column))); };
    Driver d;
    d.readCard(r);
    d.Email = text("Email");
    d.DefaultRate = DbValue::toMoney(r.value(QStringLiteral("DefaultRate")));
    d.SSN = text("SSN");
    d.DriversLicenseNo = text("DriversLicenseNo");
    d.DriversLicenseExpiration = text("DriversLicenseExpiration");
    d.PassportNo = text("PassportNo");
    d.PassportExpiration = text("PassportExpiration");
    d.MedicalCard = flag("MedicalCard");
    d.MedicalExpiration = text("MedicalExpiration");
    d.WrenchbayEnabled = flag("WrenchbayEnabled");
    d.Username = text("Username");
    d.Image = text("Image");
    d.DriverType = text("DriverType");
    d.DriverTypeText = text("DriverTypeText");
    d.DateEntered = DbValue::toDateTime(r.value(QStringLiteral("DateEntered")));
    d.EnteredBy = text("EnteredBy");
    return d;
}

Fleet::SaveResult Driver::save(Database& db, const QString& userName, const QDateTime& now, const Photo& photo,
                               const QString& folder)
{
    // The driver's own columns; the contact card writes its own before them.
    QStringList columns{
        QStringLiteral("Email"),      QStringLiteral("DefaultRate"),
        QStringLiteral("SSN"),        QStringLiteral("DriversLicenseNo"), QStringLiteral("DriversLicenseExpiration"),
        QStringLiteral("PassportNo"), QStringLiteral("PassportExpiration"), QStringLiteral("MedicalCard"),
        QStringLiteral("MedicalExpiration"), QStringLiteral("WrenchbayEnabled"),
        QStringLiteral("Username"),   QStringLiteral("DriverType"),
        QStringLiteral("DriverTypeText")};
    QVariantList values{
        textValue(Email),    DefaultRate,
        textValue(SSN),      textValue(DriversLicenseNo), textValue(DriversLicenseExpiration),
        textValue(PassportNo), textValue(PassportExpiration), MedicalCard ? 1 : 0,
        textValue(MedicalExpiration), WrenchbayEnabled ? 1 : 0,
        textValue(Username), textValue(DriverType),
        textValue(DriverTypeText)};
    // A typed password replaces the stored one; none keeps it (a new driver gets an empty one).
    if (ID == 0 || !Password.isEmpty()) {
        columns << QStringLiteral("Password");
        values << textValue(Password);
    }
    const QStringList photoColumns{QStringLiteral("Image"), QStringLiteral("ImageBlob")};

    // A new photo is written first, to a copy of its own in the picture folder, outside the
    // transaction; it goes again whatever fails before it is put in place.
    const StoredFiles::Room room = DriverPhoto::room(folder);
    const QString token = StoredFiles::newToken();
    std::optional<StoredFiles::Incoming> copy;
    DriverPhoto::StoredAs storedAs;
    QByteArray blob;
    if (photo.action == Photo::Action::Store) {
        if (folder.isEmpty())
            throw DocumentError(QStringLiteral("The picture folder is not set in config.txt. Nothing was saved."));
        if (photo.picture.isNull())
            throw DocumentError(QStringLiteral("There is no picture to store. Nothing was saved."));
        storedAs = DriverPhoto::storedAs(photo.name);
        QBuffer bytes;
        bytes.open(QIODevice::WriteOnly);
        QImageWriter writer(&bytes, storedAs.format);
        if (!writer.write(photo.picture))
            throw DocumentError(QStringLiteral("The picture could not be written into the picture folder %1: %2. "
                                               "Nothing was saved.")
                                    .arg(QDir::toNativeSeparators(folder), writer.errorString()));
        try {
            copy.emplace(room, token);
            const QString error = StoredFiles::writeAll(copy->file(), bytes.data());
            if (!error.isEmpty())
                throw DocumentError(QStringLiteral("The picture could not be written into the picture folder %1: %2. "
                                                   "Nothing was saved.")
                                        .arg(QDir::toNativeSeparators(folder), error));
            copy->close();
        } catch (const DocumentError&) {
            throw;
        } catch (const FileFailure& failure) {
            throw DocumentError(failure.text() + QStringLiteral(" Nothing was saved."));
        }
        blob = DriverPhoto::blobBytes(photo.picture);
        StoredFiles::reachedStep(StoredFiles::SaveStep::Copied);
    }

    // A new row's photo columns stay NULL until its ID is known. A stored photo's row records the
    // save's token, which names the file it sets aside.
    const QStringList storedColumns = photoColumns + QStringList{QStringLiteral("SaveToken")};
    if (ID != 0 && photo.action == Photo::Action::Store) {
        columns += storedColumns;
        values += QVariantList{DriverPhoto::fileName(ID, storedAs.extension), blob, token};
    } else if (ID != 0 && photo.action == Photo::Action::Clear) {
        columns += photoColumns;
        values += QVariantList{DbValue::null(), DbValue::null()};
    }
    // A photo's save holds the picture folder's lock, as every replacing of a stored file does:
    // what a stopped save left is set right first, and the file it replaces comes back under the
    // lock when the save fails.
    std::optional<StoredFiles::LockedTransaction> locked;
    std::optional<Transaction> plain;
    if (copy) {
        locked.emplace(db, room);
        StoredFiles::settleLocked(db, room);
    } else {
        plain.emplace(db);
    }
    std::optional<StoredFiles::Replacement> files;
    if (locked)
        files.emplace(*locked, room, token);
    const Fleet::SaveResult result =
        writeCard(db, QStringLiteral("Driver"), columns, values,
                  {QStringLiteral("DateEntered"), QStringLiteral("EnteredBy")}, {now, textValue(userName)});
    if (result == Fleet::SaveResult::Gone)
        return result;
    if (result == Fleet::SaveResult::Added) {
        DateEntered = now;
        EnteredBy = userName;
    }
    if (result == Fleet::SaveResult::Added && photo.action == Photo::Action::Store)
        db.updateById(QStringLiteral("Driver"), ID, storedColumns,
                      {DriverPhoto::fileName(ID, storedAs.extension), blob, token});

    if (photo.action == Photo::Action::Store) {
        // A photo stored under an earlier extension stays in the folder.
        const QString image = DriverPhoto::fileName(ID, storedAs.extension);
        files->place(*copy, QDir(folder).filePath(image));
        files->commit();
        Image = image;
    } else {
        plain->commit();
        if (photo.action == Photo::Action::Clear)
            Image.clear();
    }
    return result;
}

const QStringList& Driver::types()
{
    static const QStringList list{QStringLiteral("Dedicated"), QStringLiteral("Full Time"), QStringLiteral("Other"),
                                  QStringLiteral("Part Time")};
    return list;
}

std::optional<Fleet::Refusal> Driver::checkRequired(const QStringList& texts)
{
    // A name of blanks alone counts as no name: the driver could never be found in the lists.
    for (qsizetype i = 0; i < texts.size(); ++i)
        if (texts.at(i).isEmpty() || (i == 0 && texts.at(i).trimmed().isEmpty()))
            return Fleet::Refusal{QStringLiteral("Required Fields"),
                                  QStringLiteral("Driver Name, Phone, Address, City, State, Zip, SSN, Drivers License, "
                                                 "and Email are required before saving.")};
    return std::nullopt;
}

Fleet::Refusal Driver::typeTextRefusal()
{
    return {QStringLiteral("Invalid Entry"),
            QStringLiteral("The type description can hold at most %1 characters.").arg(TypeTextLength)};
}

std::optional<double> Driver::readRate(const QString& text)
{
    // The same reading as the unit window's minimum rates.
    return Bus::readMinimumRate(text);
}

Fleet::Refusal Driver::rateRefusal()
{
    return {QStringLiteral("Invalid Entry"), QStringLiteral("Default Rate must be an amount.")};
}

Fleet::Refusal Driver::permissionRefusal()
{
    return Fleet::permissionRefusal(QStringLiteral("save"));
}

Fleet::Refusal Driver::goneRefusal()
{
    return Records::goneRefusal(QStringLiteral("driver"));
}

DriverLists DriverLists::load(Database& db)
{
    DriverLists lists;
    lists.drivers = Fleet::namedIds(db, QStringLiteral("SELECT ID, Name FROM Driver ORDER BY Name NULLS FIRST, ID"));
    lists.states = Fleet::texts(db, QStringLiteral("SELECT State FROM State ORDER BY State"));
    return lists;
}
