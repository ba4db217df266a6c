/*
 * Turns a headless-run script into a list of ScriptStep records, and maps key names to virtual-key
 * codes. ParseScript reads the source line by line and drops everything after '#'. It takes the
 * first word as the command, checks its arguments, and fills the step's a, b, c numbers or its
 * text; KeyCodeForName serves the key steps. Parsing stops at the first bad line and reports that
 * line's number through the error string. The helpers Upper and ParseInt make name lookups ignore
 * case and accept only whole, bounded numbers.
 */
#include "platform/headless/script.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

#include "platform/platform.h"

namespace velmora::platform {

namespace {

// Works on its own copy; each byte goes through unsigned char because std::toupper on a negative
// char value is undefined.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Accepts only text that strtol consumes to the end and that lies in -1000000000..1000000000, so
// "12x" or "" fail; *out is left untouched on failure.
bool ParseInt(const std::string& text, int* out, int base = 10) {
    if (text.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, base);
    if (*end != '\0' || v < -1000000000L || v > 1000000000L) return false;
    *out = static_cast<int>(v);
    return true;
}

}  // namespace

int KeyCodeForName(const std::string& name) {
    std::string n = Upper(name);
    // A single letter or digit is its own code: "a" becomes "A", code 65.
    if (n.size() == 1 && ((n[0] >= 'A' && n[0] <= 'Z') || (n[0] >= '0' && n[0] <= '9'))) {
        return n[0];
    }
    // F1 to F12 map onto consecutive codes from kKeyF1, so "f5" gives kKeyF1 + 4; "F13" or "FOO"
    // fall through to the table, and a lone "F" was already taken as a letter.
    if (n.size() >= 2 && n[0] == 'F') {
        int f = 0;
        if (ParseInt(n.substr(1), &f) && f >= 1 && f <= 12) return kKeyF1 + f - 1;
    }
    // Built once on first use; names are looked up after Upper, so "Enter" and "enter" both match
    // ENTER.
    static const std::map<std::string, int> named = {
        {"ENTER", kKeyReturn},
        {"RETURN", kKeyReturn},
        {"ESC", kKeyEscape},
        {"ESCAPE", kKeyEscape},
        {"SPACE", kKeySpace},
        {"TAB", kKeyTab},
        {"BACK", kKeyBack},
        {"BACKSPACE", kKeyBack},
        {"LEFT", kKeyLeft},
        {"RIGHT", kKeyRight},
        {"UP", kKeyUp},
        {"DOWN", kKeyDown},
        {"SHIFT", kKeyShift},
        {"CTRL", kKeyControl},
        {"CONTROL", kKeyControl},
        {"PAGEUP", 33},
        {"PAGEDOWN", 34},
        {"HOME", 36},
        {"END", 35},
        {"DELETE", 46},
        {"INSERT", 45},
        {"MINUS", 189},
        {"PERIOD", 190},
        {"SLASH", 191},
    };
    auto it = named.find(n);
    // 0 doubles as the not-found answer, which ParseScript relies on to reject unknown keys.
    return it == named.end() ? 0 : it->second;
}

bool ParseScript(const std::string& source, std::vector<ScriptStep>* steps, std::string* error) {
    // When false is returned, the steps parsed from earlier lines remain in *steps.
    steps->clear();
    std::istringstream in(source);
    std::string raw;
    int lineNo = 0;
    // Captures lineNo by reference, so the message names the line being parsed; returning false
    // lets each branch write return fail(...).
    auto fail = [&](const std::string& what) {
        *error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        size_t hash = raw.find('#');
        std::string line = hash == std::string::npos ? raw : raw.substr(0, hash);
        std::istringstream words(line);
        std::string cmd;
        // A line that is empty or holds only a comment yields no command and no step.
        if (!(words >> cmd)) continue;
        std::vector<std::string> args;
        std::string w;
        while (words >> w) args.push_back(w);
        // The rest of the line after the command, for texts that may hold spaces.
        std::string rest;
        // The command is the first word, so its first occurrence in the line is where it stands;
        // for "type hello world" rest becomes "hello world", with trailing blanks and a CR from
        // Windows line ends cut off.
        size_t pos = line.find(cmd) + cmd.size();
        size_t b = line.find_first_not_of(" \t", pos);
        if (b != std::string::npos) {
            size_t e = line.find_last_not_of(" \t\r");
            rest = line.substr(b, e - b + 1);
        }
        ScriptStep step{};
        step.line = lineNo;
        // Demands exactly n arguments, each a whole number, stored in order into a, b, c; the
        // calls here ask for 1 or 2.
        auto needInts = [&](size_t n) {
            if (args.size() != n) return false;
            int* slots[3] = {&step.a, &step.b, &step.c};
            for (size_t i = 0; i < n; ++i) {
                if (!ParseInt(args[i], slots[i])) return false;
            }
            return true;
        };
        if (cmd == "wait" || cmd == "frames") {
            step.kind = cmd == "wait" ? StepKind::kWait : StepKind::kFrames;
            // Negative counts are refused; zero passes.
            if (!needInts(1) || step.a < 0) return fail(cmd + " takes one count");
        } else if (cmd == "key" || cmd == "keydown" || cmd == "keyup") {
            step.kind = cmd == "key"       ? StepKind::kKey
                        : cmd == "keydown" ? StepKind::kKeyDown
                                           : StepKind::kKeyUp;
            if (args.size() != 1) return fail(cmd + " takes one key name");
            step.a = KeyCodeForName(args[0]);
            // KeyCodeForName answers 0 for a name it does not know.
            if (step.a == 0) return fail("unknown key " + args[0]);
        } else if (cmd == "type") {
            step.kind = StepKind::kType;
            // Uses rest rather than args so the spaces between words are kept: "type ab 12" stores
            // "ab 12".
            if (rest.empty()) return fail("type takes a word");
            for (char c : rest) {
                if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ') {
                    return fail("type takes letters, digits and spaces");
                }
            }
            step.text = rest;
        } else if (cmd == "click" || cmd == "rclick" || cmd == "dclick" || cmd == "press" ||
                   cmd == "release" || cmd == "rpress" || cmd == "rrelease" || cmd == "move") {
            step.kind = cmd == "click"      ? StepKind::kClick
                        : cmd == "rclick"   ? StepKind::kRightClick
                        : cmd == "dclick"   ? StepKind::kDoubleClick
                        : cmd == "press"    ? StepKind::kPress
                        : cmd == "release"  ? StepKind::kRelease
                        : cmd == "rpress"   ? StepKind::kRightPress
                        : cmd == "rrelease" ? StepKind::kRightRelease
                                            : StepKind::kMove;
            // X and Y land in a and b with no check beyond ParseInt's bounds.
            if (!needInts(2)) return fail(cmd + " takes X and Y");
        } else if (cmd == "answer") {
            step.kind = StepKind::kAnswer;
            // Any argument count other than one gives an empty word, which maps to 0 and fails.
            std::string a = args.size() == 1 ? Upper(args[0]) : "";
            step.a = a == "YES"      ? kAnswerYes
                     : a == "NO"     ? kAnswerNo
                     : a == "OK"     ? kAnswerOk
                     : a == "CANCEL" ? kAnswerCancel
                                     : 0;
            if (step.a == 0) return fail("answer takes yes, no, ok or cancel");
        } else if (cmd == "shot" || cmd == "dump") {
            step.kind = cmd == "shot" ? StepKind::kShot : StepKind::kDump;
            if (args.size() != 1) return fail(cmd + " takes a file name");
            // A name holding ".." anywhere or starting with '/' is refused; args[0] is never empty
            // here because it came from >>.
            if (args[0].find("..") != std::string::npos || args[0][0] == '/') {
                return fail("file names stay below the pictures folder");
            }
            step.text = args[0];
        } else if (cmd == "expect" || cmd == "expect-box" || cmd == "expect-text") {
            step.kind = cmd == "expect"       ? StepKind::kExpect
                        : cmd == "expect-box" ? StepKind::kExpectBox
                                              : StepKind::kExpectText;
            // The whole rest of the line is kept, spaces included, so several words can be
            // expected at once.
            if (rest.empty()) return fail(cmd + " takes a text");
            step.text = rest;
        } else if (cmd == "expect-pixel") {
            step.kind = StepKind::kExpectPixel;
            // The colour must be exactly six characters read in base 16, so "FF8000" is stored in
            // c as 0xFF8000, with X and Y in a and b.
            if (args.size() != 3 || !ParseInt(args[0], &step.a) || !ParseInt(args[1], &step.b) ||
                args[2].size() != 6 || !ParseInt(args[2], &step.c, 16)) {
                return fail("expect-pixel takes X Y RRGGBB");
            }
        } else if (cmd == "expect-file") {
            step.kind = StepKind::kExpectFile;
            if (args.size() != 1) return fail("expect-file takes a path");
            step.text = args[0];
        } else if (cmd == "watch") {
            step.kind = StepKind::kWatch;
            // Only the presence of '=' is checked here; the text is kept whole.
            if (args.size() != 1 || args[0].find('=') == std::string::npos) {
                return fail("watch takes what=ID, e.g. general=55");
            }
            step.text = args[0];
        } else if (cmd == "activate") {
            step.kind = StepKind::kActivate;
            if (!needInts(1) || (step.a != 0 && step.a != 1)) return fail("activate takes 0 or 1");
        } else if (cmd == "close") {
            step.kind = StepKind::kClose;
        } else if (cmd == "quit") {
            step.kind = StepKind::kQuit;
            // A bare quit leaves a at 0; with arguments there must be exactly one whole number.
            if (!args.empty() && !needInts(1)) return fail("quit takes an exit code");
        } else {
            return fail("unknown step " + cmd);
        }
        // Steps are appended in source order, each keeping its line number for later reports.
        steps->push_back(step);
    }
    return true;
}

}  // namespace velmora::platform
