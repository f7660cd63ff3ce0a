#include "ui/sessionend.h"

#include "ui/pelmoru.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onTerminatingSignal(int signal)
{
    // The interrupted code may be about to read errno.
    const int savedErrno = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

void saveAtExit()
{
    if (Form1 != nullptr)
        Form1->SaveAtExit();
}

} // namespace

SessionEnd::SessionEnd(TForm1 *form)
    : QObject(form)
    , m_form(form)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) == 0) {
        auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &SessionEnd::onSignal);
        struct sigaction action = {};
        action.sa_handler = onTerminatingSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            ::sigaction(signal, &action, nullptr);
    }

    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        if (!m_form->FormCloseQuery())
            manager.cancel();
    });

    // Qt ends the process with exit() when the X server goes away. Once a
    // run, however many ends are watched.
    [[maybe_unused]] static const int registered = std::atexit(saveAtExit);
}

SessionEnd::~SessionEnd()
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::signal(signal, SIG_DFL);
}

void SessionEnd::onSignal()
{
    char bytes[16];
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    // A refused close (the file cannot be written) keeps the program open,
    // with the error shown, as any other close would. A close that went
    // through also ends any box or dialog that is up.
    if (m_form->close())
        QCoreApplication::exit(0);
}
