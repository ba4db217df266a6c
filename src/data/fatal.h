// The one fatal-error report: a reader that meets a data error the game cannot go on without
// records it here, and a process-wide flag tells the start-up and the message loops to give up.
// Readers never show boxes: the shell shows the recorded error once, in an error box.
#pragma once

#include <string>

namespace velmora {

// Records the message, formatted with printf rules (at most 2,047 bytes, cut on a character
// boundary). Later calls do nothing, so the message names the first problem. Without an installed
// platform (tools, the campaign runner) the report goes to standard error at once.
void FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The report to show for the recorded error: the message, "\r\r\nGame will abrot,Please check
// the file or working path." and the data folders searched once the paths are set up. Handed out
// once; empty when there is no error or it was already taken.
std::string TakeFatalErrorReport();

// True once a fatal error was reported; it never clears (except through the reset for tests).
bool FatalAborted();
// The text of the reported error (without the added note), empty when none.
const std::string& FatalErrorMessage();

// Forgets the reported error; for tests.
void ResetFatalError();

}  // namespace velmora
