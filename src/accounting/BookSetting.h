#pragma once
#include "accounting/AccountingBook.h"

// Which accounting book the link uses, from accounting.txt beside config.txt (config.txt itself
// keeps its fixed form). Lines of "name=value"; blank lines and lines starting with # are skipped:
//
//   book=gnucash
//   location=sqlite3:///srv/office/books/quillory.gnucash
//
// book: "gnucash" (the GnuCash book at location), "simulated" (a book in memory, for trying the
// link window: nothing sent is kept) or "none" (the default, also when the file is missing).
namespace Accounting {

struct BookSetting
{
    enum class Kind { None, GnuCash, Simulated };
    Kind kind = Kind::None;
    QString location;
};

// accounting.txt in the folder of config.txt.
QString bookSettingPath();
// The setting from the file's text / from the file, read in the encoding it was written in (a
// missing file is "none").
BookSetting parseBookSetting(const QString& text);
BookSetting readBookSetting(const QString& path = bookSettingPath());
// True for a location GnuCash opens: sqlite3://, xml://, file://, postgres:// or an absolute path.
bool isBookLocation(const QString& location);
// The book the setting names; raises ErrBookUnavailable for "none" or a location that is not one.
std::shared_ptr<AccountingBook> openBook(const BookSetting& setting);

// Start-up: the link's book is the one accounting.txt names, read when the book is first needed.
void ConnectBookSetting();

} // namespace Accounting
