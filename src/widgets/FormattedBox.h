#pragma once
#include "widgets/TextBox.h"

#include <optional>

// A text box for money, percentages and phone numbers that shows its display format only while
// it does not have the focus. While the user types, the box shows the plain text; when the focus
// leaves, it shows the formatted value. No input mask: the text is what the user typed (or what
// the window put in), and an untouched box is empty.
//
//   txtLease = new FormattedBox(FormattedBox::Money, this);      // "$#,##0.00;($#,##0.00)"
//   txtCommPercent = new FormattedBox(FormattedBox::PercentOne, this); // "#,##0.0%"
//   txtPhone3 = new FormattedBox(FormattedBox::Phone, this);      // "(###) ###-####"
//   txtLease->setPlainText(Numbers::write(1500));    // shows $1,500.00 until it gets the focus
//   double lease = txtLease->value();                // 1500
//   QString phone = txtPhone3->plainText();           // the digits as typed
//
// value() reads the box as it shows, so a money box gives 1500 for "$1,500.00", "1,500" and
// "1500", and -5 for "(5.00)" or "-5"; a percentage box gives 0.15 for "0.15" and for "15%".
// A text that holds no number gives 0 and is shown as it is ("12.5 per day" shows $12.50).
// A number about to be stored is read with amount() (Numbers::readAmount), never with value():
// it gives nothing for a text that is not an amount in full or one the columns cannot hold
// ("12abc", "0.2abc", "NaN", "inf", "0x1", digits of another script, "1e20"), and in a
// percentage box for an amount of money ("$0.5"): the window refuses it naming the box.
//
// Read the box with plainText() or value(), never with text(), which is the formatted text while
// the box has no focus. Listen to plainTextChanged (typing and setPlainText); the display swaps
// on focus changes fire no signal.
class FormattedBox : public TextBox
{
    Q_OBJECT

public:
    static inline const QString Money = QStringLiteral("$#,##0.00;($#,##0.00)");
    static inline const QString Amount = QStringLiteral("#,##0.00;(#,##0.00)");
    static inline const QString Percent = QStringLiteral("0.00%");
    static inline const QString PercentOne = QStringLiteral("#,##0.0%");
    static inline const QString Phone = QStringLiteral("(###) ###-####");

    explicit FormattedBox(const QString& format = Money, QWidget* parent = nullptr);

    QString format() const { return m_format; }
    void setFormat(const QString& format);

    // The text as typed or as put in, without the display format.
    QString plainText() const { return m_plain; }
    void setPlainText(const QString& text);
    void clear() { setPlainText(QString()); }

    // The number the box shows (see above); 0 for an empty box.
    double value() const { return readShown(m_plain); }
    // The number to store: 0 for an empty box, nothing when the text is no storable amount.
    std::optional<double> amount() const { return readTyped(m_plain, isPercent()); }
    // Puts a number in as its plain text (1500 becomes "1500").
    void setValue(double value);

    // What the box shows for a plain text, and the number a shown or typed text stands for.
    QString formatted(const QString& plain) const;
    static double readShown(const QString& text);
    // A typed amount (Numbers::readAmount), a trailing "%" meaning hundredths; for a percentage
    // (`percent`), nothing when the text holds a currency sign.
    static std::optional<double> readTyped(const QString& text, bool percent = false);
    // True when the text (after a currency sign, blanks, parentheses and thousands separators)
    // begins with a number: what the box shows formatted.
    static bool holdsNumber(const QString& text);

Q_SIGNALS:
    void plainTextChanged(const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void onTextChanged(const QString& text);
    void showText(const QString& text);
    bool isMask() const;
    bool isPercent() const { return m_format.contains(QLatin1Char('%')); }

    QString m_format;
    QString m_plain;
    bool m_swapping = false;
};
