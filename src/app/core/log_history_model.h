#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

class LogHistory;

/**
 * @class LogHistoryModel
 * The rows of the log screen: the held records, oldest first, read from the history on every reload.
 */
class LogHistoryModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    enum Role {
        TimeTextRole = Qt::UserRole + 1,
        LevelNameRole,
        LoggerNameRole,
        MessageRole,
    };
    Q_ENUM(Role)

    explicit LogHistoryModel(QObject *parent = nullptr);

    /// The history read by every model made in QML; set once at start-up.
    static void setDefaultHistory(const LogHistory *history);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// Rebuilds the rows from the history, bringing in records that arrived since.
    Q_INVOKABLE void reload();

private:
    const LogHistory *m_history = nullptr;
    int m_rows = 0;
};
