// vsynth: makes the game's sound effects and music.
//   vsynth sounds DIR         every sound effect as DIR/<name>.wav
//   vsynth music N FILE.wav   music track N (0 to 9) as a WAV file, for the MP3 encoder
//   vsynth list               the names of the sound files, one a line
#include <cstdio>
#include <cstdlib>
#include <string>

#include "music.h"
#include "sfx.h"

using namespace velmora::synth;

namespace {

int Usage() {
    std::fprintf(stderr, "usage: vsynth sounds DIR | vsynth music N FILE.wav | vsynth list\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string command = argv[1];
    if (command == "list") {
        for (const std::string& name : SoundNames()) std::printf("%s\n", name.c_str());
        return 0;
    }
    if (command == "sounds" && argc == 3) {
        std::string dir = argv[2];
        for (const std::string& name : SoundNames()) {
            Buffer b;
            if (!MakeSound(name, &b) || !WriteWavFile(dir + "/" + name, b)) {
                std::fprintf(stderr, "vsynth: cannot write %s/%s\n", dir.c_str(), name.c_str());
                return 1;
            }
        }
        return 0;
    }
    if (command == "music" && argc == 4) {
        char* end = nullptr;
        long n = std::strtol(argv[2], &end, 10);
        Buffer b;
        if (!end || *end || !ComposeTrack(static_cast<int>(n), &b)) {
            std::fprintf(stderr, "vsynth: no music track %s\n", argv[2]);
            return 1;
        }
        if (!WriteWavFile(argv[3], b)) {
            std::fprintf(stderr, "vsynth: cannot write %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    return Usage();
}
