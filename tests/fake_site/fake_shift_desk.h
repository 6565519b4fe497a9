#pragma once

#include "fake_site.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class FakeSiteState;

/**
 * @class FakeShiftDesk
 * The server side of shifts: "get_profiles" lists the profiles, "open_shift" opens "SHIFT-0001",
 * "SHIFT-0002", … for a known profile whose opening amounts name its payment methods in order, and
 * "close_shift" closes an open one, answering the address of its closing report, a PDF served under
 * "/files/" from then on: the shift, and per payment method its opening, expected (opening and takings) and
 * counted amounts. Requests that break these rules get a 417 validation error.
 *
 * A handle over shared state that the installed endpoints keep alive; thread-safe, since the fake
 * site's handlers run on its own threads. Install one per site.
 */
class FakeShiftDesk
{
public:
    /// A shift as the server holds it, with the bodies that opened and closed it.
    struct Shift {
        QString id;
        QString profileId;
        QJsonObject opening;
        std::optional<QJsonObject> closing;
    };

    /// The demo profiles (demoProfile): one with the given id for a user of both roles, and three that
    /// separate cashiers from sales users: "Cashier Desk", its user a cashier only, "Counter", its user
    /// both a cashier and a seller, and "Sales Desk", its user a seller only.
    explicit FakeShiftDesk(const QString &profileId = QStringLiteral("Main POS"));

    /// The profiles "get_profiles" lists, as the server writes them.
    void setProfiles(QJsonArray profiles);
    /// The closes from now on answer with this warning; an empty text answers none.
    void setCloseWarning(QString message);
    /// The closes from now on answer without a report address.
    void setReportsServed(bool served);
    /// What the shift took per payment method (sales and payment entries), for its closing report.
    void setTakings(std::function<QMap<QString, double>(const QString &shiftId)> takings);
    [[nodiscard]] QList<Shift> shifts() const;

    void install(FakeSite &site);
    /// Keeps the shifts in the state file (after install).
    void keepIn(FakeSiteState &state);

    /// A profile as "get_profiles" writes it: currency SAR, "Cash" (type "Cash", 100 to open with) and a
    /// read-only "Card" (type "Bank", 0), the separation flag and the user's roles.
    [[nodiscard]] static QJsonObject demoProfile(const QString &id, bool separateCashierFromSalesUser, bool cashier,
                                                 bool sales);
    /// Where the closing report of a shift is served.
    [[nodiscard]] static QString reportPath(const QString &shiftId);

private:
    struct State;
    std::shared_ptr<State> m_state;
};
