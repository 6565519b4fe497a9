#pragma once

#include "app/core/logging.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class FileDialogs;

/**
 * @class SaverHelper
 * Puts files where the user wants them: a copy into the downloads folder, or a path or a folder chosen
 * in the system's dialogs. Failures are logged and answer none; nothing is raised.
 */
class SaverHelper
{
public:
    SaverHelper(Logger logger, FileDialogs &dialogs, QString downloadsFolder = defaultDownloadsFolder());

    /// The user's downloads folder.
    [[nodiscard]] static QString defaultDownloadsFolder();

    /// Copies the file into the downloads folder under its own name (name and extension as the file has
    /// them); a name already taken gets " (1)", " (2)", … before the extension, so that no file of the
    /// user's is replaced. The saved file's path.
    QCoro::Task<std::optional<QString>> saveFile(QString path);
    /// The path the user chose in the save dialog for the suggested name; nothing is written.
    QCoro::Task<std::optional<QString>> saveFile2(QString suggestedName);
    /// The folder the user chose.
    QCoro::Task<std::optional<QString>> getDirectoryPath();

private:
    Logger m_logger;
    FileDialogs &m_dialogs;
    QString m_downloadsFolder;
};
