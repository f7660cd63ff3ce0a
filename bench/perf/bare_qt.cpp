// The floor for the toolkit: a window of pelmoru's size holding one tab
// widget with three empty pages, and nothing else. No settings, no fonts
// chosen, no pictures, no menu, no dialog.
//
// Built as perf_bare_qt_japanese, it also takes pelmoru's Japanese font and
// shows one button with pelmoru's Japanese caption: the floor for a window
// that must show Japanese text.

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#ifdef BARE_QT_JAPANESE
#include "ui/appfont.h"
#endif

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(108, 86);
#ifdef BARE_QT_JAPANESE
    window.setFont(AppFont());
#endif
    auto *tabs = new QTabWidget(&window);
    tabs->setGeometry(8, 8, 97, 73);
    for (const char *caption : {"EXE", "CLIP", "DOS"})
        tabs->addTab(new QWidget, QString::fromLatin1(caption));
#ifdef BARE_QT_JAPANESE
    (new QPushButton(QStringLiteral("設定"), tabs->widget(0)))->setGeometry(40, 32, 49, 17);
#endif
    window.show();
    return QApplication::exec();
}
