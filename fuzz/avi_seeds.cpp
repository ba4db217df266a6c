// Writes seeds of the AVI fuzz target into a folder: small files of every kind the reader takes,
// made by the tests' writer of files as common tools make them.
#include <cstdio>
#include <string>

#include "../tests/media/avi_builder.h"
#include "platform/settings_store.h"

int main(int argc, char** argv) {
    using namespace velmora::test;
    // Exactly one argument, the output folder, is accepted; misuse returns 2, a failed write
    // returns 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: avi_seeds DIR\n");
        return 2;
    }
    struct Seed {
        const char* name;
        AviPixels pixels;
        AviIndex index;
        bool topDown, extras, sound;
    };
    // Each row pairs a pixel kind with an index kind and three flags, so between them the seeds
    // mix top-down rows, extra chunks, files with and without sound, and no index at all.
    const Seed seeds[] = {
        {"555-idx1", AviPixels::k555, AviIndex::kIdx1, false, false, true},
        {"565-opendml", AviPixels::k565, AviIndex::kOpenDml, true, true, true},
        {"24-topdown-junk", AviPixels::k24, AviIndex::kIdx1, true, true, false},
        {"32-avix", AviPixels::k32, AviIndex::kOpenDmlAvix, false, false, true},
        {"32-avix-scan", AviPixels::k32, AviIndex::kAvixNoIndex, true, true, false},
        {"mjpeg", AviPixels::kJpeg, AviIndex::kNone, false, true, true},
        {"mjpeg-no-tables", AviPixels::kJpegWithoutTables, AviIndex::kOpenDml, false, false, false},
    };
    for (const Seed& s : seeds) {
        AviRecipe recipe;
        recipe.pixels = s.pixels;
        recipe.index = s.index;
        recipe.topDown = s.topDown;
        recipe.extras = s.extras;
        recipe.sound = s.sound;
        // JPEG seeds are made at 16 x 16, while the other kinds keep the recipe's own size.
        if (IsJpeg(recipe)) recipe.width = recipe.height = 16;
        const std::vector<uint8_t> bytes = BuildAvi(recipe);
        const std::string path = std::string(argv[1]) + "/" + s.name + ".avi";
        // Writing stops at the first failure, so seeds already written stay in the folder.
        if (!velmora::platform::WriteFileAtomically(path, bytes.data(), bytes.size())) {
            std::fprintf(stderr, "avi_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
