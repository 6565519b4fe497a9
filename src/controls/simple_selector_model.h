#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include <optional>
#include <QtQml/qqmlregistration.h>

/**
 * @class SimpleSelectorModel
 * The simple item selector: a short list of texts with the current choice (and any copy of its text) moved
 * to the top and highlighted. QML makes it with the items and the current index (−1 for none):
 *
 *     SimpleSelectorModel { id: choices; items: sortTitles; currentIndex: 2 }
 *
 * and draws each row from `text` and `current`, `viewHeight` high. A tap calls `choose(index)`, which
 * answers the chosen text; portrait's cancel closes with `cancelResult` (the current choice again, or
 * undefined when there was none).
 */
class SimpleSelectorModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList items READ items WRITE setItems NOTIFY changed)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY changed)
    /// @brief The base height: 70, or 200 when the rows at 80 each would pass 200 (three or more).
    Q_PROPERTY(int baseHeight READ baseHeight NOTIFY changed)
    /// @brief The selector's height: the base height plus 90.
    Q_PROPERTY(int viewHeight READ viewHeight NOTIFY changed)
    /// @brief What cancel answers: the current choice, or undefined.
    Q_PROPERTY(QVariant cancelResult READ cancelResult NOTIFY changed)

public:
    enum Role { TextRole = Qt::UserRole + 1, CurrentRole };

    explicit SimpleSelectorModel(QObject *parent = nullptr);

    [[nodiscard]] QStringList items() const { return m_items; }
    void setItems(const QStringList &items);
    [[nodiscard]] int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);
    [[nodiscard]] int baseHeight() const;
    [[nodiscard]] int viewHeight() const { return baseHeight() + 90; }
    [[nodiscard]] QVariant cancelResult() const;

    /// Makes the row's text the current choice and answers it.
    Q_INVOKABLE QString choose(int row);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void changed();

private:
    [[nodiscard]] std::optional<QString> initialChoice() const;
    void rebuild();

    QStringList m_items;
    int m_currentIndex = -1;
    QStringList m_shown;
    std::optional<QString> m_current;
};
