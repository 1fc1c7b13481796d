#include "tours/frmLoadTourByID.h"
#include "tours/frmRentalEntry.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {
constexpr int Twips = 15;

QWidget* frameOf(QWidget* w)
{
    QWidget* sub = w->parentWidget();
    return sub && sub->inherits("QMdiSubWindow") ? sub : w;
}
} // namespace

frmLoadTourByID::frmLoadTourByID(frmRentalEntry* tourWindow, QWidget* parent)
    : QWidget(parent), m_tourWindow(tourWindow)
{
    setWindowTitle(QStringLiteral("Enter Tour ID"));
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
    connect(btnCancel, &QPushButton::clicked, this, [this] { frameOf(this)->close(); });
}

frmLoadTourByID::~frmLoadTourByID()
{
    if (m_tourWindow)
        m_tourWindow->setEnabled(true);
}

frmLoadTourByID* frmLoadTourByID::open(frmRentalEntry* tourWindow)
{
    tourWindow->setEnabled(false);
    auto* dialog = new frmLoadTourByID(tourWindow);
    if (MDI* frame = MDI::existing()) {
        QMdiSubWindow* sub = frame->addChild(dialog, true);
        sub->show();
        frame->area()->setActiveSubWindow(sub);
    } else {
        dialog->show();
    }
    return dialog;
}

void frmLoadTourByID::Ok()
{
    // Only a whole positive number names a tour; blanks around it do not count.
    const QString text = txtID->text().trimmed();
    if (!text.isEmpty()) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
        if (!digits.match(text).hasMatch() || text.toLongLong() <= 0) {
            MainMod::ui().message(QStringLiteral("Invalid Tour ID"),
                                  QStringLiteral("Please enter the tour's number: a whole number above 0."));
            return;
        }
        if (m_tourWindow)
            m_tourWindow->FillForm(text.toLongLong());
    }
    frameOf(this)->close();
}
