#include "file_dialogs.h"

#include "app/core/client_window_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace
{
QCoro::Task<std::optional<QString>> chosenPath(QFileDialog &dialog)
{
    const int result = co_await openOverClientWindow(dialog);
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
    QFileDialog dialog(nullptr, QString(), QDir(folder).filePath(suggestedName));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    co_return co_await chosenPath(dialog);
}

QCoro::Task<std::optional<QString>> SystemFileDialogs::directoryPath()
{
    QFileDialog dialog;
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    co_return co_await chosenPath(dialog);
}
