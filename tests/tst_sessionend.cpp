#include "tests/filebytes.h"
#include "tests/windowtest.h"
#include "ui/sessionend.h"

#include <QGuiApplication>
#include <QSessionManager>

#include <sys/stat.h>

// The desktop session ends: the session manager asks the program to commit
// its data, and the window saves as a close would.
class TestSessionEnd : public WindowTest
{
    Q_OBJECT

private slots:
    void init() { setUpWindowTest(); }
    void cleanup() { tearDownWindowTest(); }

    void commitDataSavesTheSettings();
    void commitDataThatCannotSaveReportsAndKeepsTheWindow();

private:
    // The application's own session manager, as the platform hands it on.
    static QSessionManager *sessionManager() { return qApp->findChild<QSessionManager *>(); }
};

void TestSessionEnd::commitDataSavesTheSettings()
{
    writeFile(settingsPath(), "nomal\r\n177\r\n322\r\nDATA END\r\n");
    TForm1 *form = makeForm();
    SessionEnd sessionEnd(form);
    form->K3->trigger(); // always on top
    QSessionManager *manager = sessionManager();
    QVERIFY(manager != nullptr);

    emit qApp->commitDataRequest(*manager);

    QCOMPARE(readFile(settingsPath()), QByteArray("ontop\r\n177\r\n322\r\nDATA END\r\n"));
    QVERIFY(m_reports.isEmpty());
}

void TestSessionEnd::commitDataThatCannotSaveReportsAndKeepsTheWindow()
{
    const QByteArray original("nomal\r\n177\r\n322\r\nDATA END\r\n");
    writeFile(settingsPath(), original);
    TForm1 *form = makeForm();
    SessionEnd sessionEnd(form);
    form->K3->trigger();
    QVERIFY(::chmod(QFile::encodeName(settingsPath()).constData(), 0444) == 0);
    QSessionManager *manager = sessionManager();
    QVERIFY(manager != nullptr);

    emit qApp->commitDataRequest(*manager);

    QTRY_COMPARE(m_reports, QStringList{QStringLiteral("ﾌｧｲﾙ %1 を作成できません.").arg(settingsPath())});
    QCOMPARE(readFile(settingsPath()), original);
    QVERIFY(form->isVisible());
    QVERIFY(::chmod(QFile::encodeName(settingsPath()).constData(), 0644) == 0);
}

QTEST_MAIN(TestSessionEnd)
#include "tst_sessionend.moc"
