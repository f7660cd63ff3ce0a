#pragma once

// What every test of the window sets up: a fresh working directory, where
// the window reads and writes pelmoru.dat, a configuration folder of its
// own (XDG_CONFIG_HOME), the fakes for starts and the clipboard, and the
// reports the user would have been shown. A test class derives from it and
// calls setUpWindowTest() in init() and tearDownWindowTest() in cleanup().

#include "tests/fakes.h"
#include "actions/urilist.h"
#include "ui/errorreport.h"
#include "ui/pelmoru.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

class WindowTest : public QObject
{
protected:
    static QByteArray uriList(const QStringList &paths)
    {
        QByteArray list;
        for (const QString &path : paths)
            list += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
        return list;
    }

    void setUpWindowTest()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_config = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid() && m_config->isValid());
        m_oldDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir->path()));
        // The user's own preferences stay out of the tests.
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
        m_starter = std::make_unique<RecordingStarter>();
        m_clipboard = std::make_unique<RecordingClipboard>();
        m_reports.clear();
        SetErrorReporter([this](const QString &text) { m_reports << text; });
    }

    void tearDownWindowTest()
    {
        m_form.reset();
        SetErrorReporter({});
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
        QDir::setCurrent(m_oldDir);
        m_dir.reset();
        m_config.reset();
    }

    // A drag enters the window, then drops there, as the toolkit delivers
    // it; then the action, which follows once the drop has returned to the
    // source.
    void dropUriList(const QByteArray &list)
    {
        QMimeData mime;
        mime.setData(QString::fromLatin1(UriListMime), list);
        const QPoint at(50, 40);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_form.get(), &enter);
        QDropEvent event(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_form.get(), &event);
        QCoreApplication::sendPostedEvents(m_form.get());
    }

    void drop(const QStringList &paths) { dropUriList(uriList(paths)); }

    // The window as the user first sees it; it takes drops from its first
    // showing on.
    TForm1 *makeForm()
    {
        m_form = std::make_unique<TForm1>(*m_starter, *m_clipboard);
        m_form->show();
        return m_form.get();
    }

    QString settingsPath() const { return m_dir->filePath(QStringLiteral("pelmoru.dat")); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_config;
    QString m_oldDir;
    QByteArray m_oldConfig;
    std::unique_ptr<RecordingStarter> m_starter;
    std::unique_ptr<RecordingClipboard> m_clipboard;
    std::unique_ptr<TForm1> m_form;
    QStringList m_reports;
};
