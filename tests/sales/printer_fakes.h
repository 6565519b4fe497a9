#pragma once

// The printer service over fakes: pages and documents are kept instead of printed.

#include "pdf/html_to_pdf_renderer.h"
#include "pdf/print_dialog.h"
#include "pos_shared/printer_service.h"
#include "pos_shared/printer_session.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QStringList>

#include <stdexcept>

class FakePrinterSession : public PrinterSession
{
public:
    QString userFullName() const override { return QStringLiteral("Sara Cashier"); }
    QString browserExecPath() const override { return browser; }
    QCoro::Task<> updateBrowserExecPath(QString) override { co_return; }

    QString browser = QStringLiteral("/usr/bin/true");
};

/// Keeps each rendered page and writes it as the "PDF".
class FakeRenderer : public HtmlToPdfRenderer
{
public:
    QCoro::Task<> printToPdf(QString, QString html, QString pdfPath) override
    {
        pages << html;
        QFile file(pdfPath);
        if (!file.open(QIODevice::WriteOnly)) {
            throw std::runtime_error("cannot write the page");
        }
        file.write(html.toUtf8());
        co_return;
    }

    QStringList pages;
};

/// Reads every document it is asked to print, as the system dialog does, and keeps the title it shows.
class FakePrintDialog : public PrintDialog
{
public:
    QCoro::Task<bool> print(QString pdfPath, QString document) override
    {
        QFile file(pdfPath);
        if (!file.open(QIODevice::ReadOnly)) {
            throw std::runtime_error("cannot read the document");
        }
        documents << file.readAll();
        titles << printDialogTitle(document);
        co_return accept;
    }

    QList<QByteArray> documents;
    /// The dialogs' titles ("Print — Receipt SINV-0001"), in the order they opened.
    QStringList titles;
    /// What the user answers: false cancels the print.
    bool accept = true;
};

/// The printer service over the fakes above; with a browser, pages become real PDFs through it.
struct FakePrinter {
    explicit FakePrinter(const AppLocalizations &localizations, HtmlToPdfRenderer *browser = nullptr)
        : service({session, browser ? *browser : renderer, dialog, localizations, network}, {})
    {
    }

    FakePrinterSession session;
    FakeRenderer renderer;
    FakePrintDialog dialog;
    QNetworkAccessManager network;
    PrinterService service;
};

