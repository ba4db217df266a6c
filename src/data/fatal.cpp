#include "data/fatal.h"

#include <cstdarg>
#include <cstdio>

#include "data/data_tree.h"
#include "data/paths.h"
#include "data/text.h"
#include "platform/gbk.h"
#include "platform/platform.h"

namespace velmora {

namespace {
DataTree::Fatal& Fatal() {
    return TheDataTree().fatal;
}
}  // namespace

void FatalError(const char* format, ...) {
    DataTree::Fatal& fatal = Fatal();
    if (fatal.aborted) return;
    char buffer[2048];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    std::string message = n < 0 ? std::string(format) : std::string(buffer);
    // vsnprintf may have cut a two-byte character in half at the end of the buffer.
    if (n >= static_cast<int>(sizeof(buffer))) message = GbkCut(message, sizeof(buffer) - 1);
    fatal.aborted = true;
    fatal.message = message;
    fatal.reported = false;
    if (!platform::Installed()) {
        std::fprintf(stderr, "%s\n", GbkToUtf8(TakeFatalErrorReport()).c_str());
    }
}

std::string TakeFatalErrorReport() {
    DataTree::Fatal& fatal = Fatal();
    if (!fatal.aborted || fatal.reported) return {};
    fatal.reported = true;
    std::string text =
        fatal.message + "\r\r\nGame will abrot,Please check the file or working path.";
    // Where the data was looked for, so that a missing or misplaced data tree can be found.
    if (PathsSetUp()) text += "\r\nData folders searched: " + Utf8ToGbk(DescribeDataSearch());
    return text;
}

bool FatalAborted() {
    return Fatal().aborted;
}
const std::string& FatalErrorMessage() {
    return Fatal().message;
}

void ResetFatalError() {
    Fatal() = DataTree::Fatal();
}

}  // namespace velmora
