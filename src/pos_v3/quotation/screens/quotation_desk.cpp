/*
 * Stands between the quotation screens and a QuotationCubit. The getters derive the buttons' rules
 * from the cubit's state and the sale's transaction, the guarded actions test those rules again
 * before calling the cubit, and the cubit calls back through the dialog and file-saving overrides
 * at the end. The cubit exists only after setSales() has received a screen whose controller is
 * present, when start() builds it once; until then the button rules come out false. Screens learn
 * of updates through two broad signals, changed() and salesChanged(), not one per property.
 */
#include "quotation_desk.h"

#include "api/models/money.h"
#include "app/core/app_dialogs.h"
#include "app/core/app_localizations.h"
#include "app/core/coroutines.h"
#include "app/core/instance_locator.h"
#include "app/core/toasts.h"
#include "csv_file_dialog.h"
#include "file/file_dialogs.h"
#include "pos_v3/components/customers/customer_information_cards.h"
#include "pos_v3/transactions/landscape/sales_cashier_side.h"
#include "pos_v3/transactions/landscape/sales_screen_controller.h"
#include "pos_v3/managers/pos_session.h"
#include "pos_v3/quotation/cubit/quotation_cubit.h"
#include "pos_v3/transactions/sales_transaction_view_model.h"
#include "pos_v3/transactions/sales_transaction_controller.h"

#include <QSaveFile>
#include <QSet>

using namespace Qt::StringLiterals;

namespace
{
// Falls back to a fresh System on each call when no Service is registered; the fallback is not
// registered, so the caller holds its only reference.
template<typename Service, typename System>
std::shared_ptr<Service> registeredOr()
{
    std::shared_ptr<Service> service = InstanceLocator::instance().find<Service>();
    return service ? service : std::make_shared<System>();
}

/// The number's shortest text with at least one decimal: 3 is "3.0", 2.5 is "2.5".
QString shortNumber(double value)
{
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3". Large values turn to
    // exponent form, such as "1e+15", and get no ".0" appended.
    const QString text = QString::number(value, 'g', 15);
    return text.contains(u'.') || text.contains(u'e') ? text : text + u".0"_s;
}
} // namespace

QuotationDesk::QuotationDesk(QObject *parent)
    : QObject(parent)
    , m_logger(makeLogger(u"QuotationDesk"_s))
{
}

QuotationDesk::~QuotationDesk()
{
    // The cubit holds this desk as its dialogs and file saver, so it is closed while the desk's
    // members and bases still exist.
    if (m_cubit) {
        m_cubit->close();
    }
}

QObject *QuotationDesk::salesObject() const
{
    return m_sales;
}

void QuotationDesk::setSales(QObject *sales)
{
    auto *screen = qobject_cast<SalesScreenController *>(sales);
    // The first valid screen wins: later calls, and objects of another type, are ignored, so the
    // connections below are made once.
    if (m_sales || !screen) {
        return;
    }
    m_sales = screen;
    // The screen's holder may receive its controller after this desk.
    connect(screen, &SalesScreenController::controllerChanged, this, &QuotationDesk::start);
    connect(screen, &SalesScreenController::changed, this, &QuotationDesk::changed);
    start();
}

void QuotationDesk::start()
{
    SalesTransactionController *salesController = controller();
    // Runs from setSales() and again on every controllerChanged; an existing cubit makes the later
    // runs do nothing, so its connections are not doubled.
    if (m_cubit || !salesController) {
        return;
    }
    connect(m_sales->customers(), &CustomerSelectorController::customerChanged, this, &QuotationDesk::changed);
    const std::shared_ptr<UserSessionData> user = UserSessionData::signedIn();
    // The signed-in user takes precedence over the one stored in the sale's session. The desk is
    // passed twice, once as the dialogs and once as the file saver.
    m_cubit = std::make_unique<QuotationCubit>(salesController->sharedSession(),
                                               user ? *user : salesController->userSession(),
                                               QuotationCubit::Services{*salesController, *this, *this});
    // A quotation loaded into the sale is paid in cash, whatever kind the cashier had chosen.
    if (SalesCashierSide *side = m_sales->cashierSide()) {
        m_cubit->setCashier(&side->cashier());
    }
    connect(m_cubit.get(), &QuotationCubit::stateChanged, this, &QuotationDesk::changed);
    // The customer of a stored quotation loaded into the sale stays that quotation's.
    connect(m_cubit.get(), &QuotationCubit::stateChanged, this, [this] {
        const bool readOnly = m_cubit->state().makeCustomerReadOnly();
        // State changes arrive for many reasons, so the sales screen is told only when the value
        // flips. The field starts false, hence an initial false is not sent.
        if (readOnly != m_customerReadOnly) {
            m_customerReadOnly = readOnly;
            m_sales->setCustomerReadOnly(readOnly);
        }
    });
    connect(m_cubit.get(), &QuotationCubit::searchTextChanged, this, &QuotationDesk::changed);
    m_customerCards = new CustomerInformationCards(*salesController, this);
    // creditText() is read from these cards, so their reset has to refresh the properties bound to
    // changed().
    connect(m_customerCards, &QAbstractItemModel::modelReset, this, &QuotationDesk::changed);
    // The list model, the cards and the controller's answers become available only now, and their
    // properties listen to salesChanged(), not changed().
    Q_EMIT salesChanged();
    Q_EMIT changed();
}

SalesTransactionController *QuotationDesk::controller() const
{
    // Null without a screen, after the screen is destroyed (the pointer is guarded), or while its
    // holder has no controller of this type.
    return m_sales ? qobject_cast<SalesTransactionController *>(m_sales->controllerObject()) : nullptr;
}

QAbstractItemModel *QuotationDesk::quotations() const
{
    return m_cubit ? m_cubit->quotations() : nullptr;
}

QString QuotationDesk::searchText() const
{
    return m_cubit ? m_cubit->searchText() : QString();
}

QString QuotationDesk::listError() const
{
    // The message outlives its failure (a failed load of one quotation writes it too).
    const bool failed = m_cubit && m_cubit->state().getQuotationsStatus == RequestStatus::error;
    return failed ? m_cubit->state().getQuotationsErrorText() : QString();
}

bool QuotationDesk::listLoading() const
{
    return m_cubit && m_cubit->state().getQuotationsStatus == RequestStatus::loading;
}

bool QuotationDesk::detailsLoading() const
{
    return m_cubit && m_cubit->state().getQuotationsDetailsStatus == RequestStatus::loading;
}

bool QuotationDesk::listOffered() const
{
    return controller() && controller()->showQuotation();
}

bool QuotationDesk::hasCustomer() const
{
    return controller() && controller()->currentTransaction().hasCustomer.value();
}

bool QuotationDesk::online() const
{
    return controller() && controller()->currentTransaction().isOnline();
}

bool QuotationDesk::validating() const
{
    // A validation started from the sales screen itself counts as well, and through busy() it
    // blocks this desk's actions too.
    return m_cubit && (m_cubit->state().validateQuotationStatus == RequestStatus::loading || m_sales->validating());
}

bool QuotationDesk::validated() const
{
    return m_cubit && m_cubit->state().validateQuotationStatus == RequestStatus::success;
}

bool QuotationDesk::canValidate() const
{
    // An unchanged quotation is not validated twice: a successful validation keeps this false
    // until the cubit's status leaves success.
    return m_cubit && !controller()->validated.value() && m_cubit->posCart().isNotEmpty() && hasCustomer()
        && !validated() && !validating();
}

bool QuotationDesk::canToggleExport() const
{
    return validated() && !downloading();
}

bool QuotationDesk::exportShown() const
{
    return m_cubit && m_cubit->state().canDownloadQuotation;
}

QString QuotationDesk::exportLabelKey() const
{
    return exportShown() ? u"edit"_s : u"download"_s;
}

QString QuotationDesk::exportType() const
{
    if (!m_cubit || !m_cubit->state().downloadedQuotationType) {
        return {};
    }
    return *m_cubit->state().downloadedQuotationType == DownloadQuotationType::pdf ? u"pdf"_s : u"excel"_s;
}

bool QuotationDesk::canDownload() const
{
    return !exportType().isEmpty() && !downloading();
}

bool QuotationDesk::downloading() const
{
    return m_cubit && m_cubit->state().downloadSubmittedQuotationStatus == RequestStatus::loading;
}

bool QuotationDesk::canSubmit() const
{
    // Also in portrait: a submitted quotation is never sent a second time.
    return m_cubit && m_cubit->state().canSubmit() && !submitting();
}

bool QuotationDesk::submitting() const
{
    return m_cubit && m_cubit->state().submitQuotationStatus == RequestStatus::loading;
}

bool QuotationDesk::submitted() const
{
    return m_cubit && m_cubit->state().submitQuotationStatus == RequestStatus::success;
}

QString QuotationDesk::quotationNumber() const
{
    return m_cubit ? m_cubit->state().validatedQuotationId() : QString();
}

bool QuotationDesk::canUploadCsv() const
{
    return m_cubit && hasCustomer() && !m_cubit->state().sendingCsvFile() && !submitted();
}

bool QuotationDesk::busy() const
{
    // Reading the list, loading a stored quotation or sending a CSV file does not by itself make
    // the desk busy.
    return validating() || submitting() || downloading();
}

QVariantList QuotationDesk::offers() const
{
    return m_cubit ? m_cubit->state().availableOfferRows() : QVariantList();
}

QString QuotationDesk::piecesText() const
{
    if (!m_cubit) {
        return {};
    }
    QSet<QString> items;
    double quantity = 0;
    for (const CartLinePtr &line : m_cubit->posCart().lines()) {
        // The set counts an item once however many lines it has, while quantities add up per line.
        // Item A on lines of 2 and 1 and item B with 0.5 give "2 / 3.5"; an empty cart gives "0 /
        // 0.0".
        items.insert(line->item().id);
        quantity += line->enteredQuantity();
    }
    return localized(u"items_pieces"_s) + u" : "_s + QString::number(items.size()) + u" / "_s + shortNumber(quantity);
}

QString QuotationDesk::creditText() const
{
    if (!m_customerCards) {
        return {};
    }
    return m_customerCards->creditText();
}

bool QuotationDesk::discountOffered() const
{
    return controller() && controller()->allowDiscount();
}

bool QuotationDesk::cashier() const
{
    return controller() && controller()->isCashier();
}

void QuotationDesk::validate()
{
    if (canValidate()) {
        m_cubit->validate();
    }
}

void QuotationDesk::toggleExport()
{
    if (canToggleExport()) {
        m_cubit->startDownloadQuotation();
    }
}

void QuotationDesk::chooseExportType(const QString &type)
{
    if (m_cubit && !downloading()) {
        // Any text other than "pdf" selects Excel.
        m_cubit->selectDownloadQuotationType(type == u"pdf" ? DownloadQuotationType::pdf : DownloadQuotationType::excel);
    }
}

void QuotationDesk::download()
{
    if (canDownload()) {
        m_cubit->downloadValidatedQuotation();
    }
}

void QuotationDesk::submit()
{
    if (canSubmit()) {
        m_cubit->submit();
    }
}

void QuotationDesk::uploadCsv()
{
    if (canUploadCsv()) {
        m_cubit->uploadCsv();
    }
}

void QuotationDesk::downloadTemplate()
{
    if (m_cubit) {
        m_cubit->downloadTemplate();
    }
}

void QuotationDesk::clearAndReload()
{
    if (m_cubit && !busy()) {
        runDetached(clearTransaction());
    }
}

QCoro::Task<bool> QuotationDesk::clearTransaction()
{
    // The user may leave the screen while the question is open, destroying the desk, so members
    // are touched after the await only through this guarded pointer.
    const QPointer<QuotationDesk> self(this);
    // A submitted quotation is kept by the site: the next one asks nothing.
    const bool cleared = co_await controller()->clearCurrentTransactionAndReload(false, std::nullopt, true, !submitted());
    if (cleared && self && self->m_cubit) {
        // Hidden before the reset, so that a change signalled during it already finds the side
        // pane without offers. A refused clearing leaves both untouched.
        self->m_offersShown = false;
        self->m_cubit->reset();
        Q_EMIT self->changed();
    }
    co_return cleared;
}

void QuotationDesk::askForCustomer(bool toast)
{
    if (toast) {
        showToast(localized(u"select_customer_first"_s));
    } else {
        runDetached(showErrorDialog(localized(u"select_customer_first"_s)));
    }
}

void QuotationDesk::toggleOffers()
{
    // Offline the pane can be closed but not opened: shown turns to hidden, and hidden stays
    // hidden.
    m_offersShown = !m_offersShown && online();
    Q_EMIT changed();
}

void QuotationDesk::toggleOffer(int row)
{
    if (m_cubit && !busy()) {
        m_cubit->updateOfferApplied(row);
    }
}

void QuotationDesk::applyOffers()
{
    if (m_cubit && !busy()) {
        m_cubit->applyOffers();
    }
}

void QuotationDesk::addDiscount()
{
    if (m_sales && !busy()) {
        m_sales->openDiscount();
    }
}

void QuotationDesk::search(const QString &text)
{
    if (m_cubit) {
        // Surrounding blanks do not count: " 12 " searches for "12", and blanks alone search for
        // the empty text.
        m_cubit->search(text.trimmed());
    }
}

void QuotationDesk::refresh()
{
    if (m_cubit) {
        m_cubit->refresh();
    }
}

void QuotationDesk::loadQuotation(const QString &quotationId)
{
    if (m_cubit) {
        m_cubit->loadQuotation(quotationId);
    }
}

void QuotationDesk::downloadListed(int row, bool pdf)
{
    if (m_cubit && !downloading()) {
        m_cubit->downloadListedQuotation(row, pdf);
    }
}

// The message is taken by value because askForCustomer() detaches this coroutine, which can then
// outlive the caller's string.
QCoro::Task<> QuotationDesk::showErrorDialog(QString message)
{
    if (AppDialogs *dialogs = AppDialogs::instance()) {
        co_await dialogs->showErrorDialog(message);
    }
}

void QuotationDesk::showToast(QString message)
{
    if (Toasts *toasts = Toasts::instance()) {
        toasts->showToast(message);
    }
}

void QuotationDesk::showSnackbar(QString title, QString message)
{
    if (Toasts *toasts = Toasts::instance()) {
        toasts->showSnackbar(title, message);
    }
}

QCoro::Task<bool> QuotationDesk::confirm(QString message, QString acceptLabel, QString cancelLabel)
{
    AppDialogs *dialogs = AppDialogs::instance();
    // With nobody to ask, the answer is a refusal, so the step awaiting confirmation does not go
    // ahead.
    if (!dialogs) {
        co_return false;
    }
    const bool accepted = co_await dialogs->showQuestionDialog(QString(), message, acceptLabel, cancelLabel,
                                                               AppDialogs::DefaultAnswer::Reject);
    co_return accepted;
}

QCoro::Task<std::optional<QString>> QuotationDesk::pickCsvFile(QString title)
{
    // Kept in the coroutine's frame until the await ends, since a fallback dialog has no other
    // owner.
    const std::shared_ptr<CsvFileDialog> dialog = registeredOr<CsvFileDialog, SystemCsvFileDialog>();
    co_return co_await dialog->openCsvFile(std::move(title));
}

QCoro::Task<FileSaveResult> QuotationDesk::saveBytes(QByteArray bytes, QString suggestedName)
{
    const std::shared_ptr<FileDialogs> dialogs = registeredOr<FileDialogs, SystemFileDialogs>();
    const std::optional<QString> chosen = co_await dialogs->saveFilePath(suggestedName);
    if (!chosen) {
        // A cancel is a success without a path, which callers can tell apart from the error
        // returned below.
        co_return std::optional<QString>();
    }
    const QString path = fileNameWithExtension(*chosen, suggestedName);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // or short write leaves an existing file as it was. The checks stop at the first failure, and
    // a short write therefore never reaches commit().
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        m_logger.warning(u"The file could not be saved: "_s + path + u": "_s + file.errorString());
        co_return std::unexpected(file.errorString());
    }
    // Reports the path written, which can differ from the user's choice by its extension.
    co_return std::optional<QString>(path);
}
