/*
 * Fetches a report PDF from one address, keeps it as a local file and lets the user print, share
 * or save it. getReportPDF moves the state from loading to success, which carries the file's path,
 * or to error, which carries a message. The user actions take the path back out of that state, so
 * before a success they end with a toast. A coroutine here can resume after its controller has
 * been destroyed, which is why each of these operations holds a QPointer across its wait.
 */
#include "pdf_widget_controller.h"

#include "print_dialog.h"
#include "print_error.h"

#include "api/call_api.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "file/file_sharer.h"

#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QSaveFile>

using namespace Qt::StringLiterals;

PdfWidgetController::PdfWidgetController(PdfClient client, QUrl address, Services services, bool autoPrint,
                                         QObject *parent)
    : StateController(PdfInitialState{}, makeLogger(u"PdfWidgetController"_s), parent)
    , m_client(std::move(client))
    , m_address(std::move(address))
    , m_services(std::move(services))
    , m_autoPrint(autoPrint)
    , m_folder(QDir(QDir::tempPath()).filePath(u"vexa-reports-XXXXXX"_s))
{
}

QUrl PdfWidgetController::fileUrl() const
{
    const auto *success = std::get_if<PdfSuccessState>(&state());
    return success ? QUrl::fromLocalFile(success->path) : QUrl();
}

QString PdfWidgetController::errorMessage() const
{
    const auto *error = std::get_if<PdfErrorState>(&state());
    return error ? error->message : QString();
}

QCoro::Task<> PdfWidgetController::getReportPDF()
{
    setState(PdfLoadingState{});
    // Taken before the first suspension: a QPointer turns null when the object is destroyed,
    // whereas `this` would be left dangling.
    const QPointer<PdfWidgetController> self(this);
    // Client and address are copied into the closure, so the request itself reads no member of the
    // controller.
    const auto fetch = [client = m_client, address = m_address] { return client.getBinaryFile(address); };
    const ApiResult<QByteArray> pdf = co_await callApi(fetch);
    if (!self) {
        co_return; // the view went away meanwhile
    }
    if (!pdf) {
        setState(PdfErrorState{pdf.error().message});
        co_return;
    }
    // The milliseconds normally give a reload a new name, so fileUrl changes with it and the view
    // does not keep showing the earlier file.
    const QString path =
        QDir(m_folder.path()).filePath(u"pdf-"_s + QString::number(QDateTime::currentMSecsSinceEpoch()) + u".pdf"_s);
    QSaveFile file(path);
    // The tests run in this order and stop at the first failure. QSaveFile writes to a temporary
    // file and gives it the final name only in commit(), so a short write leaves no partial PDF
    // under `path`.
    if (!m_folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(pdf->data) != pdf->data.size()
        || !file.commit()) {
        logger().error(u"Cannot write the report to "_s + path, file.errorString());
        setState(PdfErrorState{localized(u"error"_s)});
        co_return;
    }
    setState(PdfSuccessState{path});
    // Must follow the success state, because onPrint takes the path from it.
    if (m_autoPrint) {
        co_await onPrint();
    }
}

std::optional<QString> PdfWidgetController::readyFile() const
{
    const auto *success = std::get_if<PdfSuccessState>(&state());
    return success ? std::optional(success->path) : std::nullopt;
}

std::optional<QString> PdfWidgetController::fileOrNotReady()
{
    std::optional<QString> path = readyFile();
    if (!path) {
        Q_EMIT toastRequested(localized(u"file_not_ready"_s));
    }
    return path;
}

QCoro::Task<> PdfWidgetController::onPrint()
{
    // A copy of the path: a reload that replaces the state while the dialog is open does not
    // change which file is printed.
    const std::optional<QString> path = fileOrNotReady();
    if (!path) {
        co_return;
    }
    const QPointer<PdfWidgetController> self(this);
    bool printed = true;
    try {
        // The yielded bool is dropped on purpose: false means the user cancelled, which needs no
        // toast.
        co_await m_services.printDialog.print(*path, m_documentTitle);
    } catch (const PrintError &error) {
        logger().error(u"Cannot print "_s + *path, QString::fromUtf8(error.what()));
        printed = false;
    }
    if (self && !printed) {
        Q_EMIT toastRequested(localized(u"file_not_printed"_s));
    }
}

QCoro::Task<> PdfWidgetController::onShare()
{
    const std::optional<QString> path = fileOrNotReady();
    if (!path) {
        co_return;
    }
    const QPointer<PdfWidgetController> self(this);
    const bool shared = co_await m_services.sharer.share(*path);
    if (self && !shared) {
        Q_EMIT toastRequested(localized(u"file_not_shared"_s));
    }
}

QCoro::Task<> PdfWidgetController::onDownload()
{
    const std::optional<QString> path = fileOrNotReady();
    if (!path) {
        co_return;
    }
    const QPointer<PdfWidgetController> self(this);
    // Lives in the coroutine's frame, so it outlasts the wait for saveFile.
    SaverHelper saver(makeLogger(u"FileSaverHelper"_s), m_services.fileDialogs, m_services.downloadsFolder);
    const std::optional<QString> saved = co_await saver.saveFile(*path);
    if (!self) {
        co_return;
    }
    Q_EMIT toastRequested(saved ? localized(u"file_saved_to"_s) + u' ' + *saved : localized(u"file_not_saved"_s));
}

void PdfWidgetController::load()
{
    runDetached(getReportPDF());
}

void PdfWidgetController::print()
{
    runDetached(onPrint());
}

void PdfWidgetController::share()
{
    runDetached(onShare());
}

void PdfWidgetController::download()
{
    runDetached(onDownload());
}
