/*
 * Sets the flag first, so slots calling cancel() again emit nothing.
 */
#include "call_cancellation.h"

void CallCancellation::cancel()
{
    if (!m_cancelled) {
        m_cancelled = true;
        Q_EMIT cancelled();
    }
}
