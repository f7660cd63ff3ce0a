#pragma once

#include "actions/dropactions.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A drop's text/uri-list as the window hands it over: split once, then
// acted on.
inline DropAnswer dropList(DropActions &actions, std::string_view uriList, DropPage page)
{
    const std::optional<std::vector<std::string>> names = DropActions::DroppedNames(uriList);
    return names ? actions.ActOnNames(*names, page) : DropAnswer();
}
