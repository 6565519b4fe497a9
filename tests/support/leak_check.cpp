// Part of every test program. In the test build the leak check runs when the application object goes,
// while the process's global objects still hold what they own: the order in which libraries free their
// caches on the way out of the process is no leak of ours.

#include <QCoreApplication>
#include <QThreadPool>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

namespace
{
void checkLeaks()
{
    // A pool thread that expires while the check holds every thread can crash the checker: they go first.
    QThreadPool::globalInstance()->waitForDone();
    __lsan_do_leak_check();
}

const bool leakCheckRegistered = [] {
    qAddPostRoutine(checkLeaks);
    return true;
}();
} // namespace
#endif
