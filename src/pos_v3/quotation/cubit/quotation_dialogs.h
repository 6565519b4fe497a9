#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

/**
 * @class QuotationDialogs
 * What the quotation state holder shows or asks; the screen that owns the holder draws it, tests fake
 * it. Every dialog is awaited until it closes.
 */
class QuotationDialogs
{
public:
    virtual ~QuotationDialogs() = default;

    /// The shared error dialog.
    virtual QCoro::Task<> showErrorDialog(QString message) = 0;
    virtual void showToast(QString message) = 0;
    /// The notice with a title and a message.
    virtual void showSnackbar(QString title, QString message) = 0;
    /// A question with two answers: true for `acceptLabel`, false for `cancelLabel` or a dismissal. Each
    /// question of the holder asks before lines go (a stored quotation or a file's lines replacing them): it
    /// opens on `cancelLabel`, so that an Enter keeps them.
    virtual QCoro::Task<bool> confirm(QString message, QString acceptLabel, QString cancelLabel) = 0;
    /// The open-file dialog for one ".csv" file, titled `title`: the chosen path, none when cancelled.
    virtual QCoro::Task<std::optional<QString>> pickCsvFile(QString title) = 0;
};
