/*
 * Looks without connecting: a non-empty address counts untested, while the runtime directory
 * counts only if its "bus" is a socket.
 */
#include "actions/sessionbus.h"

#include <QByteArray>
#include <QtGlobal>

#include <sys/stat.h>

bool SessionBusKnown()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat st = {};
    return !runtime.isEmpty() && ::stat((runtime + "/bus").constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}
