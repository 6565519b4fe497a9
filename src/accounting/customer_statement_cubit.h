#pragma once

#include "identity/identity_client.h"
#include "identity/user_session_data.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

/// A document link of a customer row of the listing: its id, title and address.
struct StatementRowLink {
    QString id;
    QString title;
    QString url;

    bool operator==(const StatementRowLink &) const = default;
};

/// What a statement or document opens: the address and the credentials it may be fetched with.
struct StatementDocumentRequest {
    QUrl address;
    /// The session token, only for an address on the signed-in site; none for any other host.
    std::optional<QString> authorization;

    bool operator==(const StatementDocumentRequest &) const = default;
};

/// What the statement screen shows and asks; its views implement it, tests fake it.
class CustomerStatementViews
{
public:
    virtual ~CustomerStatementViews() = default;
    virtual QCoro::Task<> showErrorDialog(QString message) = 0;
    /// The "company" sheet over the names; none when it is closed without a choice.
    virtual QCoro::Task<std::optional<QString>> chooseCompany(QStringList companies) = 0;
    /// Pushes the statement page for the row's PDF (through the PDF controller) and completes with its
    /// answer: true when a row action changed the data.
    virtual QCoro::Task<bool> openStatement(StatementDocumentRequest request) = 0;
    /// The listing shows its first page again.
    virtual void reloadListing() = 0;
};

/**
 * @class CustomerStatementCubit
 * The customer statement of accounts: reads the user's companies once, then opens a customer's
 * statement for one company, placed into the link's "filters" query parameter. A document is fetched
 * with the token only from the signed-in site, never from another host a link may name.
 */
class CustomerStatementCubit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the statement screen")

public:
    enum class Kind { Loading, Loaded, Error };
    Q_ENUM(Kind)

private:
    /// @brief The companies are being read, are known, or could not be read.
    Q_PROPERTY(Kind kind READ kind NOTIFY stateChanged)
    /// @brief The user's companies in the server's order (Loaded).
    Q_PROPERTY(QStringList companies READ companies NOTIFY stateChanged)
    /// @brief Why the companies could not be read (Error).
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)

public:
    static constexpr int PageSize = 10;

    CustomerStatementCubit(std::shared_ptr<UserSessionData> user, CustomerStatementViews &views,
                           QObject *parent = nullptr);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] QStringList companies() const { return m_companies; }
    [[nodiscard]] QString errorMessage() const { return m_errorMessage; }

    /// Reads the companies; the page starts it once.
    [[nodiscard]] QCoro::Task<> loadCompanies();
    /// A tap on a customer card: the statement for one company, or the error that stops it.
    [[nodiscard]] QCoro::Task<> openStatement(QList<StatementRowLink> links);
    /// A document link of a card: its address with the chosen company, or none when none was chosen.
    [[nodiscard]] QCoro::Task<std::optional<StatementDocumentRequest>> documentRequest(QString url);

    /// The row's statement link (its id is "STATEMENT_OF_ACCOUNT" in any letter case), if any.
    [[nodiscard]] static std::optional<StatementRowLink> statementLink(const QList<StatementRowLink> &links);
    /// The links a card lists: all but the statement and "PDF" links (any letter case).
    [[nodiscard]] static QList<StatementRowLink> otherLinks(const QList<StatementRowLink> &links);
    /// "InfoDate" for "creation" and "modified", "Info" for every other field id.
    [[nodiscard]] static QString fieldStyle(const QString &fieldId);
    /// The address with the company set in the JSON object of its "filters" parameter (other keys and
    /// parameters kept; a "filters" that is not a JSON object is replaced); scheme, host, port and path
    /// kept, the query written as a form query, fragment and user information dropped.
    [[nodiscard]] static QUrl replaceCompanyInLink(const QUrl &address, const QString &company);
    /// The request for an address: the token only when the address has the site's scheme, host and port.
    [[nodiscard]] static StatementDocumentRequest requestFor(const QUrl &address, const UserSessionData &user);

Q_SIGNALS:
    void stateChanged();

private:
    [[nodiscard]] QCoro::Task<std::optional<QString>> chosenCompany();

    std::shared_ptr<UserSessionData> m_user;
    CustomerStatementViews &m_views;
    IdentityClient m_identityClient;
    Kind m_kind = Kind::Loading;
    QStringList m_companies;
    QString m_errorMessage;
};
