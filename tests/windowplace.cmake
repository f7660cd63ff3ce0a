# Where the window may stand: visibility, the nearest screen, and the two
# kinds of pixels, on plain numbers.
pelmoru_widget_test(tst_windowplace)
# The window's placer through its public calls: the start place, and the
# place a close saves after moves and state changes.
pelmoru_widget_test(tst_windowplacer)
