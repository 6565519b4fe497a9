#pragma once

#include <QString>

#include <stdexcept>

/**
 * @class PrintError
 * A failure of the headless browser, of the PDF it writes or of the print dialog.
 */
class PrintError : public std::runtime_error
{
public:
    explicit PrintError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};
