#pragma once
#include <QImage>
#include <QWidget>
#include <functional>

#include "core/RecordTypes.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The picture group of the unit window's "Bus Info" tab: the picture box, the name box, the
// commands "Load Picture", "Update" and "Remove", and the list of the unit's stored pictures.
// It belongs to the unit whose ID stands in the window's ID box.
class BusPicturePanel : public QWidget
{
    Q_OBJECT

public:
    // `unitId` reads the unit window's ID box (0 for a new, unsaved unit); `mayChange` tests
    // the right to change the unit's records, showing the refusal when it is missing.
    BusPicturePanel(std::function<qint64()> unitId, std::function<bool()> mayChange, QWidget* parent = nullptr);

    // Empties the group and lists the pictures of the unit in the ID box.
    void FillImageList();
    // Empties the picture fields, the picture box and the list.
    void clearAll();

    QGroupBox* Frame2;
    QLabel* imgPic;
    QLineEdit* txtImageName;
    QPushButton* btnLoadPic;
    QPushButton* btnAddImage;
    QPushButton* btnRemove;
    QListWidget* lstImages;   // each entry carries its picture's ID and file type
    QLineEdit* txtImageID;    // hidden
    QLineEdit* txtFileType;   // hidden

    // The picture shown (scaled when it was loaded from a file).
    const QImage& picture() const { return m_picture; }

private:
    void clearFields();
    void showPicture(const QImage& image);
    void onLoadPicture();
    void onUpdate();
    // Update and Remove first: the edit permission, a unit chosen, a picture with its name and
    // type in the fields (else `noName` is shown). The unit's ID, or 0 when one of them fails.
    qint64 unitForChange(const Records::Refusal& noName);
    void onRemove();
    void onListRowChanged(int row);

    std::function<qint64()> m_unitId;
    std::function<bool()> m_mayChange;
    QImage m_picture;
    bool m_filling = false;
};
