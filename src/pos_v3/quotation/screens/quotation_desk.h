#pragma once

#include "app/core/logging.h"
#include "pos_v3/components/customers/customer_information_cards.h"
#include "pos_v3/quotation/cubit/quotation_dialogs.h"
#include "pos_v3/quotation/cubit/quotation_file_saver.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QuotationCubit;
class SalesScreenController;
class SalesTransactionController;

/**
 * @class QuotationDesk
 * What the quotation screens show of a QuotationCubit, which it makes for the screen's sales holder and
 * owns: the rules of the action buttons (validate, download or edit, submit, upload a CSV file, the
 * export choice), the offers shown in the side pane, the stored quotations' list, and the dialogs and
 * the save dialog the cubit asks for (the application's dialogs, toasts and file layer). The quotation
 * screen and the sales screen's quotation list each make one.
 */
class QuotationDesk : public QObject, public QuotationDialogs, public QuotationFileSaver
{
    Q_OBJECT
    QML_ELEMENT
    /// @brief The screen's SalesScreenController, over a SalesTransactionController; set once.
    Q_PROPERTY(QObject *sales READ salesObject WRITE setSales NOTIFY salesChanged)
    /// @brief The stored quotations read so far ("quotationId", "status", "transactionDate", "grandTotal",
    /// "customerName", "customerMobile", "validTill").
    Q_PROPERTY(QAbstractItemModel *quotations READ quotations NOTIFY salesChanged)
    Q_PROPERTY(QString searchText READ searchText NOTIFY changed)
    /// @brief Why the last read of the list failed ("" unless it did).
    Q_PROPERTY(QString listError READ listError NOTIFY changed)
    Q_PROPERTY(bool listLoading READ listLoading NOTIFY changed)
    /// @brief A chosen quotation is being loaded into the sale.
    Q_PROPERTY(bool detailsLoading READ detailsLoading NOTIFY changed)
    /// @brief The sales screen offers the list: a sale by a user with the quotation feature.
    Q_PROPERTY(bool listOffered READ listOffered NOTIFY salesChanged)
    Q_PROPERTY(bool canValidate READ canValidate NOTIFY changed)
    Q_PROPERTY(bool validating READ validating NOTIFY changed)
    Q_PROPERTY(bool validated READ validated NOTIFY changed)
    /// @brief The landscape export button (shows or hides the export choice).
    Q_PROPERTY(bool canToggleExport READ canToggleExport NOTIFY changed)
    Q_PROPERTY(bool exportShown READ exportShown NOTIFY changed)
    /// @brief "edit" while the export choice is shown, else "download".
    Q_PROPERTY(QString exportLabelKey READ exportLabelKey NOTIFY changed)
    /// @brief "pdf", "excel" or "" before a choice.
    Q_PROPERTY(QString exportType READ exportType NOTIFY changed)
    /// @brief The export choice's download: a format is chosen and nothing downloads.
    Q_PROPERTY(bool canDownload READ canDownload NOTIFY changed)
    Q_PROPERTY(bool downloading READ downloading NOTIFY changed)
    /// @brief Validated since the last change and not submitted yet, in both layouts.
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    /// @brief Submitted: the quotation takes no change until the page is cleared.
    Q_PROPERTY(bool submitted READ submitted NOTIFY changed)
    /// @brief The quotation's number once the site has given it (its first validation); empty before.
    Q_PROPERTY(QString quotationNumber READ quotationNumber NOTIFY changed)
    Q_PROPERTY(bool canUploadCsv READ canUploadCsv NOTIFY changed)
    /// @brief A validation, submission or download runs: the panes are dimmed and take no input.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool hasCustomer READ hasCustomer NOTIFY changed)
    /// @brief Offers need the server.
    Q_PROPERTY(bool online READ online NOTIFY changed)
    /// @brief The side pane shows the offers.
    Q_PROPERTY(bool offersShown READ offersShown NOTIFY changed)
    /// @brief The last validation's offers: "name", "title", "description", "status", "selected".
    Q_PROPERTY(QVariantList offers READ offers NOTIFY changed)
    /// @brief "items_pieces : <distinct items> / <total quantity>".
    Q_PROPERTY(QString piecesText READ piecesText NOTIFY changed)
    /// @brief The landscape customer cards (no ZATCA data on a quotation).
    Q_PROPERTY(CustomerInformationCards *customerCards READ customerCards NOTIFY salesChanged)
    /// @brief The portrait credit line: "available_credit: <amount>   credit_limit: <amount>".
    Q_PROPERTY(QString creditText READ creditText NOTIFY changed)
    /// @brief The landscape cart offers "add_discount" (not to a cashier, nor over a loaded order).
    Q_PROPERTY(bool discountOffered READ discountOffered NOTIFY changed)
    /// @brief A cashier's desk: the portrait catalogue and cart do not wait for a customer.
    Q_PROPERTY(bool cashier READ cashier NOTIFY salesChanged)

public:
    explicit QuotationDesk(QObject *parent = nullptr);
    ~QuotationDesk() override;

    [[nodiscard]] QObject *salesObject() const;
    void setSales(QObject *sales);

    [[nodiscard]] QuotationCubit *cubit() const { return m_cubit.get(); }
    [[nodiscard]] QAbstractItemModel *quotations() const;
    [[nodiscard]] QString searchText() const;
    [[nodiscard]] QString listError() const;
    [[nodiscard]] bool listLoading() const;
    [[nodiscard]] bool detailsLoading() const;
    [[nodiscard]] bool listOffered() const;
    [[nodiscard]] bool canValidate() const;
    [[nodiscard]] bool validating() const;
    [[nodiscard]] bool validated() const;
    [[nodiscard]] bool canToggleExport() const;
    [[nodiscard]] bool exportShown() const;
    [[nodiscard]] QString exportLabelKey() const;
    [[nodiscard]] QString exportType() const;
    [[nodiscard]] bool canDownload() const;
    [[nodiscard]] bool downloading() const;
    [[nodiscard]] bool canSubmit() const;
    [[nodiscard]] bool submitting() const;
    [[nodiscard]] bool submitted() const;
    [[nodiscard]] QString quotationNumber() const;
    [[nodiscard]] bool canUploadCsv() const;
    [[nodiscard]] bool busy() const;
    [[nodiscard]] bool hasCustomer() const;
    [[nodiscard]] bool online() const;
    [[nodiscard]] bool offersShown() const { return m_offersShown; }
    [[nodiscard]] QVariantList offers() const;
    [[nodiscard]] QString piecesText() const;
    [[nodiscard]] CustomerInformationCards *customerCards() const { return m_customerCards; }
    [[nodiscard]] QString creditText() const;
    [[nodiscard]] bool discountOffered() const;
    [[nodiscard]] bool cashier() const;

    Q_INVOKABLE void validate();
    Q_INVOKABLE void toggleExport();
    /// "pdf" or "excel".
    Q_INVOKABLE void chooseExportType(const QString &type);
    Q_INVOKABLE void download();
    Q_INVOKABLE void submit();
    Q_INVOKABLE void uploadCsv();
    Q_INVOKABLE void downloadTemplate();
    /// The "new"/"clear" button: the next quotation, asking first when this one holds anything.
    Q_INVOKABLE void clearAndReload();
    /// A tap on the cart or catalogue without a customer: the error dialog (landscape) or a toast.
    Q_INVOKABLE void askForCustomer(bool toast);
    Q_INVOKABLE void toggleOffers();
    /// Flips the offer of that row; applying sends the selection and validates again.
    Q_INVOKABLE void toggleOffer(int row);
    Q_INVOKABLE void applyOffers();
    /// "add_discount": the transaction's discount dialog (online only).
    Q_INVOKABLE void addDiscount();
    Q_INVOKABLE void search(const QString &text);
    Q_INVOKABLE void refresh();
    /// Loads the stored quotation into the transaction (asking first when it holds anything).
    Q_INVOKABLE void loadQuotation(const QString &quotationId);
    Q_INVOKABLE void downloadListed(int row, bool pdf);

    /// The quotation's steps, awaited by tests.
    QCoro::Task<bool> clearTransaction();

    // QuotationDialogs
    QCoro::Task<> showErrorDialog(QString message) override;
    void showToast(QString message) override;
    void showSnackbar(QString title, QString message) override;
    QCoro::Task<bool> confirm(QString message, QString acceptLabel, QString cancelLabel) override;
    QCoro::Task<std::optional<QString>> pickCsvFile(QString title) override;
    // QuotationFileSaver
    QCoro::Task<FileSaveResult> saveBytes(QByteArray bytes, QString suggestedName) override;

Q_SIGNALS:
    void salesChanged();
    void changed();

private:
    /// Makes the cubit once the screen's holder has its controller.
    void start();
    [[nodiscard]] SalesTransactionController *controller() const;

    Logger m_logger;
    QPointer<SalesScreenController> m_sales;
    std::unique_ptr<QuotationCubit> m_cubit;
    CustomerInformationCards *m_customerCards = nullptr;
    bool m_offersShown = false;
    /// The loaded stored quotation's customer is kept in the sale.
    bool m_customerReadOnly = false;
};
