// The one fatal-error report: a data error the game cannot go on without is shown once in an
// error box, with a note to check the files, and a process-wide flag tells the start-up to give up.
#pragma once

#include <string>

namespace velmora {

// Formats the message with printf rules (at most 2,047 bytes, cut on a character boundary), adds
// "\r\r\nGame will abrot,Please check the file or working path." and shows it once with the error
// icon, followed by the data folders searched once the paths are set up. Later calls do nothing, so
// the message names the first problem. Without an installed platform (tools, tests) the message
// goes to standard error instead.
void FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True once a fatal error was reported; it never clears (except through the reset for tests).
bool FatalAborted();
// The text of the reported error (without the added note), empty when none.
const std::string& FatalErrorMessage();

// Forgets the reported error; for tests.
void ResetFatalError();

}  // namespace velmora
