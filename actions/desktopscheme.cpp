#include "actions/desktopscheme.h"

#include "actions/sessionbus.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QVariant>

#include <utility>

namespace {

// The request, the signal subscription and the filter on incoming changes share these names, so
// they all mean the same setting.
const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString SettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString AppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString ColorSchemeKey = QStringLiteral("color-scheme");

// An answer that never comes leaves the look as it is.
constexpr int PortalPatience = 5000;

} // namespace

// Unwraps nested variants, at most four deep, and expects an unsigned number inside. Another type,
// or a number other than 1 and 2, gives None, so an odd answer does no harm.
ColorScheme ColorSchemeFromPortal(const QVariant &value)
{
    QVariant inner = value;
    // Read wraps the value in a second variant; ReadOne and the signal in one.
    for (int depth = 0; depth < 4 && inner.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        inner = inner.value<QDBusVariant>().variant();
    if (inner.metaType() != QMetaType::fromType<uint>())
        return ColorScheme::None;
    switch (inner.toUInt()) {
    case 1:
        return ColorScheme::Dark;
    case 2:
        return ColorScheme::Light;
    default:
        return ColorScheme::None;
    }
}

class DesktopColorScheme::Listener : public QObject
{
    Q_OBJECT

public:
    // Asks at once, and listens from then on.
    explicit Listener(std::function<void(ColorScheme)> heard)
        : m_heard(std::move(heard))
    {
        std::optional<QDBusConnection> bus = KnownSessionBus();
        if (!bus)
            return;
        // The bus finds the slot by its types' names: QDBusVariant's must be
        // known before the first value of that type is ever made.
        qRegisterMetaType<QDBusVariant>();
        bus->connect(PortalService, PortalPath, SettingsInterface, QStringLiteral("SettingChanged"), this,
                     SLOT(settingChanged(QString, QString, QDBusVariant)));
        ask(QStringLiteral("ReadOne"));
    }

private slots:
    void settingChanged(const QString &space, const QString &key, const QDBusVariant &value)
    {
        // The signal is sent for other settings as well; those are dropped here.
        if (space == AppearanceNamespace && key == ColorSchemeKey)
            hear(ColorSchemeFromPortal(QVariant::fromValue(value)));
    }

private:
    // ReadOne came with the second version of the interface; a portal
    // older than that answers Read.
    void ask(const QString &method)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, SettingsInterface, method);
        call << AppearanceNamespace << ColorSchemeKey;
        call.setAutoStartService(true);
        AskAside(call, PortalPatience, this, [this, method](const QDBusMessage &reply) {
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                hear(ColorSchemeFromPortal(reply.arguments().constFirst()));
            } else if (method == QLatin1String("ReadOne")
                       && reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) {
                ask(QStringLiteral("Read"));
            }
        });
    }

    // A flood of changes is told once an event-loop turn, the last one of
    // the turn, so that the window keeps answering.
    void hear(ColorScheme scheme)
    {
        m_last = scheme;
        if (m_queued)
            return;
        m_queued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_queued = false;
                m_heard(m_last);
            },
            Qt::QueuedConnection);
    }

    std::function<void(ColorScheme)> m_heard;
    ColorScheme m_last = ColorScheme::None;
    bool m_queued = false;
};

// Keeps the callback only; nothing touches the bus until Follow.
DesktopColorScheme::DesktopColorScheme(std::function<void(ColorScheme)> heard)
    : m_heard(std::move(heard))
{
}

// Defined here, where Listener is a complete type and can be deleted.
DesktopColorScheme::~DesktopColorScheme() = default;

void DesktopColorScheme::Follow()
{
    if (!m_listener)
        m_listener = std::make_unique<Listener>(m_heard);
}

SchemeHint::SchemeHint(ColorScheme kept, std::function<void(ColorScheme)> keep, int quietMs)
    : m_kept(kept)
    , m_heard(kept)
    , m_keep(std::move(keep))
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quietMs);
    QObject::connect(&m_quiet, &QTimer::timeout, [this] { Flush(); });
}

SchemeHint::~SchemeHint()
{
    Flush();
}

void SchemeHint::Hear(ColorScheme scheme)
{
    m_heard = scheme;
    m_quiet.start();
}

void SchemeHint::Flush()
{
    m_quiet.stop();
    if (m_heard == m_kept)
        return;
    m_kept = m_heard;
    m_keep(m_heard);
}

#include "desktopscheme.moc"
