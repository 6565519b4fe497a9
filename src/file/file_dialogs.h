#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

/**
 * @class FileDialogs
 * The system's file dialogs: where to save a file, and which folder to use. Both answer none when the
 * user cancels; neither writes anything.
 */
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    /// The save dialog (any file type) proposing `suggestedName`; the chosen path.
    virtual QCoro::Task<std::optional<QString>> saveFilePath(QString suggestedName) = 0;
    /// The folder picker; the chosen folder.
    virtual QCoro::Task<std::optional<QString>> directoryPath() = 0;
};

/**
 * @class SystemFileDialogs
 * The dialogs of Qt Widgets (the desktop's own where the platform offers them), opened without a
 * nested event loop.
 */
class SystemFileDialogs : public FileDialogs
{
public:
    QCoro::Task<std::optional<QString>> saveFilePath(QString suggestedName) override;
    QCoro::Task<std::optional<QString>> directoryPath() override;
};
