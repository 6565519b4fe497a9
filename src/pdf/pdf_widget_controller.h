#pragma once

#include "app/core/state_controller.h"
#include "file/saver_helper.h"
#include "pdf/pdf_client.h"

#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <variant>

class FileDialogs;
class FileSharer;
class PrintDialog;

struct PdfInitialState {
    bool operator==(const PdfInitialState &) const = default;
};
struct PdfLoadingState {
    bool operator==(const PdfLoadingState &) const = default;
};
/// The downloaded PDF.
struct PdfSuccessState {
    QString path;
    bool operator==(const PdfSuccessState &) const = default;
};
/// The failure's message.
struct PdfErrorState {
    QString message;
    bool operator==(const PdfErrorState &) const = default;
};
using PdfState = std::variant<PdfInitialState, PdfLoadingState, PdfSuccessState, PdfErrorState>;

/**
 * @class PdfWidgetController
 * The state behind a PDF report view: downloads the address's PDF (through callApi), keeps it as a file
 * and offers print, share and save. The files are "pdf-<milliseconds>.pdf" in a private temporary folder
 * of this controller, removed with it: reports (statements hold financial data) never pile up in the
 * user's folders; saving makes the user's own copy. Notices for the user are toastRequested.
 */
class PdfWidgetController : public StateController<PdfState>
{
    Q_OBJECT
    /// @brief Where the report stands; the view shows a spinner, the viewer, or the error with a retry.
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    /// @brief The PDF to show while the status is Success, else empty.
    Q_PROPERTY(QUrl fileUrl READ fileUrl NOTIFY stateChanged)
    /// @brief The failure's message while the status is Error, else empty.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)

public:
    enum class Status { Initial, Loading, Success, Error };
    Q_ENUM(Status)

    struct Services {
        PrintDialog &printDialog;
        FileSharer &sharer;
        FileDialogs &fileDialogs;
        /// Where onDownload saves the user's copy.
        QString downloadsFolder = SaverHelper::defaultDownloadsFolder();
    };

    PdfWidgetController(PdfClient client, QUrl address, Services services, bool autoPrint = false,
                        QObject *parent = nullptr);

    [[nodiscard]] Status status() const { return static_cast<Status>(state().index()); }
    /// The downloaded file's path, once there is one.
    [[nodiscard]] std::optional<QString> readyFile() const;
    [[nodiscard]] QUrl fileUrl() const;
    [[nodiscard]] QString errorMessage() const;

    /// Loading, then the downloaded file or the failure's message; with autoPrint the print dialog then opens.
    QCoro::Task<> getReportPDF();
    /// What the report is, for the print dialog's title (the title of the screen that shows it).
    void setDocumentTitle(const QString &title) { m_documentTitle = title; }
    /// The print dialog for the file; "file_not_ready" before there is one.
    QCoro::Task<> onPrint();
    /// The file handed to the desktop; "file_not_ready" before there is one.
    QCoro::Task<> onShare();
    /// A copy in the downloads folder ("file_saved_to" and its path, or "file_not_saved"); "file_not_ready"
    /// before there is a file.
    QCoro::Task<> onDownload();

    // The same without waiting, for the view (the retry button runs load).
    Q_INVOKABLE void load();
    Q_INVOKABLE void print();
    Q_INVOKABLE void share();
    Q_INVOKABLE void download();

Q_SIGNALS:
    /// A short notice for the user.
    void toastRequested(const QString &message);

private:
    /// The ready file's path, or the "file_not_ready" toast and none.
    [[nodiscard]] std::optional<QString> fileOrNotReady();

    PdfClient m_client;
    QUrl m_address;
    Services m_services;
    bool m_autoPrint;
    QString m_documentTitle;
    QTemporaryDir m_folder;
};
