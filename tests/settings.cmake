# The settings store: line list, integer reading, settings file, associations.
pelmoru_core_test(test_settingslines)
pelmoru_core_test(test_strtoint)
pelmoru_core_test(test_associations)
pelmoru_core_test(test_associationlist)
pelmoru_core_test(test_settingsfile)
pelmoru_core_test(test_settings)
pelmoru_core_test(test_preferences)
