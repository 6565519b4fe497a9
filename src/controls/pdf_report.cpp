/*
 * Keeps one PDF controller for the current address and swaps it when the address changes. The
 * constructor picks the three services, setAddress builds a controller on references to them and
 * starts its load, and setTitle passes the title to that controller or keeps it for the next one.
 */
#include "pdf_report.h"

#include "app/core/instance_locator.h"
#include "file/file_dialogs.h"
#include "file/file_sharer.h"
#include "identity/user_session_data.h"
#include "pdf/print_dialog.h"

namespace
{
template<typename Service, typename System>
std::shared_ptr<Service> registeredOr()
{
    std::shared_ptr<Service> service = InstanceLocator::instance().find<Service>();
    return service ? service : std::make_shared<System>();
}
} // namespace

PdfReport::PdfReport(QObject *parent)
    : QObject(parent)
    , m_printDialog(registeredOr<PrintDialog, SystemPrintDialog>())
    , m_sharer(registeredOr<FileSharer, DesktopFileSharer>())
    , m_fileDialogs(registeredOr<FileDialogs, SystemFileDialogs>())
{
}

// The controller goes before the services it refers to.
PdfReport::~PdfReport()
{
    delete m_controller;
}

void PdfReport::setAddress(const QString &address)
{
    // The same address is skipped only once a controller exists, so a first call with an empty
    // address, equal to the initial m_address, still builds one.
    if (address == m_address && m_controller) {
        return;
    }
    m_address = address;
    const std::shared_ptr<UserSessionData> session = UserSessionData::signedIn();
    const QUrl site = session ? session->site : QUrl();
    PdfWidgetController *old = m_controller;
    m_controller = new PdfWidgetController(PdfClient(site, session ? session->token : QString()),
                                           site.resolved(QUrl(address, QUrl::TolerantMode)),
                                           {*m_printDialog, *m_sharer, *m_fileDialogs}, false, this);
    m_controller->setDocumentTitle(m_title);
    m_controller->load();
    Q_EMIT addressChanged();
    // Deleted after the signal, so bindings move to the new controller while the old object still
    // exists.
    delete old;
}

void PdfReport::setTitle(const QString &title)
{
    if (title == m_title) {
        return;
    }
    m_title = title;
    if (m_controller) {
        m_controller->setDocumentTitle(title);
    }
    Q_EMIT titleChanged();
}
