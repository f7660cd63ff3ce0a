// The floor for the toolkit: a window of pelmoru's size holding one tab
// widget with three empty pages, and nothing else. No settings, no fonts
// chosen, no pictures, no menu, no dialog.

#include <QApplication>
#include <QTabWidget>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(108, 86);
    auto *tabs = new QTabWidget(&window);
    tabs->setGeometry(8, 8, 97, 73);
    for (const char *caption : {"EXE", "CLIP", "DOS"})
        tabs->addTab(new QWidget, QString::fromLatin1(caption));
    window.show();
    return QApplication::exec();
}
