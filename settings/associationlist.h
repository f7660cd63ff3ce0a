#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

class SettingsLines;

// The associations of a table as the list shows them, and its edits.
//
// An association is a record of four lines above "DATA END": the key in
// upper case, the program, the key as typed, the program again. Every other
// line (a pair written by hand, a line pelmoru does not know, anything after
// the marker) is no record: the edits keep it, byte for byte and in place.

struct AssociationEntry
{
    // The key as typed: the record's third line.
    std::string extension;
    // What a drop of a name ending in the key starts, as FindProgram finds it.
    std::string program;

    bool operator==(const AssociationEntry &) const = default;
};

// One entry for every key that has a record, sorted by key.
std::vector<AssociationEntry> ListAssociations(const SettingsLines &lines);

// Records the key as RecordAssociation does, but above the table's marker,
// where the look-up reaches it, also when lines follow the marker; above the
// last line when there is no marker below the first lines. Returns and
// throws as RecordAssociationAbove does.
bool AddAssociation(SettingsLines &lines, const QString &typedExtension, std::string_view program);

// Removes every record of the key, so that no older one takes its place.
// Returns whether there was one.
bool RemoveAssociation(SettingsLines &lines, std::string_view extension);

// Gives the key's newest record the program, in place; when a line below it
// would still win, records the key anew as AddAssociation does. Returns
// false, changing nothing, when the key has no record or the program is
// empty. Throws UserError for a program whose name cannot stand on one line.
bool ChangeAssociation(SettingsLines &lines, std::string_view extension, std::string_view program);
