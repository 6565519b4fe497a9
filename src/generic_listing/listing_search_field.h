#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

/**
 * @class ListingSearchField
 * The search box of list screens: reports the text 800 ms after the last key, at once on Enter and from
 * the search icon, and an empty text from the clear icon (each report cancels a pending one). With
 * `trim` set the reported text has no leading or trailing blanks.
 *
 * The box binds its text to `boxText` and hands every edit to `edit(text)`; `text` is the field's own
 * value (trimmed with `trim`), and the box is emptied whenever it becomes empty.
 */
class ListingSearchField : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// @brief The text the field starts with; ignored once the user has edited the field.
    Q_PROPERTY(QString initialText READ text WRITE setInitialText NOTIFY textChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    /// @brief What the box holds.
    Q_PROPERTY(QString boxText READ boxText NOTIFY boxTextChanged)
    Q_PROPERTY(bool trim READ trim WRITE setTrim NOTIFY trimChanged)
    /// @brief The icon at the end of the box.
    Q_PROPERTY(SuffixIcon suffixIcon READ suffixIcon NOTIFY boxTextChanged)
    /// @brief The pause after the last key before the text is reported, in milliseconds.
    Q_PROPERTY(int delay READ delay WRITE setDelay NOTIFY delayChanged)

public:
    enum SuffixIcon { SearchIcon, ClearIcon };
    Q_ENUM(SuffixIcon)

    static constexpr std::chrono::milliseconds DefaultDelay{800};

    explicit ListingSearchField(QObject *parent = nullptr);

    [[nodiscard]] const QString &text() const { return m_text; }
    void setInitialText(const QString &text);
    [[nodiscard]] const QString &boxText() const { return m_boxText; }
    [[nodiscard]] bool trim() const { return m_trim; }
    void setTrim(bool trim);
    [[nodiscard]] SuffixIcon suffixIcon() const { return m_boxText.isEmpty() ? SearchIcon : ClearIcon; }
    [[nodiscard]] int delay() const { return m_timer.interval(); }
    void setDelay(int milliseconds);

    /// The user typed: the box now holds the text; the report follows after the pause.
    Q_INVOKABLE void edit(const QString &text);
    /// Enter or the search icon: the text is reported at once.
    Q_INVOKABLE void submit();
    /// The clear icon: the box is emptied and an empty text reported at once.
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void textChanged();
    void boxTextChanged();
    void trimChanged();
    void delayChanged();
    /// The text to search for.
    void searchRequested(const QString &text);

private:
    [[nodiscard]] QString reported() const;
    void setText(const QString &text);
    void setBoxText(const QString &text);
    void report(const QString &text);

    QString m_text;
    QString m_boxText;
    bool m_trim = false;
    bool m_edited = false;
    QTimer m_timer;
};
