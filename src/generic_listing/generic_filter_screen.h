#pragma once

#include <QDateTime>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration>

#include <optional>

/// A filter form's verdict: valid, or the translated reason.
struct ValidationResult {
    Q_GADGET
    Q_PROPERTY(bool isValid MEMBER isValid)
    Q_PROPERTY(QString message MEMBER message)

public:
    bool isValid = true;
    QString message;

    bool operator==(const ValidationResult &) const = default;
};

/// One field of a filter form: its key in the values, its translated label, the value it starts with (a
/// date-time in ISO 8601 form for a date, "T" or a space between date and time) and its input.
struct FilterSpecification {
    enum class Type { Text, Date };

    QString key;
    QString label;
    QString initialValue;
    Type type = Type::Text;

    /// From {"key", "label", "value", "type": "Text" | "Date"}, as views and state holders describe it.
    [[nodiscard]] static FilterSpecification fromVariant(const QVariantMap &map);
    [[nodiscard]] QVariantMap toVariant() const;
};

/**
 * @class GenericFilterScreenState
 * The state of a filter form built from its specifications: one value per key (a text, or a date in ISO
 * 8601 form; the empty text for none), the validation message, clear-all and "done". "Done" asks the
 * validator, if any: a refusal shows its message and keeps the form open; otherwise `accepted` hands
 * over the values. Any edit empties the message; clear-all keeps it.
 */
class GenericFilterScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// @brief The specifications ({"key", "label", "value", "type"}); setting them starts the form again.
    Q_PROPERTY(QVariantList filters READ filters WRITE setFilters NOTIFY fieldsChanged)
    /// @brief One field per distinct key, in order: {"key", "label", "isDate"}.
    Q_PROPERTY(QVariantList fields READ fields NOTIFY fieldsChanged)
    Q_PROPERTY(QVariantMap values READ values NOTIFY valuesChanged)
    Q_PROPERTY(QString validationMessage READ validationMessage NOTIFY validationMessageChanged)
    /// @brief A function taking the values and answering an object with "isValid" and "message".
    Q_PROPERTY(QJSValue validator READ validator WRITE setValidator NOTIFY validatorChanged)

public:
    explicit GenericFilterScreenState(QObject *parent = nullptr);

    [[nodiscard]] QVariantList filters() const;
    void setFilters(const QVariantList &filters);
    void setSpecifications(QList<FilterSpecification> specifications);
    [[nodiscard]] QVariantList fields() const;
    [[nodiscard]] QVariantMap values() const;
    [[nodiscard]] QString validationMessage() const { return m_message; }
    [[nodiscard]] QJSValue validator() const { return m_validator; }
    void setValidator(const QJSValue &validator);

    /// The text of a key (the empty text for an unknown key).
    Q_INVOKABLE QString valueOf(const QString &key) const;
    /// The date of a key, or an invalid date when it holds none.
    Q_INVOKABLE QDateTime dateOf(const QString &key) const;
    /// Typing in a text field.
    Q_INVOKABLE void setText(const QString &key, const QString &text);
    /// A date chosen, or removed (an invalid date).
    Q_INVOKABLE void setDate(const QString &key, const QDateTime &date);
    /// Empties every value; the message stays.
    Q_INVOKABLE void clearAll();
    /// Validates and hands the values over; false while the validator refuses them.
    Q_INVOKABLE bool done();
    /// Enter pressed on the form, not repeated: its release completes the form. True when taken.
    Q_INVOKABLE bool keyPressed(int key, bool autoRepeat);
    /// The release of an Enter pressed on the form completes it, once; true when the key was taken.
    Q_INVOKABLE bool keyReleased(int key, bool autoRepeat);

Q_SIGNALS:
    void fieldsChanged();
    void valuesChanged();
    void validationMessageChanged();
    void validatorChanged();
    void accepted(const QVariantMap &values);

private:
    void setMessage(const QString &message);
    [[nodiscard]] int indexOf(const QString &key) const;
    void setValue(const QString &key, const QString &value);
    [[nodiscard]] ValidationResult validate(const QVariantMap &values);

    QList<FilterSpecification> m_specifications;
    /// Key and value, in the order of the specifications.
    QList<std::pair<QString, QString>> m_values;
    QString m_message;
    QJSValue m_validator;
    bool m_enterPressed = false;
};
