// The CSV file of lines, the CSV template and the exports of a quotation.

#include "quotation_cubit.h"

#include "app/core/app_localizations.h"
#include "pos_v3/pos_client.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/quotation/cubit/quotation_dialogs.h"
#include "pos_v3/quotation/cubit/quotation_rules.h"
#include "pos_v3/services/cart_service.h"
#include "pos_v3/transactions/sales_transaction_controller.h"

#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// Asks in order for a customer, a file and, if the cart holds lines, consent to replace them.
// Stopping at any of these leaves the cart and the validation status as they were; the cart
// changes only after sendDraft has returned a complete draft.
QCoro::Task<> QuotationCubit::uploadCSVFile()
{
    const QPointer<QuotationCubit> self(this);
    const bool hasCustomer = co_await checkCustomer();
    if (!hasCustomer || !self) {
        co_return;
    }
    const std::optional<QString> path = co_await m_dialogs.pickCsvFile(text("pick_csv_file"));
    if (!self || !path) {
        co_return;
    }
    // Read before the question about replacing lines, so an unreadable file never makes the user
    // agree to lose them for nothing.
    const auto content = QuotationRules::readCsvFile(*path);
    if (!content) {
        co_await m_dialogs.showErrorDialog(content.error());
        co_return;
    }
    // The lines in the cart give way to the file's, but only once the server has read the file.
    const bool replacing = posCart().isNotEmpty();
    // Decided once, before any wait that follows, and used again below both to choose the draft id
    // and to clear the cart.
    if (replacing) {
        const bool proceed =
            co_await m_dialogs.confirm(text("clear_quotation_lines_warning_message"), text("proceed"), text("cancel"));
        if (!self || !proceed) {
            co_return;
        }
    }
    // Base64 is plain ASCII, so the Latin-1 conversion loses nothing. Each 3 bytes become 4
    // characters: "a,1" is sent as "YSwx".
    const QString csvFile = QString::fromLatin1(content->toBase64());
    update([&](QuotationState &state) {
        state.base64CsvFile = csvFile;
        state.validateQuotationStatus = RequestStatus::loading;
    });
    const quint64 ticket = m_validations.begin();
    std::optional<QString> revised;
    // When lines are being replaced, no draft id is sent, so the request doesn't revise the draft
    // that held the old lines. With an empty cart the last validated draft, if there is one, is
    // revised.
    if (!replacing && m_state.validatedQuotation) {
        revised = m_state.validatedQuotation->quotationId;
    }
    // The cart's own lines are left out, as the file supplies them.
    const QuotationTransactionIn request = draftRequest(false, revised, csvFile);
    const std::optional<CheckedDraft> checked = co_await sendDraft(ticket, request);
    // sendDraft has already shown any failure, and the cart still holds its former lines.
    if (!checked) {
        co_return;
    }
    const Quotation quotation =
        checked->draft.toQuotation(checked->items.values(), m_session->profileData().salesTaxes);
    if (replacing) {
        m_controller.cartService().resetCart();
        // Has to run before the final update, because it clears the validated quotation and the
        // status which that update sets.
        reset();
    }
    for (const CartLinePtr &line : quotation.lines) {
        posCart().addLine(line, false);
    }
    // The server's lines now stand in the cart: the file is not sent again.
    update([&](QuotationState &state) {
        state.validateQuotationStatus = RequestStatus::success;
        state.validateQuotationErrorMessage.reset();
        state.validatedQuotation = checked->draft;
        state.base64CsvFile.reset();
    });
}

// Yields one of three results: an error when the file can't be read or saved, an empty value when
// the user cancels, or the path chosen. The file lies in the caller's temporary folder, so the
// caller must keep that folder until this has finished.
QCoro::Task<FileSaveResult> QuotationCubit::saveDownloadedFile(QString path, QString suggestedName)
{
    auto bytes = QuotationRules::readFile(path);
    if (!bytes) {
        co_return std::unexpected(bytes.error());
    }
    // The bytes are moved to the saver, which spares a second copy of the whole file.
    co_return co_await m_saver.saveBytes(*std::move(bytes), std::move(suggestedName));
}

// Reports only through dialogs and a toast and sets no status. The temporary folder lives in the
// coroutine's frame, so it outlasts the download and the save and is deleted with its contents on
// every way out.
QCoro::Task<> QuotationCubit::downloadQuotationTemplate()
{
    const QPointer<QuotationCubit> self(this);
    // The server's file passes through a private folder on its way to where the user saves it.
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        co_await m_dialogs.showErrorDialog(folder.errorString());
        co_return;
    }
    const auto client = m_client;
    const QString folderPath = folder.path();
    const ApiResult<QString> file = co_await client->downloadQuotationItemsTemplate(folderPath);
    if (!self) {
        co_return;
    }
    if (!file) {
        co_await m_dialogs.showErrorDialog(file.error().message);
        co_return;
    }
    // The suggested name is the last part of the downloaded path: "/tmp/x/items.csv" suggests
    // "items.csv".
    const FileSaveResult saved = co_await saveDownloadedFile(file->data, QFileInfo(file->data).fileName());
    if (!self) {
        co_return;
    }
    if (!saved) {
        // The outer value tells failure from completion, the inner one a saved file from a
        // cancelled dialog; cancelling shows nothing.
        co_await m_dialogs.showErrorDialog(saved.error());
    } else if (*saved) {
        // The toast names the folder, not the file: "/home/u/items.csv" gives "/home/u".
        const QString savedFolder = QFileInfo(**saved).absolutePath();
        m_dialogs.showToast(AppLocalizations::instance()->valueOfFormat(u"file_saved_format"_s, {savedFolder}));
    }
}

void QuotationCubit::startDownloadQuotation()
{
    // Flips the flag, so a second call hides the choice again.
    update([](QuotationState &state) { state.canDownloadQuotation = !state.canDownloadQuotation; });
}

void QuotationCubit::selectDownloadQuotationType(QuotationEnums::DownloadQuotationType type)
{
    update([type](QuotationState &state) { state.downloadedQuotationType = type; });
}

QCoro::Task<> QuotationCubit::downloadSubmittedQuotation()
{
    if (!m_state.validatedQuotation) {
        m_dialogs.showToast(text("quotation_not_validated"));
        co_return;
    }
    const QuotationTransactionOut draft = *m_state.validatedQuotation;
    // The format is read now; choosing another one during the download doesn't affect this export.
    co_await downloadQuotationFile(draft.excel, draft.pdf, draft.quotationId, m_state.exportsPdf());
}

// Sets the status to loading, and while the holder lives each path ends it: error when the folder,
// the download or the save fails, initial when the user cancels, success once the file is saved.
QCoro::Task<> QuotationCubit::downloadQuotationFile(QUrl excelAddress, QUrl pdfAddress, QString quotationId,
                                                    bool isPdf)
{
    const QPointer<QuotationCubit> self(this);
    update([](QuotationState &state) { state.downloadSubmittedQuotationStatus = RequestStatus::loading; });
    const QString suggestedName = QuotationRules::exportFileName(quotationId, isPdf);
    // Deleted with its contents when the coroutine ends, so the save below must be awaited before
    // returning.
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        const QString message = folder.errorString();
        update([&](QuotationState &state) {
            state.downloadSubmittedQuotationStatus = RequestStatus::error;
            state.downloadSubmittedQuotationErrorMessage = message;
        });
        co_await m_dialogs.showErrorDialog(message);
        co_return;
    }
    const auto fileClient = m_fileClient;
    // A relative address is completed from the user's site, so "/files/q.pdf" takes the site's
    // scheme and host; an absolute address is used unchanged.
    const QUrl address = m_user.site.resolved(isPdf ? pdfAddress : excelAddress);
    const QString folderPath = folder.path();
    const ApiResult<QString> file = co_await fileClient->streamFile(address, folderPath, suggestedName);
    if (!self) {
        co_return;
    }
    if (!file) {
        const QString message = file.error().message;
        // The snackbar isn't awaited, so the holder needs no new check before the update.
        m_dialogs.showSnackbar(text("cannot_download_quotation"), message);
        update([&](QuotationState &state) {
            state.downloadSubmittedQuotationStatus = RequestStatus::error;
            state.downloadSubmittedQuotationErrorMessage = message;
        });
        co_return;
    }
    // The user's choice of name wins over the one the server gave its file.
    const FileSaveResult saved = co_await saveDownloadedFile(file->data, suggestedName);
    if (!self) {
        co_return;
    }
    if (!saved) {
        const QString message = saved.error();
        // The error is published first because the holder may be gone once the dialog closes.
        update([&](QuotationState &state) {
            state.downloadSubmittedQuotationStatus = RequestStatus::error;
            state.downloadSubmittedQuotationErrorMessage = message;
        });
        co_await m_dialogs.showErrorDialog(message);
        co_return;
    }
    if (!*saved) {
        // Cancelling the save dialog is the user's choice, not a failure.
        update([](QuotationState &state) { state.downloadSubmittedQuotationStatus = RequestStatus::initial; });
        co_return;
    }
    // Both layers may be unwrapped here only because failure and cancelling have returned above.
    const QString savedPath = **saved;
    m_dialogs.showSnackbar(text("file_saved_successfully"), savedPath);
    update([&](QuotationState &state) {
        state.downloadSubmittedQuotationStatus = RequestStatus::success;
        state.downloadSubmittedQuotationErrorMessage.reset();
        state.downloadedPath = savedPath;
    });
}
