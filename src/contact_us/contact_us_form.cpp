/*
 * Ties the send button to submitMessage; on success it shows a toast, if a Toasts instance exists,
 * then emits closeRequested.
 */
#include "contact_us_form.h"

#include "app/core/app_localizations.h"
#include "app/core/toasts.h"

using namespace Qt::StringLiterals;

ContactUsForm::ContactUsForm(QObject *parent)
    : QObject(parent)
{
    m_sendButton.setAction([this] { return m_cubit.submitMessage(); });
    m_sendButton.setOnSuccess([this] {
        if (Toasts *toasts = Toasts::instance()) {
            toasts->showToast(localized(u"thank_you_for_message"_s));
        }
        Q_EMIT closeRequested();
    });
}
