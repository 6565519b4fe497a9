#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

/**
 * @class CustomerEmailRowsModel
 * The e-mail rows of the customer form: each row's text and whether the server holds it (stored). A new
 * customer starts without rows; a stored customer with its primary e-mail (also an empty one) and its
 * other e-mails, all stored. For a stored customer an unsent row is sent on its own, and another row may
 * be added only once the last one is stored; a stored first row is never removed. The form controller
 * performs the server calls and reports their outcome here.
 */
class CustomerEmailRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The e-mail rows of a customer form")
    /// @brief The add button acts.
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY canAddChanged)

public:
    enum Role {
        TextRole = Qt::UserRole + 1,
        StoredRole,
        /// The translated message of the row's last failed check; empty while valid.
        ErrorRole,
        /// The send button is shown (a stored customer's rows); it acts on rows not yet stored.
        CanSendRole,
        CanRemoveRole,
    };

    struct Row {
        QString text;
        bool stored = false;
        QString error;
    };

    CustomerEmailRowsModel(bool storedCustomer, const QStringList &storedEmails, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QList<Row> &rows() const { return m_rows; }
    [[nodiscard]] bool isValidRow(int row) const { return row >= 0 && row < m_rows.size(); }
    [[nodiscard]] bool canAdd() const;
    [[nodiscard]] bool hasErrors() const;

    void add();
    /// The cashier changed the row's text: checked again.
    void edit(int row, const QString &text);
    /// Checks the row; true when it is empty or an e-mail address.
    bool validate(int row);
    /// Checks every row (of a stored customer only the unsent ones: the others are the server's).
    bool validateAll();
    [[nodiscard]] bool canSend(int row) const;
    [[nodiscard]] bool canRemove(int row) const;
    /// Removing the row deletes the stored e-mail on the server first (after the cashier confirms).
    [[nodiscard]] bool removalNeedsServer(int row) const;
    void markStored(int row);
    void remove(int row);

Q_SIGNALS:
    void canAddChanged();

private:
    void changed(int row);

    bool m_storedCustomer;
    QList<Row> m_rows;
};
