#include "ui/dialogs.h"
#include "ui/dialogsloader.h"

#include <QCoreApplication>
#include <QtTest>

// Reading in the dialogs' module: the first candidate that exists is the
// one, and a failure names the file and says why.
class TestDialogsLoader : public QObject
{
    Q_OBJECT

private slots:
    void candidates();
    void load_data();
    void load();
};

// Where the package puts the module, then the program's own folder.
void TestDialogsLoader::candidates()
{
    const QString here = QCoreApplication::applicationDirPath();
    QCOMPARE(DialogModuleCandidates(),
             QStringList({here + QStringLiteral("/../lib/pelmoru/pelmoru-dialogs.so"),
                          here + QStringLiteral("/pelmoru-dialogs.so")}));
}

void TestDialogsLoader::load_data()
{
    QTest::addColumn<QStringList>("candidates");
    // What the error says, the file among it; empty when the module loads.
    QTest::addColumn<QStringList>("errorHolds");

    const QString current = QStringLiteral(FAKE_CURRENT);
    const QString other = QStringLiteral(FAKE_OTHER);
    const QString real = QStringLiteral(REAL_MODULE);
    const QString missing = QStringLiteral("/nonexistent/pelmoru-dialogs.so");
    const QString notALibrary = QStringLiteral(NOT_A_LIBRARY);

    QTest::newRow("the first that exists") << QStringList{missing, current} << QStringList{};
    QTest::newRow("the first, not the second") << QStringList{current, other} << QStringList{};
    QTest::newRow("none exists") << QStringList{missing, missing + QStringLiteral(".2")}
                                 << QStringList{QStringLiteral("がありません"), missing,
                                                missing + QStringLiteral(".2")};
    QTest::newRow("another build's") << QStringList{other, current} << QStringList{QStringLiteral("別のビルド"), other};
    QTest::newRow("not a library") << QStringList{notALibrary, current}
                                   << QStringList{QStringLiteral("読み込めません"), notALibrary};
    // The real module calls into the program, which this test is not: every
    // symbol is looked up at once, so it fails here, saying which.
    QTest::newRow("the real one outside the program")
        << QStringList{real} << QStringList{QStringLiteral("読み込めません"), QStringLiteral("undefined symbol")};
}

void TestDialogsLoader::load()
{
    QFETCH(QStringList, candidates);
    QFETCH(QStringList, errorHolds);
    QString error = QStringLiteral("left from before");
    const DialogMakers *makers = LoadDialogMakers(candidates, error);
    if (errorHolds.isEmpty()) {
        QVERIFY2(makers != nullptr, qPrintable(error));
        QCOMPARE(makers->version, DialogMakersVersion);
        QVERIFY(error.isEmpty());
        return;
    }
    QCOMPARE(makers, nullptr);
    for (const QString &part : errorHolds)
        QVERIFY2(error.contains(part), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestDialogsLoader)
#include "tst_dialogsloader.moc"
