#pragma once

#include "contact_us/contact_us_cubit.h"
#include "controls/rounded_loading_button_controller.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

/**
 * @class ContactUsForm
 * The contact screen's holder: the form's state holder for the signed-in user and its send button,
 * whose action sends the message. After a success has shown, the toast "thank_you_for_message" and
 * `closeRequested()` end the screen; a failure leaves the input as it was.
 */
class ContactUsForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// @brief The form's state holder.
    Q_PROPERTY(ContactUsCubit *cubit READ cubit CONSTANT)
    /// @brief The send button's controller.
    Q_PROPERTY(RoundedLoadingButtonController *sendButton READ sendButton CONSTANT)

public:
    explicit ContactUsForm(QObject *parent = nullptr);

    [[nodiscard]] ContactUsCubit *cubit() { return &m_cubit; }
    [[nodiscard]] RoundedLoadingButtonController *sendButton() { return &m_sendButton; }

Q_SIGNALS:
    void closeRequested();

private:
    ContactUsCubit m_cubit;
    RoundedLoadingButtonController m_sendButton;
};
