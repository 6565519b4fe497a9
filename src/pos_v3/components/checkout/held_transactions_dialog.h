#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class HeldTransactionCubit;
struct POSTransaction;

/**
 * @class HeldTransactionsDialog
 * The held sales that have not expired, one row per sale ("local number - customer - server id", the
 * shift id for a sale the server never saw), the resumed one marked. Opening loads the list again after
 * the expired ones are deleted, and says how many were; a tapped row is resumed and the dialog closes.
 */
class HeldTransactionsDialog : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sales screen's held transactions action")

    Q_PROPERTY(Content content READ content NOTIFY changed)
    /// @brief The failed load's text ("" for the translation of "error").
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    /// @brief Held sales deleted because they expired, not yet told to the cashier.
    Q_PROPERTY(int expiredCount READ expiredCount NOTIFY changed)

public:
    enum Content { Loading, Loaded, Empty, Error };
    Q_ENUM(Content)
    enum Role { TextRole = Qt::UserRole + 1, SelectedRole };
    Q_ENUM(Role)

    /// Loads the list; the holder must outlive the dialog.
    explicit HeldTransactionsDialog(HeldTransactionCubit &cubit, QObject *parent = nullptr);

    /// "local number - customer - server id (or shift id)".
    [[nodiscard]] static QString rowText(const POSTransaction &transaction);

    [[nodiscard]] Content content() const;
    [[nodiscard]] QString errorMessage() const;
    [[nodiscard]] int expiredCount() const;

    /// Resumes the row's sale, then asks to close.
    Q_INVOKABLE void tap(int row);
    /// The dialog closed: the expired count has been seen.
    Q_INVOKABLE void close();

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void changed();
    void closeRequested();

private:
    void takeState();

    HeldTransactionCubit &m_cubit;
    QList<std::shared_ptr<const POSTransaction>> m_rows;
};
