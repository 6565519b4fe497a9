#pragma once

#include "pdf/pdf_widget_controller.h"

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <memory>

class FileDialogs;
class FileSharer;
class PrintDialog;

/// The PDF controller as the report views see it; its makers are C++ (PdfReport, the listing screens).
struct PdfWidgetControllerForeign {
    Q_GADGET
    QML_FOREIGN(PdfWidgetController)
    QML_NAMED_ELEMENT(PdfWidgetController)
    QML_UNCREATABLE("Made by the screen that shows the report")
};

/**
 * @class PdfReport
 * The report of a basic PDF screen: for its address (a relative one read against the signed-in site), a
 * PdfWidgetController with the signed-in user's client that starts downloading at once. Printing,
 * sharing and saving go through the PrintDialog, FileSharer and FileDialogs registered in the instance
 * locator, or the system's where none is. A new address replaces the controller.
 *
 *     PdfReport { id: report; address: root.address }
 *     PdfWidget { controller: report.controller }
 */
class PdfReport : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// @brief The server address of the PDF.
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)
    /// @brief What the report is (its screen's title), named by the print dialog's title.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    /// @brief The controller of the current address; null before there is one.
    Q_PROPERTY(PdfWidgetController *controller READ controller NOTIFY addressChanged)

public:
    explicit PdfReport(QObject *parent = nullptr);
    ~PdfReport() override;

    [[nodiscard]] const QString &address() const { return m_address; }
    void setAddress(const QString &address);
    [[nodiscard]] PdfWidgetController *controller() const { return m_controller; }
    [[nodiscard]] const QString &title() const { return m_title; }
    void setTitle(const QString &title);

Q_SIGNALS:
    void addressChanged();
    void titleChanged();

private:
    QString m_address;
    QString m_title;
    std::shared_ptr<PrintDialog> m_printDialog;
    std::shared_ptr<FileSharer> m_sharer;
    std::shared_ptr<FileDialogs> m_fileDialogs;
    PdfWidgetController *m_controller = nullptr;
};
