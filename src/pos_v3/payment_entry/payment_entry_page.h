#pragma once

#include "payment_entry_cubit.h"
#include "payment_entry_dialogs.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>

/**
 * @class PaymentEntryPage
 * The C++ half of one opened payment-entry screen (PaymentEntryScreen.qml, its `page` property): the
 * entry's cubit, what the customer field lists by (the POS profile, the signed-in site), and the notices
 * the cubit asks for (toasts and snackbars through Toasts, the shared error dialog through AppDialogs).
 *
 * The opener makes one for the POS session it got through the shift gate, pushes `screenUrl()` with it
 * as `page`, and deletes it once `closed` has been emitted (the screen calls `close()` when it goes).
 */
class PaymentEntryPage : public QObject, public PaymentEntryDialogs
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the opener of the payment-entry screen")

    Q_PROPERTY(PaymentEntryCubit *cubit READ cubit CONSTANT)
    /// @brief The session's POS profile, whose customers the customer field lists.
    Q_PROPERTY(QString posProfileId READ posProfileId CONSTANT)
    /// @brief The signed-in site, whose customer documents the customer field opens.
    Q_PROPERTY(QUrl siteAddress READ siteAddress CONSTANT)
    /// @brief The opener offers the close-shift screen.
    Q_PROPERTY(bool canCloseShift READ canCloseShift CONSTANT)
    /// @brief The opener shows invoice documents.
    Q_PROPERTY(bool canOpenDocuments READ canOpenDocuments CONSTANT)

public:
    struct Services {
        PrinterService &printer;
        AppOfflineController &offline;
        /// Opens the close-shift screen (Part of the shift road); none hides its button.
        std::function<void()> openCloseShift;
        /// Shows a PDF document of the site (address, title); none hides the invoices' document buttons.
        std::function<void(QUrl, QString)> openDocument;
        std::chrono::milliseconds syncInterval{std::chrono::seconds(10)};
    };

    PaymentEntryPage(std::shared_ptr<POSSession> session, const UserSessionData &user, Services services,
                     QObject *parent = nullptr);
    ~PaymentEntryPage() override;

    /// The screen's address: "qrc:/qt/qml/VexaSell/PaymentEntry/PaymentEntryScreen.qml".
    [[nodiscard]] static QUrl screenUrl();

    [[nodiscard]] PaymentEntryCubit *cubit() const { return m_cubit.get(); }
    [[nodiscard]] QString posProfileId() const { return m_posProfileId; }
    [[nodiscard]] QUrl siteAddress() const { return m_site; }
    [[nodiscard]] bool canCloseShift() const { return bool(m_openCloseShift); }
    [[nodiscard]] bool canOpenDocuments() const { return bool(m_openDocument); }

    Q_INVOKABLE void closeShift();
    /// Opens an invoice's document when its address is on the signed-in site.
    Q_INVOKABLE void openDocument(const QString &address, const QString &title);
    /// The back action: leaves at once, or after the user agreed to lose an entry not yet sent
    /// (`leaveAccepted`).
    Q_INVOKABLE void leave();
    /// The screen has gone.
    Q_INVOKABLE void close();

    void showToast(QString message) override;
    QCoro::Task<> showErrorDialog(QString message) override;
    void showSnackbar(QString title, QString message) override;


Q_SIGNALS:
    void closed();
    /// The screen may be left.
    void leaveAccepted();

private:
    QCoro::Task<> askToLeave();

    QUrl m_site;
    QString m_posProfileId;
    std::function<void()> m_openCloseShift;
    std::function<void(QUrl, QString)> m_openDocument;
    std::unique_ptr<PaymentEntryCubit> m_cubit;
};
