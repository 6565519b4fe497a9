#pragma once

// Every wait of the tests is bounded by one figure that only a fault reaches: on a busy machine (two cores
// shared with a build) a client can take ten times its usual time to draw a window or open a screen. The
// QTRY_* checks and `TestWaits::waitFor` take it; a shorter window is asked for only on purpose (a dialog
// that may or may not come).

#include <QTest>

namespace TestWaits {
inline constexpr int Bound = 60000;

/// QTest::qWaitFor bounded by `Bound` unless a shorter window is asked for on purpose.
template <typename Predicate>
bool waitFor(Predicate predicate, int timeout = Bound)
{
    return QTest::qWaitFor(predicate, timeout);
}
} // namespace TestWaits

#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, TestWaits::Bound)
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, TestWaits::Bound)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, TestWaits::Bound)
