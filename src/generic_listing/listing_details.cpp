/*
 * Carries out the actions offered on a listing row's details page and on a link's page. The view
 * hands back a label, which is matched to an action; the action then works on the shared PDF
 * document, changes the view flags or asks for a page of its own. Notes and submission to the
 * server belong to a separate object that publishes its state as a whole. The work runs in
 * detached coroutines, so code that goes on after an await first checks that its object still
 * exists.
 */
#include "listing_details.h"

#include "api/call_api.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace
{
QStringList labelsOf(const QList<TitledItem> &actions)
{
    QStringList labels;
    for (const TitledItem &action : actions) {
        labels.append(action.title);
    }
    return labels;
}

// These two work on the PDF file alone, which is why they are also offered for a row without an
// id.
bool isDocumentAction(const TitledItem &action)
{
    return action.id == ListingActionIds::DownloadPdf || action.id == ListingActionIds::SharePdf;
}
} // namespace

// The match is exact, and of two actions with the same title the first in the list is taken.
std::optional<TitledItem> actionLabelled(const QList<TitledItem> &actions, const QString &label)
{
    const auto action = std::ranges::find_if(actions, [&](const TitledItem &item) { return item.title == label; });
    return action == actions.end() ? std::nullopt : std::optional(*action);
}

ListingActionsCubit::ListingActionsCubit(std::shared_ptr<const ListingActionsBaseClient> client, QString rowId,
                                         SaveFile saveFile, QObject *parent)
    : QObject(parent)
    , m_client(std::move(client))
    , m_rowId(std::move(rowId))
    , m_saveFile(std::move(saveFile))
{
}

// Only a flip of isLoading is logged, so typing notes leaves no trace in the log. The comparison
// must come before the move that replaces the old state.
void ListingActionsCubit::emitState(ListingActionsState state)
{
    if (state.isLoading != m_state.isLoading) {
        m_logger.info(state.isLoading ? u"Sending an action"_s : u"Action answered"_s);
    }
    if (state != m_state) {
        m_state = std::move(state);
        Q_EMIT stateChanged();
    }
}

void ListingActionsCubit::updateNotes(const QString &text)
{
    ListingActionsState next = m_state;
    next.notes = text;
    emitState(std::move(next));
}

// Gives true only when the server accepted the action; notes over the limit, a failed call and an
// object destroyed meanwhile all give false. Notes of exactly MaxNotesLength characters pass, and
// an emoji stored as two UTF-16 units counts as one.
QCoro::Task<bool> ListingActionsCubit::submitAction(QString actionId)
{
    // The limit is counted in characters as the user sees them, not in UTF-16 units.
    if (m_state.notes.toUcs4().size() > MaxNotesLength) {
        Q_EMIT toastRequested(localized(u"max_length_is"_s) + u' ' + QString::number(MaxNotesLength));
        co_return false;
    }
    ListingActionsState loading = m_state;
    loading.isLoading = true;
    emitState(std::move(loading));
    const QPointer<ListingActionsCubit> self(this);
    const std::shared_ptr<const ListingActionsBaseClient> client = m_client;
    // The call owns copies of all it needs, so it can finish after this object is gone, and later
    // typing does not alter the notes being sent.
    auto call = [client, actionId, rowId = m_rowId, notes = m_state.notes] {
        return client->submitAction(actionId, rowId, notes);
    };
    // Made apart from the await: g++ 12 destroys the temporaries of a co_await expression twice.
    auto pending = callApi(std::move(call));
    const ApiResult<QJsonValue> result = co_await std::move(pending);
    if (!self) {
        co_return false;
    }
    // Copied afresh from the current state, not from the one before the await, so notes typed
    // during the call are kept.
    ListingActionsState done = m_state;
    done.isLoading = false;
    emitState(std::move(done));
    if (!result) {
        Q_EMIT toastRequested(result.error().message);
        co_return false;
    }
    Q_EMIT toastRequested(localized(u"action_submitted_successfully"_s));
    co_return true;
}

void ListingActionsCubit::submit(const QString &actionId)
{
    // The lambda captures nothing because its object dies before the coroutine ends; parameters
    // are copied into the coroutine frame. A QCoro task starts at once, so self is still set for
    // the first call and needs testing only after the await.
    runDetached([](QPointer<ListingActionsCubit> self, QString id) -> QCoro::Task<> {
        auto pending = self->submitAction(id);
        const bool submitted = co_await std::move(pending);
        if (submitted && self) {
            Q_EMIT self->actionSubmitted();
        }
    }(this, actionId));
}

QCoro::Task<> ListingActionsCubit::downloadFile(QString path)
{
    const QPointer<ListingActionsCubit> self(this);
    // The saver lives on in this frame, whatever becomes of the holder meanwhile.
    const SaveFile saveFile = m_saveFile;
    auto pending = saveFile(path);
    const std::optional<QString> saved = co_await std::move(pending);
    if (!self) {
        co_return;
    }
    Q_EMIT toastRequested(saved ? localized(u"file_saved_to"_s) + u' ' + *saved : localized(u"file_not_saved"_s));
}

// The actions object takes the row's id from m_row, as row has been moved from by then. Members
// are initialised in declaration order, so m_row has to stay declared before m_actions.
ListingDetailsController::ListingDetailsController(QString title, ListingItemOut row, QUrl pdfAddress,
                                                   QList<TitledItem> actions, std::shared_ptr<ListingPdfDocument> document,
                                                   std::shared_ptr<const ListingActionsBaseClient> actionsClient,
                                                   ListingActionsCubit::SaveFile saveFile, QObject *parent)
    : QObject(parent)
    , m_title(std::move(title))
    , m_row(std::move(row))
    , m_pdfAddress(std::move(pdfAddress))
    , m_document(std::move(document))
    , m_actions(new ListingActionsCubit(std::move(actionsClient), m_row.idText(), std::move(saveFile), this))
{
    // Submitting needs a row id: without one, a list of download, share and one other action
    // shrinks to the first two.
    for (const TitledItem &action : actions) {
        if (m_row.hasId() || isDocumentAction(action)) {
            m_actionList.append(action);
        }
    }
}

QStringList ListingDetailsController::actionLabels() const
{
    return labelsOf(m_actionList);
}

void ListingDetailsController::chooseAction(const QString &label)
{
    // Only a submission sets isLoading, so a running download does not block further choices.
    if (m_actions->state().isLoading) {
        return;
    }
    if (const std::optional<TitledItem> action = actionLabelled(m_actionList, label)) {
        runDetached(onAction(*action));
    }
}

// Other actions are not submitted here: the signal asks for their page, and sending is left to the
// actions object.
QCoro::Task<> ListingDetailsController::onAction(TitledItem action)
{
    if (!isDocumentAction(action)) {
        Q_EMIT actionPageRequested(action.id, action.title);
        co_return;
    }
    // Sharing is also held back until the file is ready, although only the download uses the path.
    const std::optional<QString> file = m_document->readyFile();
    if (!file) {
        Q_EMIT toastRequested(localized(u"file_not_ready"_s));
        co_return;
    }
    // Made apart from the awaits: g++ 12 destroys the temporaries of a co_await expression twice.
    auto pending = action.id == ListingActionIds::DownloadPdf ? m_actions->downloadFile(*file) : m_document->onShare();
    // Nothing after this await uses the controller, so no check for its destruction follows.
    co_await std::move(pending);
}

// Without the viewer the page starts as printing: showPdfViewer false gives isPrinting true and
// showViewer false.
LinkDetailsController::LinkDetailsController(QUrl address, QString title, bool autoPrint, QList<TitledItem> actions,
                                             bool showPdfViewer, std::shared_ptr<ListingPdfDocument> document,
                                             QObject *parent)
    : QObject(parent)
    , m_address(std::move(address))
    , m_title(std::move(title))
    , m_autoPrint(autoPrint)
    , m_actionList(std::move(actions))
    , m_document(std::move(document))
    , m_isPrinting(!showPdfViewer)
    , m_showViewer(showPdfViewer)
{
}

QStringList LinkDetailsController::actionLabels() const
{
    return labelsOf(m_actionList);
}

// Both flags are set before the single signal, so a listener never sees one new and one old.
void LinkDetailsController::setView(bool isPrinting, bool showViewer)
{
    if (isPrinting != m_isPrinting || showViewer != m_showViewer) {
        m_isPrinting = isPrinting;
        m_showViewer = showViewer;
        Q_EMIT viewChanged();
    }
}

void LinkDetailsController::chooseAction(const QString &label)
{
    if (const std::optional<TitledItem> action = actionLabelled(m_actionList, label)) {
        runDetached(onAction(action->id));
    }
}

// An id other than the four tested here does nothing.
QCoro::Task<> LinkDetailsController::onAction(QString actionId)
{
    // The document is shared with the print in flight, which may end after the page has closed.
    const std::shared_ptr<ListingPdfDocument> document = m_document;
    if (actionId == ListingActionIds::DownloadPdf) {
        auto pending = document->onDownload();
        co_await std::move(pending);
    } else if (actionId == ListingActionIds::SharePdf) {
        auto pending = document->onShare();
        co_await std::move(pending);
    } else if (actionId == ListingActionIds::PrintPdf) {
        const QPointer<LinkDetailsController> self(this);
        setView(true, m_showViewer);
        auto pending = document->onPrint();
        co_await std::move(pending);
        if (self) {
            // The viewer flag is read again after the print. If ShowInvoice ran meanwhile and made
            // it true, the viewer stays open when printing ends.
            setView(false, m_showViewer);
        }
    } else if (actionId == ListingActionIds::ShowInvoice) {
        setView(false, true);
    }
}
