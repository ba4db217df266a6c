#include "data/fatal.h"

#include <cstdarg>
#include <cstdio>

#include "data/paths.h"
#include "data/text.h"
#include "platform/gbk.h"
#include "platform/platform.h"

namespace velmora {

namespace {
// The one fatal data error a run may record.
struct FatalRecord {
    bool aborted = false;
    bool reported = false;  // the report was handed out to be shown
    std::string message;
} g_fatal;
}  // namespace

void FatalError(const char* format, ...) {
    if (g_fatal.aborted) return;
    char buffer[2048];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    std::string message = n < 0 ? std::string(format) : std::string(buffer);
    // vsnprintf may have cut a two-byte character in half at the end of the buffer.
    if (n >= static_cast<int>(sizeof(buffer))) message = GbkCut(message, sizeof(buffer) - 1);
    g_fatal.aborted = true;
    g_fatal.message = message;
    g_fatal.reported = false;
    if (!platform::Installed()) {
        std::fprintf(stderr, "%s\n", GbkToUtf8(TakeFatalErrorReport()).c_str());
    }
}

std::string TakeFatalErrorReport() {
    if (!g_fatal.aborted || g_fatal.reported) return {};
    g_fatal.reported = true;
    std::string text =
        g_fatal.message + "\r\r\nGame will abrot,Please check the file or working path.";
    // Where the data was looked for, so that a missing or misplaced data tree can be found.
    if (PathsSetUp()) text += "\r\nData folders searched: " + Utf8ToGbk(DescribeDataSearch());
    return text;
}

bool FatalAborted() {
    return g_fatal.aborted;
}
const std::string& FatalErrorMessage() {
    return g_fatal.message;
}

void ResetFatalError() {
    g_fatal.aborted = false;
    g_fatal.reported = false;
    g_fatal.message.clear();
}

}  // namespace velmora
