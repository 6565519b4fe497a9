#pragma once

#include "customer_form_rules.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

/**
 * @class CustomerPhoneRowsModel
 * The phone rows of the customer form: each row's text, its country, the number it reads as and whether
 * that number waits to be sent (pending). A new customer starts with one empty row of the profile's
 * country; a stored customer with its numbers, none pending. An edit makes the row pending and reads the
 * text in the row's country (the profile's unless the cashier chose another), so the number checked is
 * the number sent.
 *
 * For a stored customer a pending row is sent on its own (`canSend`), and another row may be added only
 * once the last one is no longer pending; the first row is never removed. The form controller performs
 * the server calls and reports their outcome here.
 */
class CustomerPhoneRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The phone rows of a customer form")
    /// @brief The add button acts.
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY canAddChanged)

public:
    enum Role {
        TextRole = Qt::UserRole + 1,
        RegionCodeRole,
        DialCodeRole,
        PendingRole,
        /// The translated message of the row's last failed check; empty while valid.
        ErrorRole,
        /// The send button is shown: a pending row of a stored customer.
        CanSendRole,
        /// The remove button is shown: every row but the first.
        CanRemoveRole,
    };

    struct Row {
        QString text;
        QString regionCode;
        std::optional<QString> number;
        bool pending = false;
        /// The message key of the last failed check.
        QString error;
    };

    /// `storedCustomer`: the rows belong to a customer the server knows; otherwise to a new one.
    CustomerPhoneRowsModel(QString defaultRegion, bool storedCustomer, QList<CustomerPhoneEntry> entries,
                           QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QList<Row> &rows() const { return m_rows; }
    [[nodiscard]] bool isValidRow(int row) const { return row >= 0 && row < m_rows.size(); }
    [[nodiscard]] bool canAdd() const;
    [[nodiscard]] bool hasErrors() const;

    /// Appends an empty pending row of the profile's country.
    void add();
    /// The cashier changed the row's text or country: the row is pending, read and checked again.
    void edit(int row, const QString &text, const QString &regionCode);
    /// Checks the row; true when it holds a valid number.
    bool validate(int row);
    /// Checks every row (of a stored customer only the pending ones: the others are the server's).
    bool validateAll();
    [[nodiscard]] bool canSend(int row) const;
    /// Removing the row deletes a stored number on the server first (after the cashier confirms).
    [[nodiscard]] bool removalNeedsServer(int row) const;
    /// The row's number was stored on the server.
    void markStored(int row);
    void remove(int row);

Q_SIGNALS:
    void canAddChanged();

private:
    void changed(int row);

    QString m_defaultRegion;
    bool m_storedCustomer;
    QList<Row> m_rows;
};
