#pragma once

#include "pos_v3/domain_models/pos_item.h"

#include <QAbstractListModel>
#include <QMap>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

/**
 * @class LineUnitsModel
 * The counts of a line per unit of its item (2 boxes and 3 strips), largest unit first, each entered as
 * a whole number. `valid` holds while every field is empty or a whole number of 0 or more within the
 * ceiling (Money::Ceiling, refused in the words of a count), recomputed over all fields at every edit, so a
 * corrected field enables saving again and an empty field never hides another field's mistake.
 */
class LineUnitsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the line editor")
    Q_PROPERTY(bool valid READ valid NOTIFY validChanged)

public:
    enum Role { UnitNameRole = Qt::UserRole + 1, CountTextRole, ErrorRole };

    /// The counts stored on the line fill the fields; without any the fields start empty.
    LineUnitsModel(QList<ItemUnitOfMeasurement> units, const QMap<QString, int> &counts, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] bool valid() const;
    /// The user typed into the unit's field.
    Q_INVOKABLE void setCountText(int row, const QString &text);

    struct Counts {
        QMap<QString, int> perUnit;
        /// Σ count × conversion factor, rounded to two decimals: the quantity in the item's stock unit.
        double total = 0;
    };
    /// Empty fields count 0; none while a field is not valid.
    [[nodiscard]] std::optional<Counts> counts() const;

Q_SIGNALS:
    void validChanged();

private:
    struct Row {
        ItemUnitOfMeasurement unit;
        QString text;
    };
    [[nodiscard]] static std::optional<int> wholeCount(const QString &text);

    QList<Row> m_rows;
};
