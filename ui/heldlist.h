#pragma once

#include <QWidget>

class HeldDrag;
class QListWidget;
class QPushButton;

// The small window that lists what is held, each with its icon and name.
// One or several can be dragged out of it, as the pictures drag them all,
// or removed (the Delete key, 削除); クリア empties the shelf. It follows
// every change to what is held. Made when first opened.
class HeldList : public QWidget
{
    Q_OBJECT

public:
    HeldList(HeldDrag &held, QWidget *parent);

    // Shows the window above the others, with the focus.
    void Open();

    QListWidget *Names = nullptr;
    QPushButton *Remove1 = nullptr;
    QPushButton *Clear1 = nullptr;

private:
    void fill();

    HeldDrag &m_held;
};
