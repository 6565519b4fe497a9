#pragma once

#include "controls/generic_selector_model.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

/**
 * @class TitledChoice
 * One titled selector row of a form (customer group, type, territory): the choices, the selected one
 * and whether it may change. The view shows `title`, and on a tap opens the generic selector over
 * `openSelector(landscape)`, which marks the selected choice; a choice other than the selected one
 * becomes the selection.
 */
class TitledChoice : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its form")
    /// @brief The selected choice's title; empty while nothing is selected.
    Q_PROPERTY(QString title READ title NOTIFY selectionChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    /// @brief The selector opens on a tap.
    Q_PROPERTY(bool enabled READ enabled CONSTANT)

public:
    /// The selection starts as the given item, else as the first choice (none without choices).
    TitledChoice(QList<TitledItem> choices, std::optional<TitledItem> selected, bool enabled, QObject *parent = nullptr);

    [[nodiscard]] QString title() const { return m_selected ? m_selected->title : QString(); }
    [[nodiscard]] bool hasSelection() const { return m_selected != nullptr; }
    [[nodiscard]] bool enabled() const { return m_enabled; }
    [[nodiscard]] std::optional<TitledItem> selected() const;

    /// The selector's rows; null while the row is not enabled. The previous selector goes.
    Q_INVOKABLE GenericSelectorModel *openSelector(bool landscape);

Q_SIGNALS:
    void selectionChanged();

private:
    QList<TitledItemRef> m_choices;
    TitledItemRef m_selected;
    bool m_enabled;
    QPointer<GenericSelectorModel> m_selector;
};
