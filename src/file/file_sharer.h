#pragma once

#include <QCoro/QCoroTask>
#include <QString>

/**
 * @class FileSharer
 * Hands a file to the desktop so that the user can pass it on. A desktop has no share sheet; the file
 * opens in the application the desktop chose for its type, from which it can be sent or saved.
 */
class FileSharer
{
public:
    virtual ~FileSharer() = default;

    /// False when nothing could take the file.
    virtual QCoro::Task<bool> share(QString path) = 0;
};

/**
 * @class DesktopFileSharer
 * Opens the file with the desktop's application for its type.
 */
class DesktopFileSharer : public FileSharer
{
public:
    QCoro::Task<bool> share(QString path) override;
};
