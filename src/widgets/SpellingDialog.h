#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The spelling dialog of the editor: the misspelt word, a replacement with the checker's
// suggestions, and Ignore, Ignore All, Change, Add and Cancel.
class SpellingDialog : public QDialog
{
    Q_OBJECT
public:
    enum Choice { Cancel, Ignore, IgnoreAll, Change, Add };

    explicit SpellingDialog(QWidget* parent = nullptr);
    void setWord(const QString& word, const QStringList& suggestions);
    Choice choice() const { return m_choice; }
    QString replacement() const;

    QLabel* lblWord;
    QLineEdit* txtChange;
    QListWidget* lstSuggestions;
    QPushButton* btnIgnore;
    QPushButton* btnIgnoreAll;
    QPushButton* btnChange;
    QPushButton* btnAdd;
    QPushButton* btnCancel;

private:
    void choose(Choice c);
    Choice m_choice = Cancel;
};
