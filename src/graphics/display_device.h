// The display: a canvas in system memory that the main window draws every frame and then shows
// through the platform's window. One variant per pixel format; creating one sets the process-wide
// pixel format, which converts every picture loaded so far.
#pragma once

#include <memory>

#include "graphics/canvas.h"

namespace velmora::graphics {

class DisplayDevice {
  public:
    virtual ~DisplayDevice() = default;
    // Shows the canvas.
    virtual void Present() = 0;
    virtual Canvas& AsCanvas() = 0;
    // 7 for the 5-5-5 device, 8 for the 5-6-5 device.
    virtual int DeviceTag() const = 0;
};

class DisplayDevice555 final : public Canvas555, public DisplayDevice {
  public:
    ~DisplayDevice555() override;
    // Takes over the platform's display in 5-5-5; false when the platform cannot show that format
    // or a 5-5-5 device already exists.
    bool Create(int width, int height) override;
    void Present() override;
    Canvas& AsCanvas() override { return *this; }
    int DeviceTag() const override { return 7; }

  private:
    bool open_ = false;
};

class DisplayDevice565 final : public Canvas565, public DisplayDevice {
  public:
    ~DisplayDevice565() override;
    bool Create(int width, int height) override;
    void Present() override;
    Canvas& AsCanvas() override { return *this; }
    int DeviceTag() const override { return 8; }

  private:
    bool open_ = false;
};

}  // namespace velmora::graphics
