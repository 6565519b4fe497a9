#pragma once

#include "identity/user_session_data.h"
#include "pos_v3/domain_models/pos_item.h"
#include "pos_v3/transactions/loss_of_sale_cubit.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

/**
 * @class LossOfSalesForm
 * The loss-of-sale dialog, for one item (its quantity asked) or none (from the drawer, a description
 * required), over its own LossOfSaleCubit: the reasons load when it opens, a reason is taken by its
 * title, and the record is sent with the item's id. It asks to close once the server took the record.
 */
class LossOfSalesForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the item details or the drawer")

    Q_PROPERTY(LossOfSaleCubit *cubit READ cubit CONSTANT)
    /// @brief The form is about an item: its box and the quantity field show.
    Q_PROPERTY(bool hasItem READ hasItem CONSTANT)
    Q_PROPERTY(QString itemId READ itemId CONSTANT)
    Q_PROPERTY(QString itemTitle READ itemTitle CONSTANT)
    Q_PROPERTY(QString itemImageUrl READ itemImageUrl CONSTANT)
    /// @brief The titles of the loaded reasons, the reason field's options.
    Q_PROPERTY(QStringList reasonTitles READ reasonTitles NOTIFY reasonsChanged)
    /// @brief The reasons are being read: the form waits.
    Q_PROPERTY(bool loadingReasons READ loadingReasons NOTIFY reasonsChanged)
    /// @brief Why the reasons could not be read; the form shows only this.
    Q_PROPERTY(QString reasonsError READ reasonsError NOTIFY reasonsChanged)
    /// @brief A reason is chosen: the submit button acts.
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY reasonsChanged)
    /// @brief The record is being sent.
    Q_PROPERTY(bool submitting READ submitting NOTIFY reasonsChanged)

public:
    LossOfSalesForm(const UserSessionData &user, std::optional<POSItem> item, QObject *parent = nullptr);

    [[nodiscard]] LossOfSaleCubit *cubit() { return &m_cubit; }
    [[nodiscard]] bool hasItem() const { return m_item.has_value(); }
    [[nodiscard]] QString itemId() const { return m_item ? m_item->id : QString(); }
    [[nodiscard]] QString itemTitle() const { return m_item ? m_item->title : QString(); }
    [[nodiscard]] QString itemImageUrl() const { return m_item ? m_item->imageUrl.value_or(QString()) : QString(); }
    [[nodiscard]] QStringList reasonTitles() const;
    [[nodiscard]] bool loadingReasons() const;
    [[nodiscard]] QString reasonsError() const;
    [[nodiscard]] bool canSubmit() const { return m_cubit.state().canSubmit(); }
    [[nodiscard]] bool submitting() const { return m_cubit.state().submitLossOfSaleStatus == RequestStatus::loading; }

    /// Loads the reasons (the dialog opening).
    void load();
    /// The reason field settled on a title: the first reason of that title is chosen; another text
    /// changes nothing.
    Q_INVOKABLE void chooseReason(const QString &title);
    /// The quantity field's message: "invalid_entered_qty" (translated) for a number of 0 or less, the
    /// ceiling's beyond it, else "" (an empty quantity is accepted).
    Q_INVOKABLE [[nodiscard]] static QString quantityError(const QString &text);
    /// The quantity as it is written back on Enter or leaving the field: a number with two decimals,
    /// any other text (and a number beyond the ceiling) as it is.
    Q_INVOKABLE [[nodiscard]] static QString formattedQuantity(const QString &text);
    /// Sends the record (the submit button); true once the server took it.
    QCoro::Task<bool> submit();
    Q_INVOKABLE void send();
    Q_INVOKABLE void close();

Q_SIGNALS:
    void reasonsChanged();
    void closeRequested();

private:
    std::optional<POSItem> m_item;
    LossOfSaleCubit m_cubit;
};
