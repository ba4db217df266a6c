// What an event that a widget or a key word sends to its screen is about. The value names the
// widget or the command (its id, a button's value, a key word's value); the data is a number or an
// index (the chosen item of a list, a slider's position), never a pointer into a list that a
// refresh may rebuild.
#pragma once

namespace velmora {

enum EventType : int {
    kEventItemChosen = -1,  // a list whose own event type is this: value = its id, data = the item
    kEventNone = 0,         // widgets that send nothing
    kEventButton = 1,       // value = the button's value
    kEventCheckBox = 3,     // value = the box's id
    kEventGridCell = 4,     // value = the cell's value, data = its index on the page
    kEventDoubleClick = 5,  // value = the list's id, data = the item or cell index
    kEventSpinner = 14,     // value = the control's id, data = its new value
    kEventListClick = 16,   // value = the list's id, data = the item index
    kEventMiniMap = 17,     // a right click on the mini-map: data = x << 16 | y on the map
    kEventKeyWord = 18,     // value = the word's value, data = the registered text
    kEventScroll = 20,      // value = the scroll bar's id, data = its new position
};

}  // namespace velmora
