/*
 * Runs the picture group: it lists a unit's stored pictures, shows one, and adds, renames or
 * removes it through BusPictures. The hidden fields carry the state between steps: an empty
 * txtImageID with a filled txtFileType means a picture loaded from a file and not stored, a filled
 * txtImageID means a stored one. Update and Remove both pass unitForChange first and refill the
 * list afterwards. The unit is asked for anew at each command, so the owner must call
 * FillImageList when it changes.
 */
#include "fleet/BusPicturePanel.h"
#include "widgets/WaitCursor.h"
#include "widgets/TextBox.h"
#include "widgets/Twips.h"
#include "fleet/BusPictures.h"
#include "shell/MainMod.h"
#include "shell/SharedProcedures.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each list entry carries its picture's ID and file type under these roles, so showing a picture
// needs no further query.
constexpr int IdRole = Qt::UserRole;
constexpr int TypeRole = Qt::UserRole + 1;

void tell(const Fleet::Refusal& refusal)
{
    MainMod::ui().message(refusal.title, refusal.text);
}

} // namespace

BusPicturePanel::BusPicturePanel(std::function<qint64()> unitId, std::function<bool()> mayChange, QWidget* parent)
    : QWidget(parent), m_unitId(std::move(unitId)), m_mayChange(std::move(mayChange))
{
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    imgPic = new QLabel(Frame2);
    imgPic->setObjectName(QStringLiteral("imgPic"));
    imgPic->setFixedSize(3735 / Twips, 3735 / Twips);
    imgPic->setAlignment(Qt::AlignCenter);
    imgPic->setFrameShape(QFrame::StyledPanel);
    auto* frameLayout = new QVBoxLayout(Frame2);
    frameLayout->addWidget(imgPic, 0, Qt::AlignCenter);

    txtImageName = new TextBox(TextBox::NoLimit, this);
    txtImageName->setObjectName(QStringLiteral("txtImageName"));
    btnLoadPic = new QPushButton(QStringLiteral("Load Picture"), this);
    btnLoadPic->setObjectName(QStringLiteral("btnLoadPic"));
    btnAddImage = new QPushButton(QStringLiteral("Update"), this);
    btnAddImage->setObjectName(QStringLiteral("btnAddImage"));
    btnRemove = new QPushButton(QStringLiteral("Remove"), this);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    lstImages = new QListWidget(this);
    lstImages->setObjectName(QStringLiteral("lstImages"));
    txtImageID = new QLineEdit(this);
    txtImageID->setObjectName(QStringLiteral("txtImageID"));
    txtImageID->hide();
    txtFileType = new QLineEdit(this);
    txtFileType->setObjectName(QStringLiteral("txtFileType"));
    txtFileType->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnLoadPic);
    buttons->addWidget(btnAddImage);
    buttons->addWidget(btnRemove);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Frame2);
    layout->addWidget(txtImageName);
    layout->addLayout(buttons);
    layout->addWidget(lstImages, 1);

    connect(btnLoadPic, &QPushButton::clicked, this, &BusPicturePanel::onLoadPicture);
    connect(btnAddImage, &QPushButton::clicked, this, &BusPicturePanel::onUpdate);
    connect(btnRemove, &QPushButton::clicked, this, &BusPicturePanel::onRemove);
    connect(lstImages, &QListWidget::currentRowChanged, this, &BusPicturePanel::onListRowChanged);
    // A click on the entry that is already current (after Load Picture emptied the fields)
    // shows its picture again.
    connect(lstImages, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // When the click moves to another entry, currentRowChanged has already filled txtImageID
        // by now, so the IDs match and the picture is not read twice.
        const int row = lstImages->row(item);
        if (row == lstImages->currentRow() && txtImageID->text() != item->data(IdRole).toString())
            onListRowChanged(row);
    });
}

void BusPicturePanel::clearFields()
{
    // An empty ID is what makes the next Update add a picture instead of renaming one.
    txtFileType->clear();
    txtImageName->clear();
    txtImageID->clear();
    showPicture(QImage());
}

void BusPicturePanel::clearAll()
{
    clearFields();
    // Clearing the list can move the current row; the flag keeps onListRowChanged from answering
    // while entries disappear.
    m_filling = true;
    lstImages->clear();
    m_filling = false;
}

void BusPicturePanel::showPicture(const QImage& image)
{
    // m_picture is what Update stores, so it must change together with the label. A null image
    // empties both.
    m_picture = image;
    imgPic->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

void BusPicturePanel::FillImageList()
{
    clearAll();
    const qint64 unit = m_unitId();
    if (unit == 0)
        return;
    m_filling = true;
    for (const BusPictures::Entry& entry : BusPictures::list(MainMod::db(), unit)) {
        auto* item = new QListWidgetItem(entry.name, lstImages);
        item->setData(IdRole, entry.id);
        item->setData(TypeRole, entry.fileType);
    }
    // With no entry current, the first click on any entry is a change of row and shows its
    // picture.
    lstImages->setCurrentRow(-1);
    m_filling = false;
}

void BusPicturePanel::onLoadPicture()
{
    // The fields are emptied before the dialog opens, so a cancelled choice or an unreadable file
    // leaves them empty, and no earlier picture can be updated by mistake. The list keeps its
    // current entry.
    clearFields();
    const QString path = MainMod::ui().openFile(BusPictures::dialogTitle(), BusPictures::dialogFilter());
    if (path.isEmpty())
        return;
    WaitCursor wait;
    const QImage image = BusPictures::loadScaled(path);
    if (image.isNull()) {
        tell(BusPictures::unreadableRefusal(path));
        return;
    }
    const BusPictures::FromPath proposed = BusPictures::fromPath(path);
    // txtImageID stays empty from clearFields, which marks this picture as new. The proposed name
    // can be edited before Update.
    showPicture(image);
    txtFileType->setText(proposed.fileType);
    txtImageName->setText(proposed.name);
}

qint64 BusPicturePanel::unitForChange(const Records::Refusal& noName)
{
    // The permission comes first and shows its own message, so nothing more is said here when it
    // is missing. 0 can serve as the failure answer because it is also the ID of an unsaved unit.
    if (!m_mayChange())
        return 0;
    const qint64 unit = m_unitId();
    if (unit == 0) {
        tell(BusPictures::noUnitRefusal());
        return 0;
    }
    if (txtFileType->text().isEmpty() || txtImageName->text().isEmpty()) {
        tell(noName);
        return 0;
    }
    return unit;
}

void BusPicturePanel::onUpdate()
{
    const qint64 unit = unitForChange(BusPictures::noNameForUpdateRefusal());
    if (unit == 0)
        return;
    WaitCursor wait;
    // Filled inside the save and read after it: a refused picture is an ordinary return from the
    // lambda, not an exception, so the outcome of guardedSave alone does not tell it apart from a
    // stored one.
    std::optional<Fleet::Refusal> refusal;
    // A save whose answer was lost and that is found stored is finished as any save is: the
    // picture list is read again, and the panel never adds the picture a second time.
    const bool done = MainMod::guardedSave(this, QString(), QString(), [&] {
        if (!txtImageID->text().isEmpty()) {
            // A stored picture keeps its file; only its name changes.
            BusPictures::rename(MainMod::db(), unit, txtImageID->text().toLongLong(), txtImageName->text());
            return;
        }
        refusal = BusPictures::addPicture(MainMod::db(), MainMod::run().ImageFolder, unit, txtImageName->text(),
                                          txtFileType->text(), m_picture).refusal;
    }, [this](qint64) { MainMod::guarded([this] { FillImageList(); }); });
    if (refusal) {
        tell(*refusal);  // nothing was stored; the fields stay as they are
        return;
    }
    // Refilling empties the fields too, so a second click on Update finds no name and adds
    // nothing. When the save failed they are kept for another try.
    if (done)
        MainMod::guarded([this] { FillImageList(); });
}

void BusPicturePanel::onRemove()
{
    const qint64 unit = unitForChange(BusPictures::noNameForRemoveRefusal());
    if (unit == 0)
        return;
    // A picture loaded from a file and not stored yet has no row to delete.
    const bool done = MainMod::guarded([&] {
        if (!txtImageID->text().isEmpty())
            BusPictures::remove(MainMod::db(), unit, txtImageID->text().toLongLong());
    });
    // For a picture not stored yet the lambda does nothing and succeeds, and the refill then
    // simply discards it from the fields.
    if (done)
        MainMod::guarded([this] { FillImageList(); });
}

void BusPicturePanel::onListRowChanged(int row)
{
    if (m_filling || row < 0)
        return;
    const QListWidgetItem* item = lstImages->item(row);
    const qint64 id = item->data(IdRole).toLongLong();
    const QString type = item->data(TypeRole).toString();
    const QString file = BusPictures::filePath(MainMod::run().ImageFolder, id, type);
    const QImage image = MainMod::FileExists(file) ? QImage(file) : QImage();
    // A picture whose file is gone (or unreadable) stays a stored picture: it shows the missing
    // picture, and it can be renamed or removed like any other.
    showPicture(image);
    if (image.isNull())
        imgPic->setPixmap(QPixmap::fromImage(BusPictures::missingPicture()));
    txtImageName->setText(item->text());
    txtImageID->setText(QString::number(id));
    txtFileType->setText(type);
}
