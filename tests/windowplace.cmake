# Where the window may stand: visibility, the nearest screen, and the two
# kinds of pixels, on plain numbers.
pelmoru_widget_test(tst_windowplace)
