/*
 * Asks the desktop over D-Bus to keep the display on, and takes that back with the cookie its
 * answer carries. The answer comes asynchronously, so the object and the reply handler share a
 * Hold: whichever comes second, release or the answer, sends UnInhibit. After release the handler
 * alone keeps the Hold alive until the reply is in.
 */
#include "display_keep_awake.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

using namespace Qt::StringLiterals;

namespace
{
const QString Service = u"org.freedesktop.ScreenSaver"_s;
const QString Path = u"/org/freedesktop/ScreenSaver"_s;
constexpr int BusTimeoutMs = 5000;

void unInhibit(quint32 cookie)
{
    QDBusMessage message = QDBusMessage::createMethodCall(Service, Path, Service, u"UnInhibit"_s);
    message << cookie;
    QDBusConnection::sessionBus().send(message);
}
} // namespace

struct ScreenSaverDisplayKeepAwake::Hold {
    bool released = false;
    std::optional<quint32> cookie;
};

ScreenSaverDisplayKeepAwake::ScreenSaverDisplayKeepAwake()
    : m_logger(makeLogger(u"Display Keep Awake"_s))
{
}

ScreenSaverDisplayKeepAwake::~ScreenSaverDisplayKeepAwake()
{
    release();
}

void ScreenSaverDisplayKeepAwake::acquire(const QString &reason)
{
    if (m_hold) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        m_logger.info(u"No session bus: the display may sleep"_s);
        return;
    }
    // Set before the answer arrives, so a second acquire sends nothing; an error reply leaves it
    // set too, until release clears it.
    m_hold = std::make_shared<Hold>();
    QDBusMessage message = QDBusMessage::createMethodCall(Service, Path, Service, u"Inhibit"_s);
    message << QCoreApplication::applicationName() << reason;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, BusTimeoutMs));
    // The handler captures the Hold and a logger copy rather than this, so it can still run after
    // the object is destroyed.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                     [hold = m_hold, logger = m_logger](QDBusPendingCallWatcher *call) {
                         call->deleteLater();
                         const QDBusPendingReply<quint32> reply = *call;
                         if (reply.isError()) {
                             logger.info(u"The desktop keeps no display awake: "_s + reply.error().message());
                             return;
                         }
                         if (hold->released) {
                             unInhibit(reply.value());
                         } else {
                             hold->cookie = reply.value();
                         }
                     });
}

void ScreenSaverDisplayKeepAwake::release()
{
    if (!m_hold) {
        return;
    }
    // Makes an answer still under way give its cookie back at once; without the flag that
    // inhibition would outlast the hold.
    m_hold->released = true;
    if (m_hold->cookie) {
        unInhibit(*m_hold->cookie);
    }
    m_hold.reset();
}
