# The help dialog: layout, texts, closing and modality.
pelmoru_widget_test(tst_help)
