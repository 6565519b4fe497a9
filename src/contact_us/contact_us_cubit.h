#pragma once

#include "contact_us/contact_us_client.h"
#include "api/models/titled_item.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

/// The contact form's input.
struct ContactUsState {
    Q_GADGET
    QML_VALUE_TYPE(contactUsState)

    /// @brief The chosen type's id ("Inquiry", "Suggestion", "Complaint"; "" while none).
    Q_PROPERTY(QString selectedTypeId READ selectedTypeId)
    /// @brief The chosen type's title ("" while none).
    Q_PROPERTY(QString selectedTypeTitle READ selectedTypeTitle)
    /// @brief The title, trimmed.
    Q_PROPERTY(QString title MEMBER title)
    /// @brief The details, trimmed.
    Q_PROPERTY(QString description MEMBER description)
    /// @brief The message may be sent: a type, a title and details.
    Q_PROPERTY(bool isEnabled READ isEnabled)

public:
    std::optional<TitledItem> selectedType;
    QString title;
    QString description;

    [[nodiscard]] QString selectedTypeId() const { return selectedType ? selectedType->id : QString(); }
    [[nodiscard]] QString selectedTypeTitle() const { return selectedType ? selectedType->title : QString(); }
    [[nodiscard]] bool isEnabled() const { return selectedType && !title.isEmpty() && !description.isEmpty(); }
    bool operator==(const ContactUsState &) const = default;
};

/**
 * @class ContactUsCubit
 * The contact form: the three message types (titles translated), the chosen type and the two texts
 * (trimmed as they arrive), and the sending, which carries the signed-in user's stored e-mail address.
 * A failure is shown in the shared error dialog and the input stays.
 */
class ContactUsCubit : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// @brief The form's state.
    Q_PROPERTY(ContactUsState state READ state NOTIFY stateChanged)
    /// @brief The types' titles in order, for the selector.
    Q_PROPERTY(QStringList typeTitles READ typeTitles NOTIFY typeTitlesChanged)
    /// @brief The chosen type's position in the list, −1 while none.
    Q_PROPERTY(int selectedTypeIndex READ selectedTypeIndex NOTIFY stateChanged)

public:
    /// The signed-in user's site and e-mail address (none while nobody is signed in).
    explicit ContactUsCubit(QObject *parent = nullptr);
    ContactUsCubit(QUrl site, QString email, QObject *parent = nullptr);

    /// "Inquiry", "Suggestion", "Complaint" with their translated titles.
    [[nodiscard]] static QList<TitledItem> messageTypes();

    [[nodiscard]] const ContactUsState &state() const { return m_state; }
    [[nodiscard]] QStringList typeTitles() const;
    [[nodiscard]] int selectedTypeIndex() const;

    /// The selector's answer: the first type with that title (nothing for another text).
    Q_INVOKABLE void selectTypeTitle(const QString &title);
    void selectType(const TitledItem &type);
    Q_INVOKABLE void setTitle(const QString &text);
    Q_INVOKABLE void setDescription(const QString &text);

    /// Sends the message; true on success. A failure opens the error dialog with its message.
    [[nodiscard]] QCoro::Task<bool> submitMessage();

Q_SIGNALS:
    void stateChanged();
    void typeTitlesChanged();

private:
    void emitState(ContactUsState state);

    ContactUsClient m_client;
    QString m_email;
    ContactUsState m_state;
};
