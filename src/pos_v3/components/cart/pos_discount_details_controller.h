#pragma once

#include "discount_input.h"

#include "controls/keyboard_shortcut.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class SalesTransactionController;

/**
 * @class POSDiscountDetailsController
 * The transaction discount dialog: the discount of the whole sale as an amount or a percent of the cart
 * total, held to the profile's maximum (which a supervisor's one-time code lifts where the profile lets
 * supervisors bypass it) and to the cart total.
 *
 * The limits are checked against the discount the cart will apply (the typed discount rounded to the
 * cent), and the cart takes the percent at full precision, so the applied discount is the typed one: an
 * amount of 10 on 700 is 10.00, never 10.01 through a two-decimal "1.43" %. An amount above the cart total
 * is refused before any supervisor is asked, and an approval is recorded only with the discount it
 * approved. With a cart total of 0 there is nothing to discount: the input takes no edit. A refusal (a
 * figure beyond the ceiling, a discount above the maximum or the total) is the dialog's `message` until the
 * next edit, so that it shows in the dialog itself.
 */
class POSDiscountDetailsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sales screen when it opens the dialog")
    Q_PROPERTY(DiscountInput *input READ input CONSTANT)
    Q_PROPERTY(QString currencyTitle READ currencyTitle CONSTANT)
    /// @brief Some field was edited: the save button and Ctrl+S act.
    Q_PROPERTY(bool changed READ changed NOTIFY changedChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    /// @brief Why the typed discount is not taken or not saved, in the selected language; empty otherwise.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    /// Reads the cart total, the current percent, the maximum and the bypass setting once, as the dialog
    /// opens; the controller must outlive the dialog.
    explicit POSDiscountDetailsController(SalesTransactionController &sales, QObject *parent = nullptr);

    [[nodiscard]] DiscountInput *input() const { return m_input; }
    [[nodiscard]] QString currencyTitle() const { return m_currencyTitle; }
    [[nodiscard]] bool changed() const { return m_changed; }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] QString message() const;

    /// The dialog's keys: Ctrl+S saves. True when the key was taken.
    Q_INVOKABLE bool handleKey(int key, int modifiers, bool release, bool autoRepeat);
    /// The save button; nothing before an edit or while a save runs.
    Q_INVOKABLE void save();
    /// The save's steps, awaited by tests.
    QCoro::Task<> onSave();

Q_SIGNALS:
    void changedChanged();
    void savingChanged();
    void messageChanged();
    /// Saved: the dialog closes.
    void closeRequested();

private:
    void setSaving(bool saving);
    void refuse(const QString &refusal);

    SalesTransactionController &m_sales;
    DiscountInput *m_input;
    ShortcutMap m_shortcuts;
    QString m_currencyTitle;
    double m_total;
    double m_maximum;
    bool m_bypassAllowed;
    bool m_changed = false;
    bool m_saving = false;
    /// The last save's refusal.
    QString m_refusal;
};
