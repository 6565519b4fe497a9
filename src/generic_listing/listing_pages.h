#pragma once

#include "listing_card.h"
#include "listing_details.h"
#include "listing_models.h"
#include "pdf/pdf_widget_controller.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/**
 * @class ListingPages
 * Makes the state holders of the listing pages for QML, from the signed-in session: the details page of
 * a row (its actions sent for the page's business object, the document saved into the downloads folder)
 * and the page of a linked document. Each holder belongs to the page item it is made for and works on
 * the PDF controller of that page's report.
 *
 *     PdfReport { id: report; address: root.pdfAddress }
 *     readonly property ListingDetailsController details:
 *         ListingPages.details(root, "customer", title, row, address, report.controller, actions)
 */
class ListingPages : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// The details page's holder of a row; `actions` are {"id", "title"}. Null without a PDF controller.
    Q_INVOKABLE ListingDetailsController *details(QObject *page, const QString &businessObject, const QString &title,
                                                  const ListingItemOut &row, const QString &pdfAddress,
                                                  PdfWidgetController *pdf, const QVariantList &actions) const;
    /// The linked document page's holder for a card's request. Null without a PDF controller.
    Q_INVOKABLE LinkDetailsController *linkDetails(QObject *page, const ListingLinkDetailsRequest &request,
                                                   PdfWidgetController *pdf) const;
};
