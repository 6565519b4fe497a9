#pragma once

#include "api/models/titled_item.h"
#include "app/core/logging.h"
#include "enums/pos_enums.h"
#include "identity/user_session_data.h"
#include "pos_v3/models/loss_of_sale_models.h"
#include "pos_v3/pos_client.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

/// The loss-of-sale dialog's state: the reasons' loading, the submission and the chosen reason.
struct LossOfSaleState {
    Q_GADGET

    /// @brief The loading of the reasons.
    Q_PROPERTY(PosEnums::RequestStatus getLossOfSalesReasons MEMBER getLossOfSalesReasons)
    /// @brief Why the reasons could not be loaded ("" while there is no such failure).
    Q_PROPERTY(QString getLossOfSalesReasonsErrorMessage READ reasonsErrorText)
    /// @brief The reasons: "id", "title".
    Q_PROPERTY(QVariantList lossOfSalesReasons READ reasonRows)
    /// @brief The sending of the record.
    Q_PROPERTY(PosEnums::RequestStatus submitLossOfSaleStatus MEMBER submitLossOfSaleStatus)
    /// @brief Why the record was refused ("" while there is no such failure).
    Q_PROPERTY(QString submitLossOfSaleErrorMessage READ submitErrorText)
    /// @brief The chosen reason's id ("" while none).
    Q_PROPERTY(QString selectedReason READ selectedReasonText)
    /// @brief The record may be sent: a reason is chosen.
    Q_PROPERTY(bool canSubmit READ canSubmit)

public:
    RequestStatus getLossOfSalesReasons = RequestStatus::initial;
    std::optional<QString> getLossOfSalesReasonsErrorMessage;
    QList<TitledItem> lossOfSalesReasons;
    RequestStatus submitLossOfSaleStatus = RequestStatus::initial;
    std::optional<QString> submitLossOfSaleErrorMessage;
    std::optional<QString> selectedReason;

    [[nodiscard]] QString reasonsErrorText() const { return getLossOfSalesReasonsErrorMessage.value_or(QString()); }
    [[nodiscard]] QString submitErrorText() const { return submitLossOfSaleErrorMessage.value_or(QString()); }
    [[nodiscard]] QString selectedReasonText() const { return selectedReason.value_or(QString()); }
    [[nodiscard]] bool canSubmit() const { return !selectedReasonText().isEmpty(); }
    [[nodiscard]] QVariantList reasonRows() const;
    bool operator==(const LossOfSaleState &) const = default;
};

/**
 * @class LossOfSaleCubit
 * Backs the loss-of-sale dialog: loads the server's reasons, holds the chosen reason, the description
 * and the quantity the dialog binds to, checks them and sends the record. Opened for one item the
 * quantity is asked (a description may stay empty); without an item a description is required.
 * Refusals and the outcome are shown as toasts, which the dialog draws.
 */
class LossOfSaleCubit : public QObject
{
    Q_OBJECT

    /// @brief The dialog's state.
    Q_PROPERTY(LossOfSaleState state READ state NOTIFY stateChanged)
    /// @brief The description field's text.
    Q_PROPERTY(QString description MEMBER m_description NOTIFY descriptionChanged)
    /// @brief The quantity field's text (shown only for an item).
    Q_PROPERTY(QString quantity MEMBER m_quantity NOTIFY quantityChanged)
    /// @brief The reason field's text.
    Q_PROPERTY(QString reasonText MEMBER m_reasonText NOTIFY reasonTextChanged)

public:
    /// The client is made from the session's site and token.
    explicit LossOfSaleCubit(const UserSessionData &session, QObject *parent = nullptr);
    ~LossOfSaleCubit() override;

    [[nodiscard]] const LossOfSaleState &state() const { return m_state; }

    QCoro::Task<> getLossOfSaleReasons();
    /// Chooses a loaded reason by its id; an id that is not loaded changes nothing.
    Q_INVOKABLE void selectReason(const QString &id);
    /// Empties the reason field and drops the choice.
    Q_INVOKABLE void clearReason();
    /**
     * Checks the input and sends the record; true once the server accepted it (the dialog is then asked
     * to close). Refused input (no reason, no description without an item, a quantity that is not a
     * number above 0) is a toast and false, with nothing sent; a server failure is a toast, the error
     * status and false, with the input kept for another try.
     */
    QCoro::Task<bool> createLossOfSale(std::optional<QString> itemCode);

    /// Runs getLossOfSaleReasons without waiting (the dialog opening).
    Q_INVOKABLE void loadReasons();
    /// Runs createLossOfSale without waiting; an empty code means no item.
    Q_INVOKABLE void submit(const QString &itemCode);

Q_SIGNALS:
    void stateChanged();
    void descriptionChanged();
    void quantityChanged();
    void reasonTextChanged();
    /// A short notice for the user.
    void toastRequested(const QString &message);
    /// The record was accepted: the dialog closes.
    void closeRequested();

private:
    void emitState(LossOfSaleState state);
    /// A toast of the message; the submission goes back to its initial status.
    bool refuse(const QString &message);

    Logger m_logger = makeLogger(QStringLiteral("Loss Of Sales Cubit"));
    /// Shared with the calls in flight: a finished call's frame may still touch its client after the
    /// awaiting side has moved on, so no call owns the only copy.
    std::shared_ptr<const POSClient> m_client;
    LossOfSaleState m_state;
    QString m_description;
    QString m_quantity;
    QString m_reasonText;
};
