#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

/**
 * A document as the demo site prints it: its kind and number, what it is about (date, customer, …), a table of
 * lines and the figures below it. Labels are English; the PDF shows them in Arabic for a request in Arabic.
 */
struct FakeDocument {
    QString kind;
    QString number;
    QList<std::pair<QString, QString>> facts;
    QStringList columns;
    QList<QStringList> rows;
    QList<std::pair<QString, QString>> figures;

    /// An amount as the documents write it: two decimals.
    [[nodiscard]] static QString amount(double value);
    /// A line's batch and serial as the documents write them: "B-10-1", "SN-5-1", or both.
    [[nodiscard]] static QString tracking(const std::optional<QString> &batch, const std::optional<QString> &serial);
    /// The PDF of the document (A4, laid out by Qt's text engine), in English or, for "ar", in Arabic.
    /// Needs a QGuiApplication (for its fonts); safe on any thread.
    [[nodiscard]] QByteArray pdf(const QString &language) const;
};

/// What documents name beside the codes they hold; a code stands for itself where a name is not known.
struct FakeDocumentNames {
    std::function<QString(const QString &itemCode)> item;
    std::function<QString(const QString &customerId)> customer;

    /// "ITEM-000002 Demo item 2".
    [[nodiscard]] QString itemText(const QString &itemCode) const;
    /// "Demo customer 2 (CUST-00002)".
    [[nodiscard]] QString customerText(const QString &customerId) const;
};
