#pragma once

#include "customer_form_rules.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

/**
 * @class ZatcaIdFieldsModel
 * The additional-id fields of the customer form, one per buyer-id type in type order. A field that held a
 * stored id when the form opened shows it and takes no edit: a stored id is the server's to change.
 */
class ZatcaIdFieldsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The additional ids of a customer form")

public:
    enum Role { LabelRole = Qt::UserRole + 1, TypeCodeRole, TextRole, EditableRole };

    explicit ZatcaIdFieldsModel(QList<ZatcaIdField> fields, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QList<ZatcaIdField> &fields() const { return m_fields; }
    [[nodiscard]] const QStringList &texts() const { return m_texts; }
    [[nodiscard]] bool isEditable(int row) const;

    /// The cashier typed into the field; a field holding a stored id takes no edit.
    Q_INVOKABLE void setText(int row, const QString &text);

private:
    QList<ZatcaIdField> m_fields;
    QStringList m_texts;
};
