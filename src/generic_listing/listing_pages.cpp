/*
 * Builds the state holders behind the details page and the linked document page, and connects them
 * to the PDF controller of the page's report. Each holder gets the controller through a small
 * adapter that watches it without owning it, since the report can go before the holder does. The
 * details holder also gets an actions client made from the session's site and token, and a
 * function that saves a copy of a file. Missing preconditions give a null holder, which QML has to
 * expect.
 */
#include "listing_pages.h"

#include "app/core/instance_locator.h"
#include "app/core/logging.h"
#include "file/file_dialogs.h"
#include "file/saver_helper.h"
#include "identity/user_session_data.h"
#include "pdf/pdf_widget_controller.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace
{
/// The page's PDF controller as the details holders use it; nothing once the page's report is gone.
class ReportDocument : public ListingPdfDocument
{
public:
    explicit ReportDocument(PdfWidgetController *pdf)
        : m_pdf(pdf)
    {
    }

    [[nodiscard]] std::optional<QString> readyFile() const override
    {
        // A controller that is gone looks the same as one with no file ready: both give no path.
        return m_pdf ? m_pdf->readyFile() : std::nullopt;
    }
    [[nodiscard]] QCoro::Task<> onPrint() override
    {
        // Once the report is gone the task completes without doing anything, and the caller gets
        // no sign of it; sharing and downloading behave alike.
        if (m_pdf) {
            co_await m_pdf->onPrint();
        }
    }
    [[nodiscard]] QCoro::Task<> onShare() override
    {
        if (m_pdf) {
            co_await m_pdf->onShare();
        }
    }
    [[nodiscard]] QCoro::Task<> onDownload() override
    {
        if (m_pdf) {
            co_await m_pdf->onDownload();
        }
    }

private:
    // Becomes null by itself when the controller is destroyed. A raw pointer here would dangle,
    // because the holder shares ownership of this adapter but not of the controller.
    QPointer<PdfWidgetController> m_pdf;
};

/// The dialogs stay in the frame: the holder's function may go while the copy is being made.
QCoro::Task<std::optional<QString>> saveCopy(std::shared_ptr<FileDialogs> dialogs, QString path)
{
    SaverHelper saver(makeLogger(u"FileSaverHelper"_s), *dialogs);
    std::optional<QString> saved = co_await saver.saveFile(std::move(path));
    co_return saved;
}

QList<TitledItem> titledItems(const QVariantList &rows)
{
    QList<TitledItem> items;
    for (const QVariant &row : rows) {
        const QVariantMap map = row.toMap();
        // A missing key gives an empty text, and a row that is not a map still gives an item, with
        // both texts empty, so the result has as many items as the input.
        items.append({map.value(u"id"_s).toString(), map.value(u"title"_s).toString()});
    }
    return items;
}
} // namespace

ListingDetailsController *ListingPages::details(QObject *page, const QString &businessObject, const QString &title,
                                                const ListingItemOut &row, const QString &pdfAddress,
                                                PdfWidgetController *pdf, const QVariantList &actions) const
{
    const std::shared_ptr<UserSessionData> user = UserSessionData::signedIn();
    // Besides the page and the PDF controller, a signed-in user is required, because the actions
    // client below is built from the user's site and token.
    if (!page || !pdf || !user) {
        return nullptr;
    }
    // Dialogs registered with the locator take precedence; the system ones are made only when none
    // are found.
    std::shared_ptr<FileDialogs> dialogs = InstanceLocator::instance().find<FileDialogs>();
    if (!dialogs) {
        dialogs = std::make_shared<SystemFileDialogs>();
    }
    // The function keeps its own share of the dialogs and passes another to each copy it starts.
    auto saveFile = [dialogs](QString path) { return saveCopy(dialogs, std::move(path)); };
    // The page is passed last as the holder's parent, which ties the holder's lifetime to it.
    return new ListingDetailsController(title, row, QUrl(pdfAddress), titledItems(actions),
                                        std::make_shared<ReportDocument>(pdf),
                                        std::make_shared<const DefaultActionsClient>(user->site, businessObject, user->token),
                                        std::move(saveFile), page);
}

LinkDetailsController *ListingPages::linkDetails(QObject *page, const ListingLinkDetailsRequest &request,
                                                 PdfWidgetController *pdf) const
{
    // No session is asked for here: this holder is given no actions client and no save function.
    if (!page || !pdf) {
        return nullptr;
    }
    return new LinkDetailsController(request.address, request.title, request.autoPrint, request.actions,
                                     request.showPdfViewer, std::make_shared<ReportDocument>(pdf), page);
}
