/*
 * Keeps the plain text in m_plain and shows either it or its formatted form in the line edit,
 * depending on focus. Display changes made here go through showText, which stays silent; a change
 * that comes from typing or QLineEdit::setText reaches onTextChanged and becomes the new plain
 * text.
 */
#include "widgets/FormattedBox.h"
#include "core/Format.h"
#include "core/Numbers.h"

FormattedBox::FormattedBox(const QString& format, QWidget* parent) : TextBox(NoLimit, parent), m_format(format)
{
    connect(this, &QLineEdit::textChanged, this, &FormattedBox::onTextChanged);
}

void FormattedBox::setFormat(const QString& format)
{
    m_format = format;
    showText(hasFocus() ? m_plain : formatted(m_plain));
}

void FormattedBox::setPlainText(const QString& text)
{
    const bool changed = text != m_plain;
    m_plain = text;
    showText(hasFocus() ? m_plain : formatted(m_plain));
    if (changed)
        Q_EMIT plainTextChanged(m_plain);
}

void FormattedBox::setValue(double value)
{
    setPlainText(Numbers::write(value));
}

bool FormattedBox::isMask() const
{
    // A format of # places with neither 0 nor a point, such as "(###) ###-####", is a digit mask;
    // "#,##0.00" is a number format.
    return m_format.contains(QLatin1Char('#')) && !m_format.contains(QLatin1Char('0'))
           && !m_format.contains(QLatin1Char('.'));
}

std::optional<double> FormattedBox::readTyped(const QString& text, bool percentBox)
{
    QString t = text.trimmed();
    if (percentBox && t.contains(QLatin1Char('$')))
        return std::nullopt;
    // "15%" is 0.15, inside parentheses too: "(15.0%)".
    const bool closed = t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'));
    // For "(15.0%)", seven characters long, the sign is looked for at 5, before the parenthesis;
    // an empty text gives -1, which the next line rejects.
    const qsizetype sign = closed ? t.size() - 2 : t.size() - 1;
    const bool percent = sign >= 0 && t.at(sign) == QLatin1Char('%');
    if (percent)
        t.remove(sign, 1);
    const std::optional<double> value = Numbers::readAmount(t);
    if (!value || !percent)
        return value;
    return *value / 100.0;
}

bool FormattedBox::holdsNumber(const QString& text)
{
    return Numbers::showsNumber(text);
}

double FormattedBox::readShown(const QString& text)
{
    return Numbers::readShown(text);
}

QString FormattedBox::formatted(const QString& plain) const
{
    if (plain.trimmed().isEmpty())
        return QString();
    if (isMask()) {
        bool digits = false;
        for (const QChar c : plain)
            digits = digits || c.isDigit();
        return digits ? Format::mask(plain, m_format) : plain;
    }
    if (!holdsNumber(plain))
        return plain;
    return Format::number(readShown(plain), m_format);
}

void FormattedBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    showText(m_plain);
    // Drops a selection the base class made on Tab focus, even where showText returned early, and
    // puts the cursor last.
    end(false);
}

void FormattedBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    showText(formatted(m_plain));
}

void FormattedBox::showText(const QString& text)
{
    if (QLineEdit::text() == text)
        return;
    m_swapping = true;
    // Outside listeners to textChanged hear nothing either; the earlier blocked state is put back,
    // so a caller's own block survives.
    const bool blocked = blockSignals(true);
    setText(text);
    blockSignals(blocked);
    m_swapping = false;
}

void FormattedBox::onTextChanged(const QString& text)
{
    if (m_swapping)
        return;
    // Typed by the user, or put in through QLineEdit::setText: either way the plain text.
    if (text == m_plain)
        return;
    m_plain = text;
    // With Money, setText("1500") on a box without focus keeps "1500" in m_plain and shows
    // $1,500.00.
    if (!hasFocus())
        showText(formatted(m_plain));
    Q_EMIT plainTextChanged(m_plain);
}
