#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <expected>
#include <optional>

/// A saved file's path; none when the user cancelled; the error's message when writing failed.
using FileSaveResult = std::expected<std::optional<QString>, QString>;

/**
 * @class QuotationFileSaver
 * Saves bytes as a file where the user chooses: the save-file dialog opens with the suggested name and
 * the bytes are written under the chosen name with the suggested name's extension (fileNameWithExtension).
 * The screens point it at the application's file-saving layer; tests fake it. It never raises.
 */
class QuotationFileSaver
{
public:
    virtual ~QuotationFileSaver() = default;

    virtual QCoro::Task<FileSaveResult> saveBytes(QByteArray bytes, QString suggestedName) = 0;

    /// The chosen path with the extension of the suggested name in place of its own: "Offer 12.pdf"
    /// chosen for "QTN-1.xlsx" is "Offer 12.xlsx".
    [[nodiscard]] static QString fileNameWithExtension(const QString &chosenPath, const QString &suggestedName);
};
