#pragma once

#include "app/core/completion.h"
#include "html_to_pdf_renderer.h"

#include <QJsonObject>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>

class DevToolsConnection;

/**
 * @class HeadlessBrowser
 * The headless browser, started with a fresh private profile on the first print and kept for the
 * next ones (a warm browser prints several times faster), driven over the DevTools protocol. The page
 * of the last print is kept for the next one; a print while it is in use gets a page of its own, so
 * prints may overlap. The page is served to the browser from memory under
 * a private address: there is no file for it and no size limit of a data address.
 */
class HeadlessBrowser : public QObject, public HtmlToPdfRenderer
{
    Q_OBJECT

public:
    struct Timeouts {
        std::chrono::milliseconds start{30000};
        std::chrono::milliseconds command{30000};
        std::chrono::milliseconds pageLoad{30000};
    };

    explicit HeadlessBrowser(QObject *parent = nullptr);
    ~HeadlessBrowser() override;

    void setTimeouts(Timeouts timeouts) { m_timeouts = timeouts; }

    QCoro::Task<> printToPdf(QString executablePath, QString html, QString pdfPath) override;

    /// The browser's launch arguments for a profile folder.
    [[nodiscard]] static QStringList launchArguments(const QString &profilePath);

private:
    struct Page;

    QCoro::Task<> ensureStarted(QString executablePath);
    QCoro::Task<> launch(QString executablePath);
    QCoro::Task<std::unique_ptr<Page>> openPage(DevToolsConnection &connection);
    QCoro::Task<> printPage(DevToolsConnection &connection, Page &page, QString html, QString pdfPath);
    QCoro::Task<> writeStream(DevToolsConnection &connection, QString sessionId, QString handle, QString pdfPath);
    void stop();

    Timeouts m_timeouts;
    QString m_executablePath;
    QProcess *m_process = nullptr;
    std::unique_ptr<QTemporaryDir> m_profile;
    DevToolsConnection *m_connection = nullptr;
    std::optional<Completion<bool>> m_starting;
    /// The page of the last print, attached and listening, while no print uses it.
    std::unique_ptr<Page> m_idlePage;
};
