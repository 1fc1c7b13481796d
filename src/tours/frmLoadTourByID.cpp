/*
 * Asks for a tour number and hands it to FillForm of the tour window, which is locked as soon as
 * the dialog is built. Ok closes the dialog after loading or when the box is empty, while a
 * refused number leaves it open for another try.
 */
#include "tours/frmLoadTourByID.h"
#include "tours/frmRentalEntry.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "widgets/OwnerLock.h"
#include "widgets/Twips.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

frmLoadTourByID::frmLoadTourByID(frmRentalEntry* tourWindow, QWidget* parent)
    : QWidget(parent), m_tourWindow(tourWindow), m_ownerLock(new OwnerLock(this))
{
    setWindowTitle(QStringLiteral("Enter Tour ID"));
    // Closing destroys the dialog instead of hiding it, so a pointer returned by open() must not
    // be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* label = new QLabel(QStringLiteral("Tour ID:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtID = new QLineEdit(this);
    txtID->setObjectName(QStringLiteral("txtID"));
    btnOK = new QPushButton(QStringLiteral("Ok"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* b : {btnOK, btnCancel})
        b->setAutoDefault(false);
    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(txtID, 0, 1);
    layout->addWidget(btnOK, 1, 0);
    layout->addWidget(btnCancel, 1, 1);
    resize(3030 / Twips, 1110 / Twips);
    connect(btnOK, &QPushButton::clicked, this, &frmLoadTourByID::Ok);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    m_ownerLock->lock(tourWindow);
}

frmLoadTourByID::~frmLoadTourByID() = default;

frmLoadTourByID* frmLoadTourByID::open(frmRentalEntry* tourWindow)
{
    auto* dialog = new frmLoadTourByID(tourWindow);
    MDI& frame = MDI::instance();
    frame.addChild(dialog, true)->show();
    MDI::bringForward(dialog);
    return dialog;
}

void frmLoadTourByID::Ok()
{
    // Only a whole positive number names a tour; blanks around it do not count.
    const QString text = txtID->text().trimmed();
    if (!text.isEmpty()) {
        // Eighteen digits fit in a qint64, so the conversion cannot overflow. "000" passes this
        // pattern but converts to 0 and is refused by the second test.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
        if (!digits.match(text).hasMatch() || text.toLongLong() <= 0) {
            MainMod::ui().message(QStringLiteral("Invalid Tour ID"),
                                  QStringLiteral("Please enter the tour's number: a whole number above 0."));
            return;
        }
        // The QPointer turns null if the tour window is destroyed first; the dialog then just
        // closes.
        if (m_tourWindow)
            m_tourWindow->FillForm(text.toLongLong());
    }
    close();
}
