#pragma once

#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

/**
 * @class PersonSelector
 * The customer field of the payment entry over the server's "customer" listing: the chosen listing row
 * (`selected`, a listing row or nothing), its name and initials, and the details button that opens the
 * row's "pdf" document. The document is fetched with the user's token, so it is offered only on the
 * signed-in site's own origin (`siteAddress`), and only while the owner allows details (online).
 */
class PersonSelector : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// @brief The chosen listing row; an undefined or empty value while none is chosen.
    Q_PROPERTY(QVariant selected READ selected WRITE setSelected NOTIFY selectedChanged)
    /// @brief The owner allows the details button (the payment entry: while online).
    Q_PROPERTY(bool showDetails READ showDetails WRITE setShowDetails NOTIFY showDetailsChanged)
    /// @brief The signed-in site, whose origin alone gets the token.
    Q_PROPERTY(QUrl siteAddress READ siteAddress WRITE setSiteAddress NOTIFY siteAddressChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectedChanged)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY selectedChanged)
    /// @brief The value of the row's "full_name" field; empty without one.
    Q_PROPERTY(QString name READ name NOTIFY selectedChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY selectedChanged)
    /// @brief The row's "pdf" document as a web address; empty when there is none to open.
    Q_PROPERTY(QUrl documentUrl READ documentUrl NOTIFY documentChanged)
    Q_PROPERTY(bool detailsVisible READ detailsVisible NOTIFY documentChanged)

public:
    explicit PersonSelector(QObject *parent = nullptr);

    [[nodiscard]] QVariant selected() const { return m_selected; }
    void setSelected(const QVariant &row);
    [[nodiscard]] bool showDetails() const { return m_showDetails; }
    void setShowDetails(bool show);
    [[nodiscard]] QUrl siteAddress() const { return m_siteAddress; }
    void setSiteAddress(const QUrl &address);
    [[nodiscard]] bool hasSelection() const;
    [[nodiscard]] QString selectedId() const;
    [[nodiscard]] QString name() const;
    [[nodiscard]] QString initials() const;
    [[nodiscard]] QUrl documentUrl() const;
    [[nodiscard]] bool detailsVisible() const { return m_showDetails && hasSelection() && !documentUrl().isEmpty(); }

Q_SIGNALS:
    void selectedChanged();
    void showDetailsChanged();
    void siteAddressChanged();
    void documentChanged();

private:
    QVariant m_selected;
    bool m_showDetails = false;
    QUrl m_siteAddress;
};
