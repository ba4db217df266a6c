// Scripts for headless runs: one step a line, '#' starts a comment.
//
//   wait MS            let MS milliseconds of game time pass
//   frames N           let N frames be drawn
//   key NAME           press and release a key (A-Z, 0-9, Enter, Esc, Space, Tab, Back, F1-F12,
//                      Left, Right, Up, Down, Shift, Ctrl, Minus, Period, Slash); keydown NAME /
//                      keyup NAME for one half
//   type WORD          press and release every letter, digit and space of WORD
//   click X Y          left press and release at (X, Y); rclick, dclick (double click) likewise
//   press X Y / release X Y   one half of a left click; rpress X Y / rrelease X Y of a right one
//   move X Y           put the cursor at (X, Y) without a click
//   answer yes|no|ok|cancel   the answer to the next message box
//   shot FILE          save the last picture shown as a PNG file (below --shots)
//   dump FILE          write the game's state description to FILE (below --shots)
//   expect TEXT        the state description contains TEXT
//   expect-box TEXT    a message box containing TEXT was shown since the last expect-box
//   expect-text TEXT   a text drawn on the last frame contains TEXT (mark-up included)
//   expect-pixel X Y RRGGBB   the pixel at (X, Y) of the last picture has this colour
//   expect-file PATH   a file exists at PATH (relative to the working directory; a leading $NAME
//                      stands for the value of that environment variable, e.g. $XDG_DATA_HOME)
//   watch WHAT         from now on the state description also shows WHAT: general=ID (stamina,
//                      morale, training, soldiers per kind) or town=ID (owner, generals, soldiers)
//   activate 0|1       the game loses or regains the activation
//   close              the player closes the window
//   quit [CODE]        end the run with an exit code
//
// After each input step the script waits for one drawn frame, as a person would.
#pragma once

#include <string>
#include <vector>

namespace velmora::platform {

enum class StepKind {
    kWait,
    kFrames,
    kKeyDown,
    kKeyUp,
    kKey,
    kType,
    kClick,
    kRightClick,
    kDoubleClick,
    kPress,
    kRelease,
    kRightPress,
    kRightRelease,
    kMove,
    kAnswer,
    kShot,
    kDump,
    kExpect,
    kExpectBox,
    kExpectText,
    kExpectPixel,
    kExpectFile,
    kWatch,
    kActivate,
    kClose,
    kQuit,
};

struct ScriptStep {
    StepKind kind;
    int line = 0;
    int a = 0, b = 0, c = 0;  // numbers: ms, frames, key code, x, y, colour, answer, code
    std::string text;         // file names, words and expected texts
};

// Parses a script; on failure returns false with "line N: what is wrong" in *error.
bool ParseScript(const std::string& source, std::vector<ScriptStep>* steps, std::string* error);

// The virtual-key code for a key name, or 0 when unknown.
int KeyCodeForName(const std::string& name);

}  // namespace velmora::platform
