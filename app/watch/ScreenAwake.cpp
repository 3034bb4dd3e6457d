/*
 * Asks the session D-Bus ScreenSaver service to hold off idleness while active and drops that hold
 * when inactive or destroyed. setActive leads to inhibit or release. The cookie from the service
 * marks a held inhibition, and `pending_` marks a call still waiting for its answer.
 */
#include "watch/ScreenAwake.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace tarvelin::app {

namespace {

const QString SERVICE = QStringLiteral("org.freedesktop.ScreenSaver");
const QString PATH = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString INTERFACE = QStringLiteral("org.freedesktop.ScreenSaver");

// Without a bus connection or a registered service, inhibit does nothing and only `active`
// changes.
bool serviceAvailable() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() != nullptr && bus.interface()->isServiceRegistered(SERVICE);
}

}  // namespace

ScreenAwake::ScreenAwake(QObject* parent) : QObject(parent) {}

// `active_` is cleared before release, so a held cookie is given back when the object is
// destroyed.
ScreenAwake::~ScreenAwake() {
    active_ = false;
    release();
}

void ScreenAwake::setActive(bool active) {
    if (active == active_) {
        return;
    }
    active_ = active;
    if (active_) {
        inhibit();
    } else {
        release();
    }
    Q_EMIT activeChanged();
}

void ScreenAwake::inhibit() {
    // At most one inhibition at a time: no call is made while one is pending or a cookie is held.
    if (pending_ || cookie_ || !serviceAvailable()) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(SERVICE, PATH, INTERFACE, QStringLiteral("Inhibit"));
    call << QStringLiteral("Tarvelin") << QStringLiteral("Vigilando el minimapa");
    // Asynchronous: a slow desktop never holds up the screen that is opening.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    pending_ = true;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        pending_ = false;
        const QDBusPendingReply<quint32> reply = *finished;
        // On an error no cookie is kept and `inhibited` stays false. A later activation can try
        // again.
        if (reply.isError()) {
            return;
        }
        cookie_ = reply.value();
        Q_EMIT inhibitedChanged();
        // If setActive(false) came while the call was pending, it found no cookie to release, so
        // the inhibition is released here.
        if (!active_) {
            release();
        }
    });
}

void ScreenAwake::release() {
    if (!cookie_) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(SERVICE, PATH, INTERFACE, QStringLiteral("UnInhibit"));
    call << *cookie_;
    // NoBlock does not wait for an answer. The cookie is dropped whatever the service replies.
    QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
    cookie_.reset();
    Q_EMIT inhibitedChanged();
}

}  // namespace tarvelin::app
