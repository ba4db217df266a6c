// Where the interface texts come from: the table "djset.gda" of the data tree (InterfaceText in
// world/world.h), or a lookup put in its place. Tests put one that answers every key with a text
// of its own, so that a text built from the wrong key shows.
#pragma once

#include <functional>
#include <string>

namespace velmora {

using InterfaceTextLookup = std::function<std::string(const char* key)>;

// Replaces the table; an empty lookup brings the table back.
void SetInterfaceTextLookup(InterfaceTextLookup lookup);

// A lookup that answers each key with the key in angle brackets ("<IDS_STR_NOGS>").
std::string KeyAsText(const char* key);

}  // namespace velmora
