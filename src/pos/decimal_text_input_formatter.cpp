/*
 * Filters a number field while it is edited, leaving the decision to DecimalText::isTypable.
 */
#include "decimal_text_input_formatter.h"

#include "decimal_text.h"

void DecimalTextInputFormatter::setAllowNegative(bool allow)
{
    if (m_allowNegative != allow) {
        m_allowNegative = allow;
        Q_EMIT allowNegativeChanged();
        // QValidator's own signal: the present text may have become valid or invalid under the new
        // rule.
        Q_EMIT changed();
    }
}

QValidator::State DecimalTextInputFormatter::validate(QString &input, int &) const
{
    if (!DecimalText::isTypable(input, m_allowNegative)) {
        return Invalid;
    }
    // One character for one: the cursor stays where it was.
    input = DecimalText::westernDigits(input);
    return Acceptable;
}
