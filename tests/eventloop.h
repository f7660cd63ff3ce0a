#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>

#include <functional>

// Runs the event loop until done() holds, deleting the objects handed to
// deleteLater() on the way; false when it never did (a guard against
// hanging, far beyond any wait of the code under test).
inline bool runUntil(const std::function<bool()> &done)
{
    const QDeadlineTimer guard(60000);
    while (!done()) {
        if (guard.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}
