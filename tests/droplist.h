#pragma once

#include "actions/dropactions.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A drop's text/uri-list as the window hands it over: split once, then
// acted on.
inline DropAnswer dropList(DropActions &actions, std::string_view uriList, DropPage page, bool panelVisible,
                           const std::function<void(const std::string &)> &registerAssociation)
{
    const std::optional<std::vector<std::string>> names = DropActions::DroppedNames(uriList);
    return names ? actions.ActOnNames(*names, page, panelVisible, registerAssociation) : DropAnswer();
}
