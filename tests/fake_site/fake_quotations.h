#pragma once

#include "fake_draft_invoices.h"
#include "fake_site.h"
#include "pos_v3/quotation/models/quotation_models.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class FakeSiteState;

/// A quotation the fake server holds as stored (submitted ones join them).
struct FakeStoredQuotation {
    QString id;
    QString status = QStringLiteral("Open");
    QDate date;
    CustomerOut customer;
    double discountPercent = 0;
    QList<QuotationItemOut> lines;
};

/// How the fake server prices a quotation draft beyond its lines.
struct QuotationPricing {
    double maxGrandTotalDiscountPercent = 0;
    double maxGrandTotalDiscountAmount = 0;
    /// The highest line discount on every line; none sends null.
    std::optional<double> maxItemDiscountPercent;
    /// A tax included in the rates; none when its id is empty.
    QString includedTaxId;
    double includedTaxPercent = 0;
    /// The rate of an item read from a CSV file (10 for an item not listed).
    QMap<QString, double> itemRates;
};

/**
 * @class FakeQuotations
 * The server side of the quotation endpoints, read and written with the client's own wire models:
 * "search_quotations" pages the stored quotations (20 a page, filtered by id or customer name),
 * "get_quotation_details" answers one, "validate_quotation" creates the draft "QTN-1001", "QTN-1002", …
 * or revises the draft it names, pricing the sent lines ("rate" in the answer is the sent rate less the
 * line discount, what a unit is charged, as in the sales answers), then the lines of an uploaded CSV file
 * ("item_code,qty"), then the line of the given-item offer while it is applied on that draft; "submit_quotation" submits a draft once and stores it; "apply_offer" and "unapply_offer"
 * switch the offer on a draft; the CSV template is served, and each quotation's PDF (customer, lines and
 * totals) and spreadsheet under "/files/". Faults: the answer lines can come in reverse order, and the next validation answer can
 * wait. A handle over shared state that its endpoints keep alive; install one per site. Thread-safe.
 */
class FakeQuotations
{
public:
    FakeQuotations();

    void install(FakeSite &site);

    /// Listed and served from now on; its documents are served once the site runs it.
    void addStoredQuotation(const FakeStoredQuotation &quotation);
    /// The customers a new draft's customer id is looked up in (an unknown id is a bare customer).
    void setCustomers(const QList<CustomerOut> &customers);
    /// Where a customer id that setCustomers does not name is looked up.
    void setCustomerLookup(std::function<std::optional<CustomerOut>(const QString &id)> lookup);
    /// What the documents and the submitted quotations' lines name beside item codes.
    void setNames(const FakeDocumentNames &names);
    void setPricing(const QuotationPricing &pricing);
    /// Appended, applied, to every new draft's answer; none stops it.
    void setGivenItemOffer(const std::optional<GivenItemOffer> &offer);
    /// The drafts' lines are answered last first, as a server may reorder them.
    void setReverseLines(bool reverse);
    /// The next validation answer waits this long.
    void delayNextValidation(std::chrono::milliseconds delay);

    /// Every validation request as read, in order.
    [[nodiscard]] QList<QuotationTransactionIn> validations() const;
    /// The drafts made, in order.
    [[nodiscard]] QStringList draftIds() const;
    /// How many submissions named each draft, the refused ones too.
    [[nodiscard]] QMap<QString, int> submissionCounts() const;
    /// The stored quotations (submitted drafts last) as the list shows them.
    [[nodiscard]] QList<QuotationOut> listed() const;
    /// Keeps the drafts and the stored quotations in the state file (after install).
    void keepIn(FakeSiteState &state);

    [[nodiscard]] static QString pdfPath(const QString &quotationId);
    [[nodiscard]] static QString excelPath(const QString &quotationId);
    /// The CSV template as served.
    [[nodiscard]] static QByteArray templateCsv();

private:
    struct State;
    std::shared_ptr<State> m_state;
};
