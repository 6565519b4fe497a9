/*
 * Holds the contact form's input and sends it. Each setter copies the state, changes one field and
 * passes the copy to emitState, the one place that stores it and signals. submitMessage checks the
 * state, sends a snapshot through callApi and shows a failure in the error dialog.
 */
#include "contact_us_cubit.h"

#include "api/call_api.h"
#include "app/core/app_dialogs.h"
#include "app/core/app_localizations.h"
#include "identity/user_session_data.h"

#include <QPointer>

using namespace Qt::StringLiterals;

// The session is read once, here; a later sign-in does not change this object's site or address.
ContactUsCubit::ContactUsCubit(QObject *parent)
    : ContactUsCubit(UserSessionData::signedIn() ? UserSessionData::signedIn()->site : QUrl(),
                     UserSessionData::signedIn() ? UserSessionData::signedIn()->email : QString(), parent)
{
}

ContactUsCubit::ContactUsCubit(QUrl site, QString email, QObject *parent)
    : QObject(parent)
    , m_client(std::move(site))
    , m_email(std::move(email))
{
    // Titles are translated whenever they are read, so a language change only has to announce
    // them.
    if (AppLocalizations *localizations = AppLocalizations::instance()) {
        connect(localizations, &AppLocalizations::languageChanged, this, &ContactUsCubit::typeTitlesChanged);
    }
}

QList<TitledItem> ContactUsCubit::messageTypes()
{
    return {
        {u"Inquiry"_s, localized(u"inquiry"_s)},
        {u"Suggestion"_s, localized(u"suggestion"_s)},
        {u"Complaint"_s, localized(u"complaint"_s)},
    };
}

QStringList ContactUsCubit::typeTitles() const
{
    QStringList titles;
    for (const TitledItem &type : messageTypes()) {
        titles.append(type.title);
    }
    return titles;
}

int ContactUsCubit::selectedTypeIndex() const
{
    if (!m_state.selectedType) {
        return -1;
    }
    const QList<TitledItem> types = messageTypes();
    // Compared by id, because the stored title may be in an earlier language; "Suggestion" gives 1
    // in any language.
    const auto found = std::ranges::find(types, m_state.selectedType->id, &TitledItem::id);
    return found == types.end() ? -1 : int(found - types.begin());
}

void ContactUsCubit::emitState(ContactUsState state)
{
    // Setting " Hi " over a stored "Hi" trims to an equal state and emits nothing.
    if (state != m_state) {
        m_state = std::move(state);
        Q_EMIT stateChanged();
    }
}

void ContactUsCubit::selectTypeTitle(const QString &title)
{
    const QList<TitledItem> types = messageTypes();
    // Titles are compared in the current language, so the text must come from the present
    // typeTitles.
    const auto found = std::ranges::find(types, title, &TitledItem::title);
    if (found != types.end()) {
        selectType(*found);
    }
}

void ContactUsCubit::selectType(const TitledItem &type)
{
    ContactUsState changed = m_state;
    changed.selectedType = type;
    emitState(std::move(changed));
}

void ContactUsCubit::setTitle(const QString &text)
{
    ContactUsState changed = m_state;
    changed.title = text.trimmed();
    emitState(std::move(changed));
}

void ContactUsCubit::setDescription(const QString &text)
{
    ContactUsState changed = m_state;
    changed.description = text.trimmed();
    emitState(std::move(changed));
}

QCoro::Task<bool> ContactUsCubit::submitMessage()
{
    // This also guarantees that selectedType holds a value when the lambda below dereferences it.
    if (!m_state.isEnabled()) {
        co_return false;
    }
    // Captures copies, so edits made during the wait do not alter the message being sent.
    auto send = [client = m_client, state = m_state, email = m_email] {
        return client.submitContactMessage(state.description, email, state.title, state.selectedType->id);
    };
    const auto result = co_await callApi(std::move(send));
    if (result) {
        co_return true;
    }
    if (AppDialogs *dialogs = AppDialogs::instance()) {
        // The task yields false only after the dialog's own task has completed.
        co_await dialogs->showErrorDialog(result.error().message);
    }
    co_return false;
}
