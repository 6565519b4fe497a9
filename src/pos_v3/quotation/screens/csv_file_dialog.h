#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

/**
 * @class CsvFileDialog
 * The open-file dialog of the quotation screens for one ".csv" file. The screens use the one registered
 * in the instance locator (tests register a fake), else the system's.
 */
class CsvFileDialog
{
public:
    virtual ~CsvFileDialog() = default;

    /// The chosen path; none when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> openCsvFile(QString title) = 0;
};

/// The dialog of Qt Widgets, opened without a nested event loop.
class SystemCsvFileDialog : public CsvFileDialog
{
public:
    QCoro::Task<std::optional<QString>> openCsvFile(QString title) override;
};
