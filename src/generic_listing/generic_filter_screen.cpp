/*
 * Keeps the values of a filter form and decides when they may be handed over. Setting the
 * specifications rebuilds the values, one per distinct key; edits then go through setValue, which
 * signals only real changes. done() passes a snapshot of the values to the optional script
 * validator and either shows its message or emits that snapshot. Enter reaches done() through a
 * press and release pair, tracked by one flag.
 */
#include "generic_filter_screen.h"

#include <QJSEngine>

#include <utility>

using namespace Qt::StringLiterals;

// Missing entries become empty texts, and a type other than exactly "Date" gives a text field.
FilterSpecification FilterSpecification::fromVariant(const QVariantMap &map)
{
    return {.key = map.value(u"key"_s).toString(),
            .label = map.value(u"label"_s).toString(),
            .initialValue = map.value(u"value"_s).toString(),
            .type = map.value(u"type"_s).toString() == "Date"_L1 ? Type::Date : Type::Text};
}

QVariantMap FilterSpecification::toVariant() const
{
    return {{u"key"_s, key},
            {u"label"_s, label},
            {u"value"_s, initialValue},
            {u"type"_s, type == Type::Date ? u"Date"_s : u"Text"_s}};
}

GenericFilterScreenState::GenericFilterScreenState(QObject *parent)
    : QObject(parent)
{
}

// Gives back the values the form started with, not the user's edits; those are in values().
QVariantList GenericFilterScreenState::filters() const
{
    QVariantList list;
    for (const FilterSpecification &specification : m_specifications) {
        list.append(specification.toVariant());
    }
    return list;
}

void GenericFilterScreenState::setFilters(const QVariantList &filters)
{
    QList<FilterSpecification> specifications;
    for (const QVariant &filter : filters) {
        specifications.append(FilterSpecification::fromVariant(filter.toMap()));
    }
    setSpecifications(std::move(specifications));
}

void GenericFilterScreenState::setSpecifications(QList<FilterSpecification> specifications)
{
    // With keys a=1, b=2, a=3 the values become a=3, b=2: the repeated key keeps its first place.
    // Both signals wait until the lists agree, so a view never reads new fields with old values.
    m_specifications = std::move(specifications);
    m_values.clear();
    // A repeated key keeps one entry (its last value) and one field.
    for (const FilterSpecification &specification : std::as_const(m_specifications)) {
        const int index = indexOf(specification.key);
        if (index < 0) {
            m_values.append({specification.key, specification.initialValue});
        } else {
            m_values[index].second = specification.initialValue;
        }
    }
    Q_EMIT fieldsChanged();
    Q_EMIT valuesChanged();
}

// For a repeated key the label and the input kind come from its first specification, although its
// starting value comes from the last.
QVariantList GenericFilterScreenState::fields() const
{
    QVariantList list;
    QStringList seen;
    for (const FilterSpecification &specification : m_specifications) {
        if (seen.contains(specification.key)) {
            continue;
        }
        seen.append(specification.key);
        list.append(QVariantMap{{u"key"_s, specification.key},
                                {u"label"_s, specification.label},
                                {u"isDate"_s, specification.type == FilterSpecification::Type::Date}});
    }
    return list;
}

// The map sorts by key, so the order of the form is lost here; fields() carries it.
QVariantMap GenericFilterScreenState::values() const
{
    QVariantMap map;
    for (const auto &[key, value] : m_values) {
        map.insert(key, value);
    }
    return map;
}

void GenericFilterScreenState::setValidator(const QJSValue &validator)
{
    m_validator = validator;
    Q_EMIT validatorChanged();
}

ValidationResult GenericFilterScreenState::validate(const QVariantMap &values)
{
    // The engine is needed to turn the values into a script object. It is null for an object that
    // no QML engine knows, and the form then counts as valid, as it does without a validator.
    QJSEngine *engine = qjsEngine(this);
    if (!m_validator.isCallable() || !engine) {
        return {};
    }
    const QJSValue answer = m_validator.call({engine->toScriptValue(values)});
    // A validator that fails refuses: nothing unchecked is handed over.
    if (answer.isError()) {
        return {false, answer.toString()};
    }
    const QVariant verdict = answer.toVariant();
    // A validator may answer with the gadget itself or with a plain script object. For the latter
    // a missing "isValid" reads as false and so refuses.
    if (verdict.metaType() == QMetaType::fromType<ValidationResult>()) {
        return verdict.value<ValidationResult>();
    }
    return {answer.property(u"isValid"_s).toBool(), answer.property(u"message"_s).toString()};
}

QString GenericFilterScreenState::valueOf(const QString &key) const
{
    const int index = indexOf(key);
    return index < 0 ? QString() : m_values.at(index).second;
}

QDateTime GenericFilterScreenState::dateOf(const QString &key) const
{
    QString text = valueOf(key);
    if (text.isEmpty()) {
        return {};
    }
    // The standard text form of a date-time has a space between date and time.
    if (text.size() > 10 && text.at(10) == u' ') {
        text[10] = u'T';
    }
    const QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    return date.isValid() ? date : QDateTime::fromString(text, Qt::ISODate);
}

void GenericFilterScreenState::setText(const QString &key, const QString &text)
{
    setValue(key, text);
    setMessage(QString());
}

void GenericFilterScreenState::setDate(const QString &key, const QDateTime &date)
{
    // The ISO form written here has no milliseconds, so they are dropped from the chosen date.
    setValue(key, date.isValid() ? date.toString(Qt::ISODate) : QString());
    setMessage(QString());
}

void GenericFilterScreenState::clearAll()
{
    bool changed = false;
    for (auto &entry : m_values) {
        // Must be read before the entry is emptied. One signal then covers all entries, and a form
        // that was already empty sends none.
        changed = changed || !entry.second.isEmpty();
        entry.second.clear();
    }
    if (changed) {
        Q_EMIT valuesChanged();
    }
}

bool GenericFilterScreenState::done()
{
    // The same snapshot is validated and emitted, so the receiver gets exactly the values that
    // were checked, even if the validator's script edits the form.
    const QVariantMap current = values();
    const ValidationResult verdict = validate(current);
    if (!verdict.isValid) {
        setMessage(verdict.message);
        return false;
    }
    Q_EMIT accepted(current);
    return true;
}

namespace
{
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

bool GenericFilterScreenState::keyPressed(int key, bool autoRepeat)
{
    if (!isEnter(key)) {
        return false;
    }
    // An Enter held down since before the form had the focus arrives here only as repeats. Those
    // are taken but do not set the flag, so letting go of that key does not complete the form.
    m_enterPressed = m_enterPressed || !autoRepeat;
    return true;
}

bool GenericFilterScreenState::keyReleased(int key, bool autoRepeat)
{
    // The flag is exchanged last: other keys and repeated releases leave it alone, and a real
    // release uses it up, so one press completes the form at most once.
    if (!isEnter(key) || autoRepeat || !std::exchange(m_enterPressed, false)) {
        return false;
    }
    // The key counts as taken even when the validator refuses.
    done();
    return true;
}

void GenericFilterScreenState::setMessage(const QString &message)
{
    if (message != m_message) {
        m_message = message;
        Q_EMIT validationMessageChanged();
    }
}

int GenericFilterScreenState::indexOf(const QString &key) const
{
    for (int i = 0; i < m_values.size(); ++i) {
        if (m_values.at(i).first == key) {
            return i;
        }
    }
    return -1;
}

// An unknown key is ignored. An equal value sends no signal, so a field that writes back the text
// it was just given does not start another round of updates.
void GenericFilterScreenState::setValue(const QString &key, const QString &value)
{
    const int index = indexOf(key);
    if (index < 0 || m_values.at(index).second == value) {
        return;
    }
    m_values[index].second = value;
    Q_EMIT valuesChanged();
}
