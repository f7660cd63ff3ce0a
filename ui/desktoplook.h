#pragma once

#include "actions/desktopscheme.h"
#include "settings/preferences.h"

#include <QObject>

class QPalette;
class QWidget;

// The palette of a scheme: pelmoru's own dark palette for Dark, the style's
// standard (light) palette otherwise.
QPalette PaletteFor(ColorScheme scheme);

// The application's colours follow the desktop's light or dark preference,
// where pelmoru keeps its own look (no platform theme: with one, the theme
// decides and this does nothing). The scheme last heard is kept in the
// preferences file, and shown from the first paint of the next start; the
// portal is asked only after the window's first paint. A flood of changes
// is kept once it is over.
class DesktopLook : public QObject
{
    Q_OBJECT

public:
    // Applies the scheme last heard, kept in the file at path.
    explicit DesktopLook(QString path);

    // Starts following the desktop once window has painted for the first
    // time.
    void FollowAfterFirstPaint(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Makes scheme the application's, and keeps it, once the desktop has
    // been quiet for a moment, when it is new.
    void hear(ColorScheme scheme);

    PreferencesStore m_file;
    ColorScheme m_scheme = ColorScheme::None;
    SchemeHint m_hint;
    DesktopColorScheme m_desktop;
};
