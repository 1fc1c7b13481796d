/*
 * Answers dialogs from scripted lists and records each message, so code written against Ui runs
 * without a user; databaseError passes through the same virtual message.
 */
#include "core/Services.h"
#include "core/DbError.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

void Ui::databaseError(const DbError& error)
{
    message(QStringLiteral("Database Error"), error.text(), Icon::Critical);
}

Ui::Answer RecordingUi::message(const QString& title, const QString& text, Icon icon, Buttons buttons)
{
    shown.append({title, text, icon, buttons});
    if (waitsInALoop) {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&loop, this] {
            if (whileShown)
                std::exchange(whileShown, {})();
            // What that posted, deferred deletes of this loop included, before the box goes.
            QCoreApplication::sendPostedEvents();
            // The plain call above leaves out deferred deletes posted at this loop's level, so
            // they are requested by type.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            loop.quit();
        });
        // The zero timer fires only inside exec, so quit finds the loop running.
        loop.exec();
    }
    // Taken after the loop, so a message that whileShown triggers uses up its answer first.
    if (!answers.isEmpty())
        return answers.takeFirst();
    return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
}

QString RecordingUi::openFile(const QString&, const QString&, const QString&)
{
    return filesToOpen.isEmpty() ? QString() : filesToOpen.takeFirst();
}

QString RecordingUi::saveFile(const QString&, const QString&, const QString&)
{
    return filesToSave.isEmpty() ? QString() : filesToSave.takeFirst();
}

bool RecordingUi::choosePrinter(QPrinter&)
{
    return printerChosen;
}

bool RecordingUi::pageSetup(QPrinter&)
{
    ++pageSetups;
    return printerChosen;
}

void RecordingUi::preview(QPrinter&, const std::function<void(QPrinter&)>& paint)
{
    ++previews;
    // Whatever paint captured by reference must still exist when previewPaint is called.
    previewPaint = paint;
}
