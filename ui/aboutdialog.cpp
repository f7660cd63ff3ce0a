/*
 * Builds a modal dialog of fixed size that shows the program's version, its licence, the path of
 * the association table and where to report problems. All of it happens in the constructor:
 * SetUpDialog prepares the window and its font, plainLabel makes the texts, and the layouts at the
 * end place them. OK accepts the dialog, which changes no settings.
 */
#include "ui/aboutdialog.h"

#include "ui/appfont.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A line of text shown as it is, which the user can select and copy.
QLabel *plainLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

AboutDialog::AboutDialog(const QString &tablePath, QWidget *parent)
    : QDialog(parent)
{
    SetUpDialog(this, QStringLiteral("AboutDialog"), tr("pelmoru について"));

    const QString version = QCoreApplication::applicationVersion();
    // With no application version set the label reads "pelmoru" alone; with 1.2 it reads "pelmoru
    // 1.2".
    Version = plainLabel(version.isEmpty() ? QStringLiteral("pelmoru") : QStringLiteral("pelmoru %1").arg(version),
                         "Version", this);
    QFont title = Version->font();
    title.setBold(true);
    Version->setFont(title);
    Licence = plainLabel(tr("MIT ライセンスのフリーソフトウェアです。"), "Licence", this);
    Copyright = plainLabel(QStringLiteral("Copyright (c) 2026 The pelmoru developers"), "Copyright", this);

    TablePath = new QLineEdit(tablePath, this);
    TablePath->setObjectName(QStringLiteral("TablePath"));
    TablePath->setReadOnly(true);
    // A line edit filled with text has its cursor at the end, so a long path would show its tail
    // first.
    TablePath->setCursorPosition(0);
    // Wide enough for the whole of a usual path; a longer one scrolls.
    const int pathWidth = TablePath->fontMetrics().horizontalAdvance(tablePath) + 16;
    // A path 200 pixels wide gives 216 and is raised to 300, one of 400 gives 416, and one of 700
    // gives 716 and is cut to 560.
    TablePath->setMinimumWidth(qBound(300, pathWidth, 560));
    TablePath->setAccessibleName(tr("関連付けの保存先"));
    // Where problems are reported: the project's home page.
    Report = plainLabel(QStringLiteral("https://github.com/pelmoru/pelmoru"), "Report", this);
    Report->setAccessibleName(tr("問題の報告先"));

    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);

    auto *facts = new QFormLayout;
    facts->addRow(tr("関連付けの保存先:"), TablePath);
    facts->addRow(tr("問題の報告先:"), Report);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(OkButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(Version);
    layout->addWidget(Licence);
    layout->addWidget(Copyright);
    layout->addSpacing(6);
    layout->addLayout(facts);
    layout->addLayout(buttonRow);
    // The window follows the layout's size hint and can't be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    OkButton->setFocus();
}
