/*
 * Serves the id fields as a flat list, with the typed texts in a second list that runs parallel to
 * the fields, so the initial values stay untouched and keep deciding what may be edited.
 */
#include "zatca_id_fields_model.h"

#include "app/core/app_localizations.h"

ZatcaIdFieldsModel::ZatcaIdFieldsModel(QList<ZatcaIdField> fields, QObject *parent)
    : QAbstractListModel(parent)
    , m_fields(std::move(fields))
{
    // One text per field, in the same order: a row number indexes both lists.
    for (const ZatcaIdField &field : std::as_const(m_fields)) {
        m_texts.append(field.initialValue);
    }
}

int ZatcaIdFieldsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant ZatcaIdFieldsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    switch (role) {
    case LabelRole:
        return localized(m_fields.at(index.row()).labelKey);
    case TypeCodeRole:
        return m_fields.at(index.row()).typeCode;
    case TextRole:
        return m_texts.at(index.row());
    case EditableRole:
        return isEditable(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> ZatcaIdFieldsModel::roleNames() const
{
    return {{LabelRole, "label"}, {TypeCodeRole, "typeCode"}, {TextRole, "text"}, {EditableRole, "editable"}};
}

bool ZatcaIdFieldsModel::isEditable(int row) const
{
    // The test reads the initial value, not the typed text, so a field that started empty stays
    // editable after typing.
    return row >= 0 && row < m_fields.size() && m_fields.at(row).initialValue.isEmpty();
}

void ZatcaIdFieldsModel::setText(int row, const QString &text)
{
    // isEditable also checks the range, so it has to come before the text is read.
    if (!isEditable(row) || m_texts.at(row) == text) {
        return;
    }
    m_texts[row] = text;
    Q_EMIT dataChanged(index(row), index(row), {TextRole});
}
