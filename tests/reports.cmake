# What the user is shown: names as plain text in every report, tooltip and
# list, and one report box at a time.
pelmoru_widget_test(tst_plaintext)
pelmoru_widget_test(tst_errorreport)
