/*
 * Serves a list of texts with the chosen one on top. Setting the items or the index runs
 * rebuild(), which resets the model, takes the choice from the index and reorders the rows.
 * choose() afterwards moves only the highlight, leaving the row order and the index alone.
 */
#include "simple_selector_model.h"

SimpleSelectorModel::SimpleSelectorModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void SimpleSelectorModel::setItems(const QStringList &items)
{
    if (items != m_items) {
        m_items = items;
        rebuild();
    }
}

void SimpleSelectorModel::setCurrentIndex(int index)
{
    if (index != m_currentIndex) {
        m_currentIndex = index;
        rebuild();
    }
}

std::optional<QString> SimpleSelectorModel::initialChoice() const
{
    // An index outside the items means no choice, so the index may be set before the items arrive.
    if (m_currentIndex < 0 || m_currentIndex >= m_items.size()) {
        return std::nullopt;
    }
    return m_items.at(m_currentIndex);
}

void SimpleSelectorModel::rebuild()
{
    beginResetModel();
    m_current = initialChoice();
    m_shown.clear();
    qsizetype front = 0;
    for (const QString &item : std::as_const(m_items)) {
        // The front counter keeps equal texts together on top and the rest in order: a, b, a, c
        // with index 2 becomes a, a, b, c.
        if (m_current && item == *m_current) {
            m_shown.insert(front++, item);
        } else {
            m_shown.append(item);
        }
    }
    endResetModel();
    Q_EMIT changed();
}

int SimpleSelectorModel::baseHeight() const
{
    return m_items.size() * 80 > 200 ? 200 : 70;
}

QVariant SimpleSelectorModel::cancelResult() const
{
    // Read from the index, not from m_current, so a call to choose() does not change what cancel
    // answers.
    const std::optional<QString> initial = initialChoice();
    return initial ? QVariant(*initial) : QVariant();
}

QString SimpleSelectorModel::choose(int row)
{
    if (row < 0 || row >= m_shown.size()) {
        return {};
    }
    m_current = m_shown.at(row);
    // The whole range is announced because the old highlight may be on any row and equal texts
    // light up together.
    Q_EMIT dataChanged(index(0), index(int(m_shown.size()) - 1), {CurrentRole});
    return *m_current;
}

int SimpleSelectorModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant SimpleSelectorModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const QString &text = m_shown.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TextRole:
        return text;
    case CurrentRole:
        return m_current.has_value() && text == *m_current;
    default:
        return {};
    }
}

QHash<int, QByteArray> SimpleSelectorModel::roleNames() const
{
    return {{TextRole, "text"}, {CurrentRole, "current"}};
}
