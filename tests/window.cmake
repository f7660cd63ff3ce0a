pelmoru_widget_test(tst_window)
# The pictures the window shows are compared with the files they are made of.
target_compile_definitions(tst_window PRIVATE PELMORU_ICONS_DIR="${PROJECT_SOURCE_DIR}/ui/icons")
pelmoru_widget_test(tst_keys)
# The user's preferences in the menu, and the file that keeps them.
pelmoru_widget_test(tst_preferences)
pelmoru_widget_test(tst_associations_dialog)
# The installed applications offered for an association.
pelmoru_widget_test(tst_applicationchooser)
# The margin's welcome and signs, and the preferences' menu, each alone.
pelmoru_widget_test(tst_dropmargin)
# A copy that a bridge which takes the clipboard only from the focused
# window may not have taken: offered again at the next activation.
pelmoru_widget_test(tst_clipboardretry)
pelmoru_widget_test(tst_preferencesmenu)
# The names held, and the drag of them from the pictures.
pelmoru_widget_test(tst_helddrag)
# The list window of the names held: made when first opened.
pelmoru_widget_test(tst_heldlist)
# The end of the desktop session saves the settings.
pelmoru_widget_test(tst_sessionend)
# About, F1, the tooltips, the table's path and the start at login.
pelmoru_widget_test(tst_desktop)
target_compile_definitions(tst_desktop PRIVATE
  PELMORU_METAINFO="${PROJECT_SOURCE_DIR}/packaging/io.github.pelmoru.Pelmoru.metainfo.xml")
