/*
 * Switches the box between the phone mask and free text, by whether the text given fits; an empty
 * input mask marks the free-text state.
 */
#include "widgets/MaskedPhoneBox.h"

#include <QRegularExpression>

MaskedPhoneBox::MaskedPhoneBox(QWidget* parent) : TextBox(FreeFormLimit, parent)
{
    setInputMask(Mask);
}

bool MaskedPhoneBox::fitsMask(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^\\([0-9_]{3}\\) [0-9_]{3}-[0-9_]{4}$"));
    return text.isEmpty() || shape.match(text).hasMatch();
}

QString MaskedPhoneBox::phoneText() const
{
    if (!masked())
        return text();
    bool digits = false;
    // Without its blanks an untouched mask still reads "() -", so only a digit shows that
    // something was typed.
    for (const QChar c : text())
        digits = digits || c.isDigit();
    return digits ? displayText() : QString();
}

void MaskedPhoneBox::setPhoneText(const QString& text)
{
    if (fitsMask(text)) {
        if (!masked())
            setInputMask(Mask);
        setText(text);
    } else {
        setInputMask(QString());
        setText(text);
    }
}

void MaskedPhoneBox::clearPhone()
{
    setPhoneText(QString());
}
