/*
 * Builds the dialog in code and turns each way of leaving it into a Choice. setWord() comes before
 * exec(), choice() and replacement() after it. The buttons and a double click on a suggestion end
 * in choose(), which stores the choice and closes the dialog.
 */
#include "widgets/SpellingDialog.h"
#include "widgets/Controls.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

SpellingDialog::SpellingDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SpellingDialog"));
    setWindowTitle(QStringLiteral("Spelling"));
    lblWord = new QLabel(this);
    lblWord->setObjectName(QStringLiteral("lblWord"));
    txtChange = new QLineEdit(this);
    txtChange->setObjectName(QStringLiteral("txtChange"));
    lstSuggestions = new QListWidget(this);
    lstSuggestions->setObjectName(QStringLiteral("lstSuggestions"));
    // The choice is captured by value, as the connection outlives this call.
    auto makeButton = [this](const char* name, const QString& caption, Choice c) {
        auto* b = Controls::button(name, caption, this);
        connect(b, &QPushButton::clicked, this, [this, c] { choose(c); });
        return b;
    };
    btnIgnore = makeButton("btnIgnore", QStringLiteral("Ignore"), Ignore);
    btnIgnoreAll = makeButton("btnIgnoreAll", QStringLiteral("Ignore All"), IgnoreAll);
    btnChange = makeButton("btnChange", QStringLiteral("Change"), Change);
    btnAdd = makeButton("btnAdd", QStringLiteral("Add"), Add);
    btnCancel = makeButton("btnCancel", QStringLiteral("Cancel"), Cancel);
    // Enter in the text box thus takes the replacement shown.
    btnChange->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Not in dictionary:"), this), 0, 0);
    grid->addWidget(lblWord, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Change to:"), this), 1, 0);
    grid->addWidget(txtChange, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Suggestions:"), this), 2, 0, Qt::AlignTop);
    grid->addWidget(lstSuggestions, 2, 1);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {btnIgnore, btnIgnoreAll, btnChange, btnAdd, btnCancel})
        buttons->addWidget(b);
    buttons->addStretch(1);
    grid->addLayout(buttons, 0, 2, 3, 1);
    // Moving through the list overwrites the box, including anything typed there; text typed
    // afterwards stays until another row becomes current.
    connect(lstSuggestions, &QListWidget::currentTextChanged, txtChange, &QLineEdit::setText);
    connect(lstSuggestions, &QListWidget::itemDoubleClicked, this, [this] { choose(Change); });
}

void SpellingDialog::setWord(const QString& word, const QStringList& suggestions)
{
    lblWord->setText(word);
    lstSuggestions->clear();
    lstSuggestions->addItems(suggestions);
    // The first suggestion, or the word itself when there is none. Set after the list is refilled,
    // because a change of its current row writes into this box too.
    txtChange->setText(suggestions.value(0, word));
    if (!suggestions.isEmpty())
        lstSuggestions->setCurrentRow(0);
    // Escape and the window's close button bypass choose(), so the choice must already be Cancel,
    // not one left from an earlier word.
    m_choice = Cancel;
}

QString SpellingDialog::replacement() const
{
    return txtChange->text();
}

void SpellingDialog::choose(Choice c)
{
    m_choice = c;
    if (c == Cancel)
        reject();
    else
        accept();
}
