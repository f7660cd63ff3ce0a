#pragma once

#include <QObject>

class QLabel;
class QLineEdit;

// What the settings panel's field will record, told when it is not what the
// user typed: a "." typed first is kept as one of the three characters, and
// a fourth character is refused. A small label within the panel says so in
// a word, and the field's tooltip in full, naming the end of the names the
// drop will register; neither shows while what is typed is kept as typed.
class ExtensionHint : public QObject
{
    Q_OBJECT

public:
    // The label goes at left, top within the field's parent, width wide.
    ExtensionHint(QLineEdit *field, int left, int top, int width);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // refused: a character was just refused for want of room.
    void update(bool refused);

    QLineEdit *m_field;
    QLabel *m_label;
};
