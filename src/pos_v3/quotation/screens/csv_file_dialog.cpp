/*
 * Runs Qt's open-file dialog as a coroutine, starting in the documents folder, and turns its
 * outcome into one path or none.
 */
#include "csv_file_dialog.h"

#include "app/core/client_window_dialogs.h"

#include <QFileDialog>
#include <QStandardPaths>

QCoro::Task<std::optional<QString>> SystemCsvFileDialog::openCsvFile(QString title)
{
    QFileDialog dialog(nullptr, title, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                       QStringLiteral("CSV (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const int result = co_await openOverClientWindow(dialog);
    const QStringList chosen = dialog.selectedFiles();
    // An entry highlighted before a cancel may still be listed, so the result code decides too.
    if (result != QDialog::Accepted || chosen.isEmpty()) {
        co_return std::nullopt;
    }
    co_return chosen.first();
}
