/*
 * Turns the filters described in a listing's metadata into controllers a form can edit, and turns
 * their values back into request parameters. The factory finds a plug-in by the filter's type; the
 * plug-in checks the type of the initial value, makes the matching controller and starts it, and
 * later reads that controller back as texts. The chosen values live in the controllers, while the
 * plug-ins hold no state and sit in one shared map. Both factory calls need the same metadata,
 * because filter ids and types tie a controller to its plug-in.
 */
#include "listing_filters.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace
{
/// None for an absent (invalid or null) initial value.
bool isNone(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// The message names the filter, the type received and the type expected: the number 5 given to an
// equality filter reads "is a int, not a text".
[[noreturn]] void wrongType(const ListingFilterOut &filter, const QVariant &value, const char *expected)
{
    throw ListingFilterValueError(u"The initial value of the filter \""_s + filter.id + u"\" is a "_s
                                  + QString::fromLatin1(value.metaType().name()) + u", not "_s
                                  + QString::fromLatin1(expected));
}

/// A list of texts: a QStringList, or a list of texts as QML hands one over.
std::optional<QStringList> textList(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QStringList) {
        return value.toStringList();
    }
    // A single text is not wrapped into a list: "7" gives none, a list holding "7" gives one text.
    if (value.metaType().id() != QMetaType::QVariantList) {
        return std::nullopt;
    }
    QStringList texts;
    for (const QVariant &element : value.toList()) {
        // One element of another type refuses the whole list, so "a" followed by 5 gives none and
        // not just "a". An empty list passes.
        if (element.metaType().id() != QMetaType::QString) {
            return std::nullopt;
        }
        texts.append(element.toString());
    }
    return texts;
}

// The controller gets no parent, so it lives exactly as long as the shared pointers to it.
template<typename Controller>
std::shared_ptr<Controller> makeController(const ListingFilterOut &filter)
{
    auto controller = std::make_shared<Controller>(filter);
    // Handed to QML as a plain pointer: QML must never delete it.
    QQmlEngine::setObjectOwnership(controller.get(), QQmlEngine::CppOwnership);
    return controller;
}

template<typename Controller>
const Controller &controllerAs(const ListingFilterController &controller)
{
    const auto *typed = qobject_cast<const Controller *>(&controller);
    // Plug-ins and controllers are paired by type, so a mismatch is a programming error and raises
    // logic_error, unlike a bad initial value.
    if (!typed) {
        throw std::logic_error("A filter controller of another plug-in: " + controller.filterId().toStdString());
    }
    return *typed;
}
} // namespace

ListingFilterController::ListingFilterController(ListingFilterOut filter)
    : m_filter(std::move(filter))
{
}

void ListingDropDownFilterController::setSelection(QList<LocalizedObject> selection)
{
    // The comparison includes the order: the same lookups chosen in another order count as a
    // change.
    if (selection != m_selection) {
        m_selection = std::move(selection);
        Q_EMIT valueChanged();
    }
}

void ListingDropDownFilterController::selectIds(const QStringList &ids)
{
    // Kept in one local list because value_or returns a new list on each call, and the iterator
    // found below must be compared with the end of the same list.
    const QList<LocalizedObject> lookups = filter().lookups.value_or(QList<LocalizedObject>());
    QList<LocalizedObject> selection;
    for (const QString &id : ids) {
        // The lookup's id is optional, and an absent one equals no text, so a lookup without an id
        // is not found even by "".
        const auto lookup = std::ranges::find_if(lookups, [&](const LocalizedObject &item) { return item.id == id; });
        if (lookup != lookups.end()) {
            selection.append(*lookup);
        }
    }
    setSelection(std::move(selection));
}

QVariantList ListingDropDownFilterController::lookupRows() const
{
    QVariantList rows;
    for (const LocalizedObject &lookup : filter().lookups.value_or(QList<LocalizedObject>())) {
        rows.append(QVariantMap{{u"id"_s, lookup.id.value_or(QString())}, {u"title"_s, lookup.title.value_or(QString())}});
    }
    return rows;
}

QStringList ListingDropDownFilterController::selectedIds() const
{
    QStringList ids;
    for (const LocalizedObject &lookup : m_selection) {
        ids.append(lookup.id.value_or(QString()));
    }
    return ids;
}

void ListingDateTimeFilterController::setValue(std::optional<QDateTime> value)
{
    // QDateTime compares moments: the same moment written in another time zone is no change, and
    // the earlier form stays.
    if (value != m_value) {
        m_value = std::move(value);
        Q_EMIT valueChanged();
    }
}

void ListingDateTimeFilterController::setValueFromQml(const QDateTime &value)
{
    setValue(value.isValid() ? std::optional(value) : std::nullopt);
}

void ListingEqualityFilterController::setText(const QString &text)
{
    if (text != m_text) {
        m_text = text;
        Q_EMIT valueChanged();
    }
}

void ListingFlagFilterController::setValue(std::optional<bool> value)
{
    // Unset and false differ here, so going from unset to false emits, although QML reads the
    // value as false both times.
    if (value != m_value) {
        m_value = value;
        Q_EMIT valueChanged();
    }
}

std::shared_ptr<ListingFilterController> ListingFilterDropDownPlugin::createController(const ListingFilterOut &filter,
                                                                                       const QVariant &initialValue) const
{
    QStringList ids;
    // Only an absent value falls back to the filter's own initial selections. An empty list is a
    // value and starts the filter with nothing chosen.
    if (!isNone(initialValue)) {
        const std::optional<QStringList> given = textList(initialValue);
        if (!given) {
            wrongType(filter, initialValue, "a list of lookup ids");
        }
        ids = *given;
    } else {
        ids = filter.initialSelections.value_or(QStringList());
    }
    auto controller = makeController<ListingDropDownFilterController>(filter);
    controller->selectIds(ids);
    return controller;
}

std::optional<QStringList> ListingFilterDropDownPlugin::getControllerValue(const ListingFilterController &controller) const
{
    const QStringList ids = controllerAs<ListingDropDownFilterController>(controller).selectedIds();
    return ids.isEmpty() ? std::nullopt : std::optional(ids);
}

std::shared_ptr<ListingFilterController> ListingFilterDateTimePickerPlugin::createController(
    const ListingFilterOut &filter, const QVariant &initialValue) const
{
    auto controller = makeController<ListingDateTimeFilterController>(filter);
    if (!isNone(initialValue)) {
        // The type must match exactly; a date or an ISO text is refused even though QVariant could
        // convert it.
        if (initialValue.metaType().id() != QMetaType::QDateTime) {
            wrongType(filter, initialValue, "a date-time");
        }
        // Going through the QML setter makes an invalid date-time start the filter unset.
        controller->setValueFromQml(initialValue.toDateTime());
    }
    return controller;
}

std::optional<QStringList> ListingFilterDateTimePickerPlugin::getControllerValue(const ListingFilterController &controller) const
{
    const std::optional<QDateTime> &value = controllerAs<ListingDateTimeFilterController>(controller).value();
    return value ? std::optional(QStringList{listingDateTimeText(*value)}) : std::nullopt;
}

std::shared_ptr<ListingFilterController> ListingFilterEqualityPlugin::createController(const ListingFilterOut &filter,
                                                                                       const QVariant &initialValue) const
{
    auto controller = makeController<ListingEqualityFilterController>(filter);
    if (!isNone(initialValue)) {
        if (initialValue.metaType().id() != QMetaType::QString) {
            wrongType(filter, initialValue, "a text");
        }
        controller->setText(initialValue.toString());
    }
    return controller;
}

std::optional<QStringList> ListingFilterEqualityPlugin::getControllerValue(const ListingFilterController &controller) const
{
    const QString &text = controllerAs<ListingEqualityFilterController>(controller).text();
    // Only the empty text counts as no value; blanks are sent as they stand.
    return text.isEmpty() ? std::nullopt : std::optional(QStringList{text});
}

std::shared_ptr<ListingFilterController> ListingFilterFlagPlugin::createController(const ListingFilterOut &filter,
                                                                                   const QVariant &initialValue) const
{
    auto controller = makeController<ListingFlagFilterController>(filter);
    if (!isNone(initialValue)) {
        // Checked first because toBool accepts far more than booleans: it would turn the text "no"
        // into true.
        if (initialValue.metaType().id() != QMetaType::Bool) {
            wrongType(filter, initialValue, "a boolean");
        }
        controller->setValue(initialValue.toBool());
    }
    return controller;
}

std::optional<QStringList> ListingFilterFlagPlugin::getControllerValue(const ListingFilterController &controller) const
{
    const std::optional<bool> &value = controllerAs<ListingFlagFilterController>(controller).value();
    // Tests whether the flag is set, not what it is, so a flag set to false is still sent.
    return value ? std::optional(QStringList{*value ? u"true"_s : u"false"_s}) : std::nullopt;
}

const std::map<QString, std::unique_ptr<ListingFilterPlugin>> &filterPlugins()
{
    // Built once, on the first call. A function fills the map because unique_ptr cannot be copied
    // out of an initializer list.
    static const auto plugins = [] {
        std::map<QString, std::unique_ptr<ListingFilterPlugin>> map;
        map.emplace(u"DropDown"_s, std::make_unique<ListingFilterDropDownPlugin>());
        map.emplace(u"DateTime"_s, std::make_unique<ListingFilterDateTimePickerPlugin>());
        map.emplace(u"Equality"_s, std::make_unique<ListingFilterEqualityPlugin>());
        map.emplace(u"Flag"_s, std::make_unique<ListingFilterFlagPlugin>());
        return map;
    }();
    return plugins;
}

QString listingDateTimeText(const QDateTime &value)
{
    // A date-time with an offset or a named zone becomes local time first, as its text would
    // otherwise carry an offset. On a machine at UTC+2, 12:00+05:00 is written as 09:00:00.000.
    const QDateTime written = value.timeSpec() == Qt::UTC || value.timeSpec() == Qt::LocalTime ? value : value.toLocalTime();
    return written.toString(Qt::ISODateWithMs);
}

ListingFilterControllers ListingControllerFactory::createFiltersControllers(const QVariantMap &initialValues,
                                                                            const ListingMetadataOut &metadata)
{
    ListingFilterControllers controllers;
    for (const ListingFilterOut &filter : metadata.filters.value_or(QList<ListingFilterOut>())) {
        const auto plugin = filterPlugins().find(filter.type);
        if (plugin != filterPlugins().end()) {
            // An id without an initial value yields an invalid QVariant, which the plug-in takes
            // as none. An exception from the plug-in ends the whole call, so no controllers are
            // returned.
            controllers.insert(filter.id, plugin->second->createController(filter, initialValues.value(filter.id)));
        }
    }
    return controllers;
}

ListingParams ListingControllerFactory::getFiltersControllersValues(const ListingFilterControllers &controllers,
                                                                    const ListingMetadataOut &metadata)
{
    ListingParams values;
    for (const ListingFilterOut &filter : metadata.filters.value_or(QList<ListingFilterOut>())) {
        const auto plugin = filterPlugins().find(filter.type);
        const std::shared_ptr<ListingFilterController> controller = controllers.value(filter.id);
        if (plugin == filterPlugins().end() || !controller) {
            continue;
        }
        // A later filter of the same id but another type has replaced this one's controller.
        if (controller->type() != filter.type) {
            // Reading it with this filter's plug-in would throw in controllerAs. With an
            // "Equality" and then a "Flag" filter of one id, the first is skipped and the second
            // sends the value.
            continue;
        }
        const std::optional<QStringList> value = plugin->second->getControllerValue(*controller);
        if (value && !value->isEmpty()) {
            values.set(filter.id, *value);
        }
    }
    return values;
}
