#pragma once
#include "widgets/TextBox.h"

// A phone, cell or fax box typed through the mask "(###) ###-####" with "_" for the places not
// typed yet. Read and write it with phoneText()/setPhoneText(), never text().
//
// What is stored: empty text when no digit was typed, "(615) 555-0101" for a full number, and
// the box as it shows ("(615) 55_-____") for a number typed in part.
// A stored text that does not fit the mask (an old "615-555-0101 x2") is shown and kept as it
// stands, without the mask, until the box is cleared; squeezing it into the mask would lose
// characters at the next save.
class MaskedPhoneBox : public TextBox
{
    Q_OBJECT

public:
    static inline const QString Mask = QStringLiteral("(999) 999-9999;_");
    // The most a free-form number (one that does not fit the mask) may be typed to.
    static constexpr int FreeFormLimit = 50;

    explicit MaskedPhoneBox(QWidget* parent = nullptr);

    QString phoneText() const;
    void setPhoneText(const QString& text);
    // Empties the box and puts the mask back.
    void clearPhone();

    // Whether a stored text can be shown through the mask without losing a character.
    static bool fitsMask(const QString& text);
    bool masked() const { return !inputMask().isEmpty(); }
};
