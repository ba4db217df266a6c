// Connects the mark-up commands @Lib, @img and @imgscale3 to the program's image libraries.
#pragma once

namespace velmora {

// Installs the image libraries as the source of mark-up pictures; the current mark-up library is
// forgotten whenever its library is destroyed. A library that fails to load is named in a box.
void InstallMarkupImages();

}  // namespace velmora
