#pragma once

#include "accounting/customer_statement_cubit.h"

#include <QObject>
#include <QPromise>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

/**
 * @class CustomerStatementPage
 * The statement screen's holder: the CustomerStatementCubit of the signed-in user and the views it asks
 * for. Errors go to the application's error dialog; the statement opens as a basic PDF screen pushed
 * through the page navigator; the company chooser and the listing's reload are asked of the screen by
 * signals, the chooser answered through `companyChosen`.
 */
class CustomerStatementPage : public QObject
    , public CustomerStatementViews
{
    Q_OBJECT
    QML_ELEMENT

    /// @brief The statement's state holder; null while nobody is signed in.
    Q_PROPERTY(CustomerStatementCubit *cubit READ cubit CONSTANT)

public:
    static constexpr auto StatementPage = "qrc:/qt/qml/VexaSell/Widgets/BasicPdfScreen.qml";

    explicit CustomerStatementPage(QObject *parent = nullptr);
    CustomerStatementPage(std::shared_ptr<UserSessionData> user, QObject *parent = nullptr);
    ~CustomerStatementPage() override;

    [[nodiscard]] CustomerStatementCubit *cubit() const { return m_cubit.get(); }

    /// Reads the companies (the screen's start).
    Q_INVOKABLE void start();
    /// A tap on a customer row: its links as maps of "id", "title" and "url".
    Q_INVOKABLE void openRow(const QVariantList &links);
    /// The chooser's answer: a company name, or undefined when it was closed without one.
    Q_INVOKABLE void companyChosen(const QVariant &company);

    // CustomerStatementViews
    QCoro::Task<> showErrorDialog(QString message) override;
    QCoro::Task<std::optional<QString>> chooseCompany(QStringList companies) override;
    QCoro::Task<bool> openStatement(StatementDocumentRequest request) override;
    void reloadListing() override;

Q_SIGNALS:
    void companyChoiceRequested(const QStringList &companies);
    void reloadRequested();

private:
    std::unique_ptr<CustomerStatementCubit> m_cubit;
    std::optional<QPromise<void>> m_choice;
    std::optional<QString> m_chosen;
};
