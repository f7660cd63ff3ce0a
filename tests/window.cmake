pelmoru_widget_test(tst_window)
pelmoru_widget_test(tst_keys)
# The user's preferences in the menu, and the file that keeps them.
pelmoru_widget_test(tst_preferences)
pelmoru_widget_test(tst_associations_dialog)
