#pragma once

#include "listing_clients.h"
#include "listing_models.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

/**
 * @class ListingFilterController
 * The edited value of one server-described filter; a filter form binds to it and the listing sends its
 * value with every page request. Each plug-in type has its own kind, below.
 */
class ListingFilterController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the listing controller from the server's filters")

    /// @brief The plug-in type: "DropDown", "DateTime", "Equality" or "Flag".
    Q_PROPERTY(QString type READ type CONSTANT)
    /// @brief The filter's query key.
    Q_PROPERTY(QString filterId READ filterId CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    /// @brief Whether the form may change the value.
    Q_PROPERTY(bool isEnabled READ isEnabled CONSTANT)

public:
    explicit ListingFilterController(ListingFilterOut filter);

    [[nodiscard]] const ListingFilterOut &filter() const { return m_filter; }
    [[nodiscard]] QString type() const { return m_filter.type; }
    [[nodiscard]] QString filterId() const { return m_filter.id; }
    [[nodiscard]] QString title() const { return m_filter.title; }
    [[nodiscard]] bool isEnabled() const { return m_filter.isEnabled; }

Q_SIGNALS:
    void valueChanged();

private:
    ListingFilterOut m_filter;
};

/// A drop-down filter: the chosen lookups, in the order they were chosen.
class ListingDropDownFilterController : public ListingFilterController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the listing controller from the server's filters")

    /// @brief The choices: {"id", "title"} (absent texts as "").
    Q_PROPERTY(QVariantList lookups READ lookupRows CONSTANT)
    Q_PROPERTY(bool isMultiple READ isMultiple CONSTANT)
    Q_PROPERTY(bool isSearchable READ isSearchable CONSTANT)
    /// @brief The ids of the chosen lookups.
    Q_PROPERTY(QStringList selectedIds READ selectedIds WRITE selectIds NOTIFY valueChanged)

public:
    using ListingFilterController::ListingFilterController;

    [[nodiscard]] const QList<LocalizedObject> &selection() const { return m_selection; }
    void setSelection(QList<LocalizedObject> selection);
    /// Chooses, for each id in order, the first lookup with that id; ids of no lookup choose nothing.
    void selectIds(const QStringList &ids);

    [[nodiscard]] QVariantList lookupRows() const;
    [[nodiscard]] bool isMultiple() const { return filter().isMultiple; }
    [[nodiscard]] bool isSearchable() const { return filter().isSearchable; }
    [[nodiscard]] QStringList selectedIds() const;

private:
    QList<LocalizedObject> m_selection;
};

/// A date-time filter: one optional date-time within the filter's bounds.
class ListingDateTimeFilterController : public ListingFilterController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the listing controller from the server's filters")

    /// @brief The chosen date-time; invalid while none is chosen.
    Q_PROPERTY(QDateTime value READ valueOrInvalid WRITE setValueFromQml NOTIFY valueChanged)
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY valueChanged)
    Q_PROPERTY(QDateTime minDateTime READ minDateTime CONSTANT)
    Q_PROPERTY(QDateTime maxDateTime READ maxDateTime CONSTANT)
    Q_PROPERTY(bool dateOnly READ dateOnly CONSTANT)
    Q_PROPERTY(bool timeOnly READ timeOnly CONSTANT)

public:
    using ListingFilterController::ListingFilterController;

    [[nodiscard]] const std::optional<QDateTime> &value() const { return m_value; }
    void setValue(std::optional<QDateTime> value);
    /// Drops the chosen date-time.
    Q_INVOKABLE void clear() { setValue(std::nullopt); }

    [[nodiscard]] QDateTime valueOrInvalid() const { return m_value.value_or(QDateTime()); }
    void setValueFromQml(const QDateTime &value);
    [[nodiscard]] bool hasValue() const { return m_value.has_value(); }
    [[nodiscard]] QDateTime minDateTime() const { return filter().minDateTime.value_or(QDateTime()); }
    [[nodiscard]] QDateTime maxDateTime() const { return filter().maxDateTime.value_or(QDateTime()); }
    [[nodiscard]] bool dateOnly() const { return filter().dateOnly.value_or(false); }
    [[nodiscard]] bool timeOnly() const { return filter().timeOnly.value_or(false); }

private:
    std::optional<QDateTime> m_value;
};

/// An equality filter: one text, sent unless empty.
class ListingEqualityFilterController : public ListingFilterController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the listing controller from the server's filters")

    Q_PROPERTY(QString text READ text WRITE setText NOTIFY valueChanged)

public:
    using ListingFilterController::ListingFilterController;

    [[nodiscard]] const QString &text() const { return m_text; }
    void setText(const QString &text);

private:
    QString m_text;
};

/// A flag filter: true, false or unset.
class ListingFlagFilterController : public ListingFilterController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the listing controller from the server's filters")

    /// @brief The flag; false while unset (see hasValue).
    Q_PROPERTY(bool value READ valueOrFalse WRITE setFlag NOTIFY valueChanged)
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY valueChanged)

public:
    using ListingFilterController::ListingFilterController;

    [[nodiscard]] const std::optional<bool> &value() const { return m_value; }
    void setValue(std::optional<bool> value);
    void setFlag(bool value) { setValue(value); }
    /// Unsets the flag.
    Q_INVOKABLE void clear() { setValue(std::nullopt); }

    [[nodiscard]] bool valueOrFalse() const { return m_value.value_or(false); }
    [[nodiscard]] bool hasValue() const { return m_value.has_value(); }

private:
    std::optional<bool> m_value;
};

/// An initial filter value of a type its plug-in does not accept.
class ListingFilterValueError : public std::invalid_argument
{
public:
    explicit ListingFilterValueError(const QString &message)
        : std::invalid_argument(message.toStdString())
    {
    }
};

/**
 * @class ListingFilterPlugin
 * The stateless rule of one filter type: the controller it starts from an initial value (none: an
 * invalid QVariant) and the texts its value sends (none: nothing sent). An initial value of another
 * type raises ListingFilterValueError.
 */
class ListingFilterPlugin
{
public:
    virtual ~ListingFilterPlugin() = default;
    [[nodiscard]] virtual std::shared_ptr<ListingFilterController> createController(const ListingFilterOut &filter,
                                                                                    const QVariant &initialValue) const = 0;
    [[nodiscard]] virtual std::optional<QStringList> getControllerValue(const ListingFilterController &controller) const = 0;
};

/// "DropDown": a list of lookup ids (else the filter's "initial_selections"); sends the chosen ids.
class ListingFilterDropDownPlugin : public ListingFilterPlugin
{
public:
    [[nodiscard]] std::shared_ptr<ListingFilterController> createController(const ListingFilterOut &filter,
                                                                            const QVariant &initialValue) const override;
    [[nodiscard]] std::optional<QStringList> getControllerValue(const ListingFilterController &controller) const override;
};

/// "DateTime": a date-time; sends its ISO 8601 text ("Z" only for UTC, no offset for local time).
class ListingFilterDateTimePickerPlugin : public ListingFilterPlugin
{
public:
    [[nodiscard]] std::shared_ptr<ListingFilterController> createController(const ListingFilterOut &filter,
                                                                            const QVariant &initialValue) const override;
    [[nodiscard]] std::optional<QStringList> getControllerValue(const ListingFilterController &controller) const override;
};

/// "Equality": a text (none: ""); sends it unless empty.
class ListingFilterEqualityPlugin : public ListingFilterPlugin
{
public:
    [[nodiscard]] std::shared_ptr<ListingFilterController> createController(const ListingFilterOut &filter,
                                                                            const QVariant &initialValue) const override;
    [[nodiscard]] std::optional<QStringList> getControllerValue(const ListingFilterController &controller) const override;
};

/// "Flag": a boolean; sends "true" or "false" when set.
class ListingFilterFlagPlugin : public ListingFilterPlugin
{
public:
    [[nodiscard]] std::shared_ptr<ListingFilterController> createController(const ListingFilterOut &filter,
                                                                            const QVariant &initialValue) const override;
    [[nodiscard]] std::optional<QStringList> getControllerValue(const ListingFilterController &controller) const override;
};

/// The plug-in of each filter type.
[[nodiscard]] const std::map<QString, std::unique_ptr<ListingFilterPlugin>> &filterPlugins();

/// The ISO 8601 text a date-time filter sends: milliseconds always, "Z" only for UTC, none for local time.
[[nodiscard]] QString listingDateTimeText(const QDateTime &value);

/// The filter controllers of a listing by filter id.
using ListingFilterControllers = QMap<QString, std::shared_ptr<ListingFilterController>>;

/// The filter rules shared by the listing controller and the screens that drive listings themselves.
class ListingControllerFactory
{
public:
    /// A controller per filter whose type has a plug-in, started from the initial value under its id; a
    /// later filter with the same id replaces an earlier one.
    [[nodiscard]] static ListingFilterControllers createFiltersControllers(const QVariantMap &initialValues,
                                                                           const ListingMetadataOut &metadata);
    /// The values of the filters (in the metadata's order) that have one.
    [[nodiscard]] static ListingParams getFiltersControllersValues(const ListingFilterControllers &controllers,
                                                                   const ListingMetadataOut &metadata);
};
