#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class SalesTransactionController;

/**
 * @class SalesPersonPicker
 * The sales person of the sale: the profile's sales persons by name, the chosen one, choosing by name
 * and clearing. The choice is the sales controller's.
 */
class SalesPersonPicker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sales screen")

    /// @brief The names offered; empty: "no_sales_persons_found".
    Q_PROPERTY(QStringList names READ names NOTIFY changed)
    /// @brief The chosen sales person's name ("" while none).
    Q_PROPERTY(QString selectedName READ selectedName NOTIFY changed)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)

public:
    explicit SalesPersonPicker(SalesTransactionController &controller, QObject *parent = nullptr);

    [[nodiscard]] QStringList names() const;
    [[nodiscard]] QString selectedName() const;
    [[nodiscard]] bool hasSelection() const;

    /// The field settled on a name; an empty name changes nothing.
    Q_INVOKABLE void choose(const QString &name);
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void changed();

private:
    SalesTransactionController &m_controller;
};
