#include "app/markup_images.h"

#include <cstdio>
#include <memory>
#include <string>

#include "graphics/image_library.h"
#include "platform/platform.h"
#include "text/rich_text.h"

namespace velmora {

namespace {

using graphics::ImageLibrary;

class LibraryImages final : public text::MarkupImageSource {
  public:
    // Only a library that is already open: the mark-up never loads one itself. The screens open
    // the libraries their texts name (a text naming one that is not open shows no picture).
    text::MarkupLibrary FindLibrary(std::string_view fileName) override {
        return graphics::FindLibrary(std::string(fileName));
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
};

}  // namespace

void InstallMarkupImages() {
    text::SetMarkupImageSource(std::make_shared<LibraryImages>());
    graphics::SetLibraryDestroyedHook(
        [](const ImageLibrary* library) { text::ForgetMarkupLibrary(library); });
    // A library that fails to load says so in a box.
    graphics::SetImageMessageHook([](const std::string& fileName, const std::string& message) {
        if (platform::Installed()) {
            platform::Get().MessageBox(message, "GLib", platform::BoxButtons::kOk,
                                       platform::BoxIcon::kWarning);
        } else {
            std::fprintf(stderr, "%s: %s\n", fileName.c_str(), message.c_str());
        }
    });
}

}  // namespace velmora
