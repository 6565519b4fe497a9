/*
 * Asks for a save path or a folder through Qt's file dialog. Each method sets up its own dialog
 * and leaves the showing and the reading of the answer to chosenPath, so a cancelled dialog gives
 * none in both cases.
 */
#include "file_dialogs.h"

#include "app/core/app_localizations.h"
#include "app/core/client_window_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace
{
// Takes the dialog by reference: it lives in the caller's coroutine frame, which stays until this
// task has finished.
QCoro::Task<std::optional<QString>> chosenPath(QFileDialog &dialog)
{
    // Qt's Arabic "Cancel" is a clipped imperative.
    dialog.setLabelText(QFileDialog::Reject, localized(u"cancel"_s));
    const int result = co_await openOverClientWindow(dialog);
    // A dialog can hold a selection even when the user cancels, so the result code is tested along
    // with the list.
    const QStringList chosen = dialog.selectedFiles();
    if (result != QDialog::Accepted || chosen.isEmpty()) {
        co_return std::nullopt;
    }
    co_return chosen.first();
}
} // namespace

QCoro::Task<std::optional<QString>> SystemFileDialogs::saveFilePath(QString suggestedName)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // A path with a file name opens the dialog in that folder with the name already filled in.
    QFileDialog dialog(nullptr, QString(), QDir(folder).filePath(suggestedName));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile allows a name that does not exist yet, as a new file needs.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setLabelText(QFileDialog::Accept, localized(u"save"_s));
    co_return co_await chosenPath(dialog);
}

QCoro::Task<std::optional<QString>> SystemFileDialogs::directoryPath()
{
    QFileDialog dialog;
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    co_return co_await chosenPath(dialog);
}
