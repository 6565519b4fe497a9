#pragma once

#include "api/models/titled_item.h"
#include "app/core/logging.h"
#include "listing_clients.h"
#include "listing_models.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

/// The action ids the details pages handle themselves.
namespace ListingActionIds
{
inline const QString DownloadPdf = QStringLiteral("DownloadPDF");
inline const QString SharePdf = QStringLiteral("SharePDF");
inline const QString PrintPdf = QStringLiteral("PrintPDF");
inline const QString ShowInvoice = QStringLiteral("ShowInvoice");
} // namespace ListingActionIds

/**
 * @class ListingPdfDocument
 * What the details pages use of the PDF they show (the PDF controller of the page): its local file once
 * it has arrived, and its print, share and save operations, each of which says "file_not_ready" itself
 * while the file is not there.
 */
class ListingPdfDocument
{
public:
    virtual ~ListingPdfDocument() = default;
    [[nodiscard]] virtual std::optional<QString> readyFile() const = 0;
    [[nodiscard]] virtual QCoro::Task<> onPrint() = 0;
    [[nodiscard]] virtual QCoro::Task<> onShare() = 0;
    [[nodiscard]] virtual QCoro::Task<> onDownload() = 0;
};

/// The note and sending state of the actions of one row.
struct ListingActionsState {
    Q_GADGET
    QML_VALUE_TYPE(listingActionsState)

    Q_PROPERTY(bool isLoading MEMBER isLoading)
    Q_PROPERTY(QString notes MEMBER notes)

public:
    bool isLoading = false;
    QString notes;

    bool operator==(const ListingActionsState &) const = default;
};

/**
 * @class ListingActionsCubit
 * Sends the server actions of one row with the user's note, and saves the row's document. The note
 * stays while the details page is open, for every action opened from it. A note longer than 1,000
 * characters is refused before sending.
 */
class ListingActionsCubit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the listing details page")

    Q_PROPERTY(ListingActionsState state READ state NOTIFY stateChanged)

public:
    static constexpr qsizetype MaxNotesLength = 1000;
    /// Saves a copy of a local file where the user chooses; the saved path, or none.
    using SaveFile = std::function<QCoro::Task<std::optional<QString>>(QString path)>;

    ListingActionsCubit(std::shared_ptr<const ListingActionsBaseClient> client, QString rowId, SaveFile saveFile,
                        QObject *parent = nullptr);

    [[nodiscard]] const ListingActionsState &state() const { return m_state; }
    [[nodiscard]] const QString &rowId() const { return m_rowId; }

    /// The note becomes the text.
    Q_INVOKABLE void updateNotes(const QString &text);
    /**
     * Sends the action with the row id and the note; true once the server accepted it (toast
     * "action_submitted_successfully"). A note over the limit is the toast "max_length_is 1000" and
     * false with nothing sent; a refusal is its message as a toast and false, the note kept.
     */
    QCoro::Task<bool> submitAction(QString actionId);
    /// Runs submitAction without waiting; `actionSubmitted` tells the page when it succeeded.
    Q_INVOKABLE void submit(const QString &actionId);
    /// Saves a copy of the local document: toast "file_saved_to" and the path, or "file_not_saved".
    QCoro::Task<> downloadFile(QString path);

Q_SIGNALS:
    void stateChanged();
    void toastRequested(const QString &message);
    void actionSubmitted();

private:
    void emitState(ListingActionsState state);

    Logger m_logger = makeLogger(QStringLiteral("ListingActionsCubit"));
    std::shared_ptr<const ListingActionsBaseClient> m_client;
    QString m_rowId;
    SaveFile m_saveFile;
    ListingActionsState m_state;
};

/**
 * @class ListingDetailsController
 * The details page of a listing row: its title (the page title and the row id), its document and the
 * actions offered on the action button. Saving and sharing the document work once it has arrived (else
 * "file_not_ready"); any other action asks for the actions page of the row (`actionPageRequested`),
 * which shares this page's `actions` holder. Nothing opens while an action is being sent. A row without
 * an id offers no server actions, which need the id.
 */
class ListingDetailsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the opener of a listing row's details")

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString rowId READ rowId CONSTANT)
    Q_PROPERTY(QUrl pdfAddress READ pdfAddress CONSTANT)
    /// @brief The labels of the action chooser; empty: no action button.
    Q_PROPERTY(QStringList actionLabels READ actionLabels CONSTANT)
    Q_PROPERTY(ListingActionsCubit *actions READ actions CONSTANT)

public:
    /// The actions holder is made here, for the row, with the client and the file saver.
    ListingDetailsController(QString title, ListingItemOut row, QUrl pdfAddress, QList<TitledItem> actions,
                             std::shared_ptr<ListingPdfDocument> document,
                             std::shared_ptr<const ListingActionsBaseClient> actionsClient,
                             ListingActionsCubit::SaveFile saveFile, QObject *parent = nullptr);

    [[nodiscard]] const QString &title() const { return m_title; }
    [[nodiscard]] QString rowId() const { return m_row.idText(); }
    [[nodiscard]] const QUrl &pdfAddress() const { return m_pdfAddress; }
    [[nodiscard]] QStringList actionLabels() const;
    [[nodiscard]] ListingActionsCubit *actions() const { return m_actions; }

    /// Runs the first action with this label (nothing while an action is being sent).
    Q_INVOKABLE void chooseAction(const QString &label);
    QCoro::Task<> onAction(TitledItem action);

Q_SIGNALS:
    /// Opens the actions page for the action, over this page.
    void actionPageRequested(const QString &actionId, const QString &label);
    void toastRequested(const QString &message);

private:
    QString m_title;
    ListingItemOut m_row;
    QUrl m_pdfAddress;
    QList<TitledItem> m_actionList;
    std::shared_ptr<ListingPdfDocument> m_document;
    ListingActionsCubit *m_actions;
};

/**
 * @class LinkDetailsController
 * The page of a linked document: it shows the PDF viewer, or "printing" while the document prints (and
 * from the start when it was opened to print without the viewer, until "ShowInvoice" is chosen); its
 * actions save, share or print the document or show the viewer.
 */
class LinkDetailsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the opener of a linked document")

    Q_PROPERTY(QUrl address READ address CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool autoPrint READ autoPrint CONSTANT)
    Q_PROPERTY(QStringList actionLabels READ actionLabels CONSTANT)
    Q_PROPERTY(bool isPrinting READ isPrinting NOTIFY viewChanged)
    /// @brief True when the page shows the viewer; false when it shows "printing".
    Q_PROPERTY(bool showsViewer READ showsViewer NOTIFY viewChanged)

public:
    LinkDetailsController(QUrl address, QString title, bool autoPrint, QList<TitledItem> actions, bool showPdfViewer,
                          std::shared_ptr<ListingPdfDocument> document, QObject *parent = nullptr);

    [[nodiscard]] const QUrl &address() const { return m_address; }
    [[nodiscard]] const QString &title() const { return m_title; }
    [[nodiscard]] bool autoPrint() const { return m_autoPrint; }
    [[nodiscard]] QStringList actionLabels() const;
    [[nodiscard]] bool isPrinting() const { return m_isPrinting; }
    [[nodiscard]] bool showsViewer() const { return !m_isPrinting && m_showViewer; }

    /// Runs the first action with this label.
    Q_INVOKABLE void chooseAction(const QString &label);
    QCoro::Task<> onAction(QString actionId);

Q_SIGNALS:
    void viewChanged();

private:
    void setView(bool isPrinting, bool showViewer);

    QUrl m_address;
    QString m_title;
    bool m_autoPrint;
    QList<TitledItem> m_actionList;
    std::shared_ptr<ListingPdfDocument> m_document;
    bool m_isPrinting;
    bool m_showViewer;
};

/// The first action with this label, as the action choosers pick.
[[nodiscard]] std::optional<TitledItem> actionLabelled(const QList<TitledItem> &actions, const QString &label);
