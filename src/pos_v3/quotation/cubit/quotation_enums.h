#pragma once

#include <QObject>

/// The enumerations of the quotation screens; they print as PosEnums' do ("DownloadQuotationType.pdf").
namespace QuotationEnums
{
Q_NAMESPACE

/// The format of a quotation export.
enum class DownloadQuotationType { pdf, excel };
Q_ENUM_NS(DownloadQuotationType)
} // namespace QuotationEnums

using QuotationEnums::DownloadQuotationType;
