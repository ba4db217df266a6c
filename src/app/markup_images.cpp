#include "app/markup_images.h"

#include <set>
#include <string>

#include "data/paths.h"
#include "graphics/image_library.h"
#include "text/rich_text.h"

namespace velmora {

namespace {

using graphics::ImageLibrary;

class LibraryImages final : public text::MarkupImageSource {
  public:
    // A library named by the mark-up is opened on first use when the data tree has it. A name the
    // tree lacks is remembered, so text drawn every frame does not search the folders every frame.
    text::MarkupLibrary FindLibrary(std::string_view fileName) override {
        const std::string name(fileName);
        if (ImageLibrary* open = graphics::FindLibrary(name)) return open;
        if (missing_.count(name)) return nullptr;
        if (FindDataFile(kDataGraphics, name).empty()) {
            missing_.insert(name);
            return nullptr;
        }
        return graphics::UseLibrary(name);
    }
    int FindImage(text::MarkupLibrary library, std::string_view name) override {
        return library ? Library(library)->IndexOf(std::string(name)) : -1;
    }
    bool ImageSize(text::MarkupLibrary library, int index, int* width, int* height) override {
        const graphics::ImageRecord* record = library ? Library(library)->Record(index) : nullptr;
        if (!record) return false;
        *width = record->width;
        *height = record->height;
        return true;
    }
    void DrawImage(text::MarkupLibrary library, graphics::Canvas& canvas, int x, int y, int index,
                   int factor) override {
        if (!library) return;
        ImageLibrary* lib = Library(library);
        if (factor == 3) {
            lib->DrawScaled(canvas, x, y, index, 0, 3);
        } else {
            lib->Draw(canvas, x, y, index, 0);
        }
    }

  private:
    static ImageLibrary* Library(text::MarkupLibrary library) {
        return const_cast<ImageLibrary*>(static_cast<const ImageLibrary*>(library));
    }

    std::set<std::string> missing_;
};

}  // namespace

void InstallMarkupImages() {
    static LibraryImages source;
    text::SetMarkupImageSource(&source);
    graphics::SetLibraryDestroyedHook(
        [](const ImageLibrary* library) { text::ForgetMarkupLibrary(library); });
}

}  // namespace velmora
