// The dialog in which the player picks a ruler: the portraits of every King, the chosen King's
// panel and a map of the realm with his towns marked.
#pragma once

#include "shell/screen.h"

namespace velmora::strategy {

// Modal over the main window's focus screen: the chosen King's id (his ruling general's id), or
// 0 when closed or cancelled. closeBoxOnly: only a close box, no OK or Cancel.
int ChooseKing(bool closeBoxOnly);

}  // namespace velmora::strategy
