#pragma once

#include <QValidator>
#include <QtQml/qqmlregistration.h>

/**
 * @class DecimalTextInputFormatter
 * The input filter of the POS number fields: the text stays digits with at most one point, after a
 * minus sign where the field takes negatives; an edit that would make it anything else is undone. The
 * digits and the decimal separator of an Arabic keyboard are taken as 0-9 and the point as they are
 * typed, so the field shows what it reads:
 *
 *     TextField { validator: DecimalTextInputFormatter {} }
 */
class DecimalTextInputFormatter : public QValidator
{
    Q_OBJECT
    QML_ELEMENT
    /// @brief A minus sign may lead the text (fields whose amount may fall below zero).
    Q_PROPERTY(bool allowNegative READ allowNegative WRITE setAllowNegative NOTIFY allowNegativeChanged)

public:
    using QValidator::QValidator;

    [[nodiscard]] bool allowNegative() const { return m_allowNegative; }
    void setAllowNegative(bool allow);

    /// Acceptable, with Arabic digits and "٫" written as 0-9 and the point, for a text the field may hold;
    /// Invalid for any other.
    State validate(QString &input, int &pos) const override;

Q_SIGNALS:
    void allowNegativeChanged();

private:
    bool m_allowNegative = false;
};
