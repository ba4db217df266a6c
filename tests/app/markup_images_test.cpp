// The mark-up's pictures come from the libraries that are open; a text never opens one itself.
#include "app/markup_images.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/paths.h"
#include "graphics/image_library.h"
#include "text/rich_text.h"

namespace velmora {
namespace {

TEST(MarkupImagesTest, ATextFindsOnlyOpenLibrariesAndOpensNone) {
    const std::string data = std::string(VELMORA_BINARY_DIR) + "/data";
    if (!std::filesystem::exists(data + "/Graphics/sgbk.glb"))
        GTEST_SKIP() << "the data tree is not built";
    ResetPaths();
    SetupPaths("VelmoraMarkupTest", data);
    graphics::FreeProgramLibraries();
    InstallMarkupImages();
    text::MarkupImageSource* source = text::GetMarkupImageSource();
    ASSERT_NE(source, nullptr);
    // The data tree has the library, but nobody opened it: no picture, and it stays closed.
    EXPECT_EQ(source->FindLibrary("sgbk.glb"), nullptr);
    EXPECT_EQ(graphics::FindLibrary("sgbk.glb"), nullptr);
    // Opened by a screen: found under any letter case.
    graphics::ImageLibrary* open = graphics::UseLibrary("sgbk.glb");
    EXPECT_EQ(source->FindLibrary("SGBK.GLB"), open);
    graphics::FreeProgramLibraries();
    EXPECT_EQ(source->FindLibrary("sgbk.glb"), nullptr);
    text::SetMarkupImageSource(nullptr);
    ResetPaths();
}

}  // namespace
}  // namespace velmora
