#pragma once

#include "accounting/customer_statement_cubit.h"
#include "generic_listing/listing_card.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <memory>

class PageNavigator;

/**
 * @class CustomerStatementPage
 * The C++ half of the customer statement screen: the companies (`cubit`), the statement of a tapped
 * customer card (the details page of the row, pushed through the page navigator) and the addresses of
 * the cards' document links, each with the chosen company in its "filters". The screen draws the company
 * sheet when `companyChoiceRequested` asks and answers with `companyChosen`; it reloads the listing on
 * `reloadRequested` and calls `close()` when it goes. The opener keeps the page in a shared pointer:
 * the statement's steps keep it alive until they end.
 */
class CustomerStatementPage : public ListingLinkAddresses,
                              public CustomerStatementViews,
                              public std::enable_shared_from_this<CustomerStatementPage>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the POS modules for the statement screen")

    Q_PROPERTY(CustomerStatementCubit *cubit READ cubit CONSTANT)

public:
    static constexpr auto ScreenUrl = "qrc:/qt/qml/VexaSell/Home/CustomerSOAListScreen.qml";
    static constexpr auto DetailsUrl = "qrc:/qt/qml/VexaSell/Listing/ListingDetailsScreen.qml";

    CustomerStatementPage(std::shared_ptr<UserSessionData> user, PageNavigator &pages);
    ~CustomerStatementPage() override;

    [[nodiscard]] CustomerStatementCubit *cubit() const { return m_cubit.get(); }

    /// Reads the companies (the screen starts it once).
    Q_INVOKABLE void start();
    /// A tap on a customer card: the row's statement for one company.
    Q_INVOKABLE void openRow(const ListingItemOut &row);
    /// The company sheet of `companyChoiceRequested` closed with this name ("" for none).
    Q_INVOKABLE void companyChosen(int id, const QString &company);
    /// The screen goes: open company sheets answer none.
    Q_INVOKABLE void close();

    // ListingLinkAddresses
    QCoro::Task<std::optional<QString>> linkAddress(ListingItemLinkOut link) override;

    // CustomerStatementViews
    QCoro::Task<> showErrorDialog(QString message) override;
    QCoro::Task<std::optional<QString>> chooseCompany(QStringList companies) override;
    QCoro::Task<bool> openStatement(StatementDocumentRequest request) override;
    void reloadListing() override;

Q_SIGNALS:
    void companyChoiceRequested(int id, const QStringList &companies);
    void reloadRequested();

private:
    static QCoro::Task<> openRowOf(std::shared_ptr<CustomerStatementPage> page, ListingItemOut row);

    PageNavigator &m_pages;
    std::unique_ptr<CustomerStatementCubit> m_cubit;
    /// The row whose statement is being opened.
    ListingItemOut m_row;
    int m_nextChoice = 1;
    std::map<int, QPromise<QString>> m_choices;
    bool m_closed = false;
};
