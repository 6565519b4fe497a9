/*
 * Holds the non-template helpers of the state controllers: text unwrapping and the failure path of
 * ensureState().
 */
#include "state_controller.h"

#include "app_dialogs.h"

using namespace Qt::StringLiterals;

QString stripInstanceOf(const QString &text)
{
    const QString prefix = u"Instance of '"_s;
    if (!text.startsWith(prefix)) {
        return text;
    }
    const QString rest = text.mid(prefix.size());
    // Drops the closing quote: "Instance of 'Idle'" gives "Idle".
    return rest.isEmpty() ? rest : rest.chopped(1);
}

void StateControllerBase::failUnexpectedState(const QString &message)
{
    // Without dialogs, the exception alone reports the failure.
    if (AppDialogs *dialogs = AppDialogs::instance()) {
        dialogs->showErrorDialogDetached(message);
    }
    throw UnexpectedStateError(message);
}
