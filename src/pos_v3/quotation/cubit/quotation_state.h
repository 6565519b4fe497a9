#pragma once

#include "enums/pos_enums.h"
#include "pos_v3/domain_models/pos_transaction.h"
#include "pos_v3/quotation/cubit/quotation_enums.h"
#include "pos_v3/quotation/models/quotation_models.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

/// Offers of a quotation; two lists are equal when they hold the same offers with the same selections.
struct QuotationOffers {
    QList<Offer> offers;

    /// "name", "title", "description", "status" and "selected" of each offer, in order.
    [[nodiscard]] QVariantList rows() const;
    bool operator==(const QuotationOffers &other) const;
};

/**
 * @class QuotationState
 * Everything a quotation screen shows of its state holder: one status (with its failure's message) per
 * request, the stored quotation loaded last, the server's draft of the last validation with its offers,
 * the export choice and the CSV file on its way to the server.
 */
struct QuotationState {
    Q_GADGET
    /// @brief The last page of the quotation list.
    Q_PROPERTY(PosEnums::RequestStatus getQuotationsStatus MEMBER getQuotationsStatus)
    /// @brief Why the last page or the last stored quotation failed ("" while nothing failed).
    Q_PROPERTY(QString getQuotationsErrorMessage READ getQuotationsErrorText)
    /// @brief Loading a stored quotation into the cart.
    Q_PROPERTY(PosEnums::RequestStatus getQuotationsDetailsStatus MEMBER getQuotationsDetailsStatus)
    /// @brief The last validation (also of a CSV file and of the offers).
    Q_PROPERTY(PosEnums::RequestStatus validateQuotationStatus MEMBER validateQuotationStatus)
    Q_PROPERTY(QString validateQuotationErrorMessage READ validateQuotationErrorText)
    /// @brief The id of the server's draft of the last validation ("" without one).
    Q_PROPERTY(QString validatedQuotationId READ validatedQuotationId)
    Q_PROPERTY(PosEnums::RequestStatus submitQuotationStatus MEMBER submitQuotationStatus)
    Q_PROPERTY(QString submitQuotationErrorMessage READ submitQuotationErrorText)
    /// @brief The export choice is shown.
    Q_PROPERTY(bool canDownloadQuotation MEMBER canDownloadQuotation)
    Q_PROPERTY(PosEnums::RequestStatus downloadSubmittedQuotationStatus MEMBER downloadSubmittedQuotationStatus)
    Q_PROPERTY(QString downloadSubmittedQuotationErrorMessage READ downloadErrorText)
    /// @brief The export is a PDF document (otherwise a spreadsheet, also while none is chosen).
    Q_PROPERTY(bool exportsPdf READ exportsPdf)
    /// @brief Where the last export was saved ("" before one).
    Q_PROPERTY(QString downloadedPath READ downloadedPathText)
    /// @brief A CSV file of lines is on its way to the server.
    Q_PROPERTY(bool sendingCsvFile READ sendingCsvFile)
    /// @brief The offers of the last validation: "name", "title", "description", "status", "selected".
    Q_PROPERTY(QVariantList availableOffers READ availableOfferRows)
    Q_PROPERTY(bool noAvailableOffers READ noAvailableOffers)
    /// @brief A stored quotation is loaded: its customer cannot be changed.
    Q_PROPERTY(bool makeCustomerReadOnly READ makeCustomerReadOnly)
    /// @brief The validated draft may be submitted: validated since the last change, not submitted yet.
    Q_PROPERTY(bool canSubmit READ canSubmit)

public:
    RequestStatus getQuotationsStatus = RequestStatus::initial;
    std::optional<QString> getQuotationsErrorMessage;
    RequestStatus getQuotationsDetailsStatus = RequestStatus::initial;
    std::optional<QuotationDetailsOut> quotationDetails;
    RequestStatus validateQuotationStatus = RequestStatus::initial;
    std::optional<QString> validateQuotationErrorMessage;
    std::optional<QuotationTransactionOut> validatedQuotation;
    RequestStatus submitQuotationStatus = RequestStatus::initial;
    std::optional<QString> submitQuotationErrorMessage;
    bool canDownloadQuotation = false;
    RequestStatus downloadSubmittedQuotationStatus = RequestStatus::initial;
    std::optional<QString> downloadSubmittedQuotationErrorMessage;
    std::optional<DownloadQuotationType> downloadedQuotationType;
    std::optional<QString> downloadedPath;
    std::optional<QString> base64CsvFile;
    QuotationOffers appliedOffers;
    QuotationOffers availableOffers;

    [[nodiscard]] bool makeCustomerReadOnly() const
    {
        return getQuotationsDetailsStatus == RequestStatus::success && quotationDetails.has_value();
    }
    [[nodiscard]] bool noAvailableOffers() const { return availableOffers.offers.isEmpty(); }
    [[nodiscard]] bool canSubmit() const;
    [[nodiscard]] bool exportsPdf() const { return downloadedQuotationType == DownloadQuotationType::pdf; }
    [[nodiscard]] bool sendingCsvFile() const { return base64CsvFile.has_value(); }

    [[nodiscard]] QString getQuotationsErrorText() const { return getQuotationsErrorMessage.value_or(QString()); }
    [[nodiscard]] QString validateQuotationErrorText() const { return validateQuotationErrorMessage.value_or(QString()); }
    [[nodiscard]] QString validatedQuotationId() const;
    [[nodiscard]] QString submitQuotationErrorText() const { return submitQuotationErrorMessage.value_or(QString()); }
    [[nodiscard]] QString downloadErrorText() const { return downloadSubmittedQuotationErrorMessage.value_or(QString()); }
    [[nodiscard]] QString downloadedPathText() const { return downloadedPath.value_or(QString()); }
    [[nodiscard]] QVariantList availableOfferRows() const { return availableOffers.rows(); }

    /// The statuses, for the transition log.
    [[nodiscard]] QString toString() const;
    bool operator==(const QuotationState &) const = default;
};
