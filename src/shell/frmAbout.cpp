/*
 * Builds a small fixed-size window with the program's title, version, description and emblem above
 * two buttons. The constructor makes the widgets, lays them out and joins the buttons to their
 * slots; after that the window only reacts. OK closes it, while System Info asks the desktop layer
 * to start its program and shows a message when that fails. Enter and Escape end in the same
 * button clicks, so mouse and keyboard share one path.
 */
#include "shell/frmAbout.h"
#include "platform/Desktop.h"
#include "shell/Artwork.h"
#include "shell/MainMod.h"

#include <QBoxLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

frmAbout::frmAbout(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Screen"));

    auto* Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // A child widget paints its own Window colour only when it fills its background, so without
    // this the palette set below would not show.
    Shape1->setAutoFillBackground(true);
    QPalette panel = Shape1->palette();
    panel.setColor(QPalette::Window, QColor(0xfa, 0xfa, 0xf7));
    Shape1->setPalette(panel);

    lblTitle = new QLabel(QStringLiteral("Quillory"), Shape1);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    // The size is scaled from the inherited font rather than fixed, so the title follows the
    // desktop's font: 10 points become 16.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblVersion = new QLabel(QStringLiteral("Version 17.0 7/11/2011"), Shape1);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    auto* lblDescription = new QLabel(QStringLiteral("The office system for tour bus leasing:\n"
                                                     "tours, the fleet, billing, owner pay,\n"
                                                     "maintenance and company documents."),
                                      Shape1);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    auto* lblMaker = new QLabel(QStringLiteral("Quillory office software"), Shape1);
    lblMaker->setObjectName(QStringLiteral("lblMaker"));
    QFont small = lblMaker->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    lblMaker->setFont(small);
    lblMaker->setForegroundRole(QPalette::PlaceholderText);

    Image1 = new QLabel(Shape1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(Artwork::emblem(72));
    Image1->setAlignment(Qt::AlignTop | Qt::AlignRight);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(lblTitle);
    texts->addWidget(lblVersion);
    texts->addSpacing(8);
    texts->addWidget(lblDescription);
    texts->addStretch(1);
    texts->addWidget(lblMaker);
    auto* panelLayout = new QHBoxLayout(Shape1);
    panelLayout->setContentsMargins(14, 12, 14, 12);
    panelLayout->addLayout(texts, 1);
    panelLayout->addWidget(Image1, 0, Qt::AlignTop);

    auto* Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    for (QPushButton* b : {cmdOK, cmdSysInfo})
        b->setMinimumWidth(96);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSysInfo);
    buttons->addWidget(cmdOK);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(Shape1, 1);
    layout->addWidget(Line1);
    layout->addLayout(buttons);
    setFixedSize(386, 245);

    connect(cmdOK, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
    // Tab goes from OK to System Info, the reverse of their places on screen, where OK stands
    // last.
    setTabOrder(cmdOK, cmdSysInfo);
    cmdOK->setFocus();
}

void frmAbout::StartSysInfo()
{
    // Only a false result is reported; after a successful start the About window stays open and
    // says nothing.
    if (!Desktop::startSystemInfo())
        MainMod::ui().message(QStringLiteral("Quillory"), UnavailableText);
}

// The window is a plain QWidget, which does not pass Enter to a default button as a QDialog does,
// so the keys are handled here.
void frmAbout::keyPressEvent(QKeyEvent* event)
{
    // OK is both the default and the cancel button.
    switch (event->key()) {
    case Qt::Key_Escape:
        cmdOK->click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter presses the button that has the focus, so after a Tab to System Info it starts
        // that program instead of closing the window.
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()))
            focused->click();
        else
            cmdOK->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
