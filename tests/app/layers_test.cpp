// The layer check: every #include "folder/..." under src/ must point to the same folder or to a
// folder below it in the dependency direction that docs/architecture.md writes down (the line
// "platform <- ... <- app <- velmora ..."). The table is read from the page itself, so the page and
// the check cannot tell different stories.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../data/test_util.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const size_t last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// The layers of the page's dependency line, lowest first: each name's level. The line follows
// "dependency direction is" as indented lines up to the next empty line; levels are parted by
// "<-" and names on one level by commas; a name's first word counts ("velmora (the program)").
std::map<std::string, int> ReadLayerTable(const std::string& page) {
    std::map<std::string, int> levels;
    const size_t intro = page.find("dependency direction is");
    if (intro == std::string::npos) return levels;
    std::istringstream lines(page.substr(page.find('\n', intro) + 1));
    std::string line, chain;
    while (std::getline(lines, line)) {
        if (Trim(line).empty()) {
            if (chain.empty()) continue;
            break;
        }
        chain += " " + Trim(line);
    }
    int level = 0;
    size_t start = 0;
    while (start <= chain.size()) {
        size_t end = chain.find("<-", start);
        if (end == std::string::npos) end = chain.size();
        std::istringstream names(chain.substr(start, end - start));
        std::string name;
        while (std::getline(names, name, ',')) {
            std::istringstream words(name);
            std::string first;
            if (words >> first) levels[first] = level;
        }
        ++level;
        start = end + 2;
    }
    return levels;
}

// Every include that runs against the table, as "file: include (why)". A folder of src/ is named
// by its folder, a file straight in src/ (main.cpp) is the program, "velmora".
std::vector<std::string> LayerViolations(const fs::path& src,
                                         const std::map<std::string, int>& levels) {
    std::vector<std::string> found;
    const std::regex include(R"(^\s*#\s*include\s*"([^"/]+)/[^"]*")");
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        const fs::path rel = fs::relative(entry.path(), src);
        const std::string from = ++rel.begin() == rel.end() ? "velmora" : rel.begin()->string();
        const auto own = levels.find(from);
        if (own == levels.end()) {
            found.push_back(rel.string() + ": its folder has no layer in the table");
            continue;
        }
        std::istringstream text(ReadText(entry.path()));
        std::string line;
        std::smatch m;
        while (std::getline(text, line)) {
            if (!std::regex_search(line, m, include)) continue;
            const std::string to = m[1];
            if (to == from || !fs::is_directory(src / to)) continue;
            const auto target = levels.find(to);
            if (target == levels.end()) {
                found.push_back(rel.string() + ": " + line + " (" + to + " has no layer)");
            } else if (target->second >= own->second) {
                found.push_back(rel.string() + ": " + line + " (" + from + " may not include " +
                                to + ")");
            }
        }
    }
    return found;
}

const char kSourceDir[] = VELMORA_SOURCE_DIR;

TEST(Layers, EveryIncludeUnderSrcFollowsTheArchitecturePage) {
    const std::string page = ReadText(fs::path(kSourceDir) / "docs/architecture.md");
    const std::map<std::string, int> levels = ReadLayerTable(page);
    ASSERT_GE(levels.size(), 14u) << "the dependency line was not found on the page";
    // Every folder of src/ stands in the table.
    for (const auto& entry : fs::directory_iterator(fs::path(kSourceDir) / "src")) {
        if (entry.is_directory()) {
            EXPECT_TRUE(levels.count(entry.path().filename().string()))
                << entry.path().filename() << " is missing from the page's dependency line";
        }
    }
    const std::vector<std::string> violations =
        LayerViolations(fs::path(kSourceDir) / "src", levels);
    for (const std::string& v : violations) ADD_FAILURE() << v;
}

// The World is a model: with the page's own table, an include of graphics, text, shell, gui or
// media in world/ is against the direction, one of data or platform is not.
TEST(Layers, TheWorldSeesNoInterface) {
    const std::map<std::string, int> levels =
        ReadLayerTable(ReadText(fs::path(kSourceDir) / "docs/architecture.md"));
    TempDir dir;
    for (const char* folder :
         {"platform", "data", "graphics", "text", "shell", "gui", "media", "world"}) {
        fs::create_directories(fs::path(dir.Path()) / folder);
    }
    dir.Write("world/model.cpp", std::string("#include \"data/gda.h\"\n"
                                             "#include \"platform/gbk.h\"\n"));
    EXPECT_TRUE(LayerViolations(dir.Path(), levels).empty());
    dir.Write("world/view.cpp",
              std::string("#include \"graphics/canvas.h\"\n#include \"text/rich_text.h\"\n"
                          "#include \"shell/screen.h\"\n#include \"gui/effects.h\"\n"
                          "#include \"media/video.h\"\n"));
    EXPECT_EQ(LayerViolations(dir.Path(), levels).size(), 5u);
}

// The campaign's rules and the battle's model see no interface either: with the page's own
// table an include of text, shell, gui, media or the war's screens in simulation/ or battle/ is
// against the direction; one of world, graphics (its interface maps) or the rules is not.
TEST(Layers, TheRulesAndTheBattleModelSeeNoInterface) {
    const std::map<std::string, int> levels =
        ReadLayerTable(ReadText(fs::path(kSourceDir) / "docs/architecture.md"));
    TempDir dir;
    for (const char* folder : {"platform", "data", "graphics", "world", "simulation", "battle",
                               "text", "shell", "gui", "media", "panels", "war"}) {
        fs::create_directories(fs::path(dir.Path()) / folder);
    }
    dir.Write("battle/model.cpp",
              std::string("#include \"graphics/interface_map.h\"\n#include \"world/world.h\"\n"
                          "#include \"simulation/simulation.h\"\n"));
    dir.Write("simulation/rules.cpp", std::string("#include \"graphics/interface_map.h\"\n"));
    EXPECT_TRUE(LayerViolations(dir.Path(), levels).empty());
    dir.Write("battle/view.cpp",
              std::string("#include \"text/rich_text.h\"\n#include \"shell/screen.h\"\n"
                          "#include \"gui/map_view.h\"\n#include \"media/video.h\"\n"
                          "#include \"panels/world_views.h\"\n#include \"war/battle_view.h\"\n"));
    dir.Write("simulation/view.cpp", std::string("#include \"gui/effects.h\"\n"
                                                 "#include \"battle/battle.h\"\n"));
    EXPECT_EQ(LayerViolations(dir.Path(), levels).size(), 8u);
}

TEST(Layers, TheCheckFindsAnIncludeAgainstTheDirectionInAFixture) {
    const std::map<std::string, int> levels = ReadLayerTable(
        "Some words.\n\nThe dependency direction is\n\n"
        "    platform <- data, mp3 <- gui\n"
        "             <- app <- velmora (the program), tests\n\nMore words.\n");
    ASSERT_EQ(levels.size(), 7u);
    EXPECT_EQ(levels.at("platform"), 0);
    EXPECT_EQ(levels.at("data"), levels.at("mp3"));
    EXPECT_EQ(levels.at("velmora"), 4);

    struct Case {
        const char* file;
        const char* text;
        int violations;
    } cases[] = {
        {"gui/ok.cpp", "#include \"data/a.h\"\n#include \"platform/b.h\"\n#include <vector>\n", 0},
        {"gui/same.h", "#include \"gui/ok.h\"\n#include \"local.h\"\n", 0},
        {"main.cpp", "#include \"app/app.h\"\n", 0},
        {"platform/wrong.cpp", "#include \"platform/a.h\"\n  #  include \"gui/view.h\"\n", 1},
        {"data/peer.h", "#include \"mp3/player.h\"\n", 1},
        {"gui/up.cpp", "#include \"app/app.h\"\n#include \"data/a.h\"\n", 1},
        {"strange/file.h", "#include \"platform/a.h\"\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        for (const char* folder : {"platform", "data", "mp3", "gui", "app"}) {
            fs::create_directories(fs::path(dir.Path()) / folder);
        }
        dir.Write(c.file, std::string(c.text));
        EXPECT_EQ(static_cast<int>(LayerViolations(dir.Path(), levels).size()), c.violations);
    }
}

}  // namespace
}  // namespace velmora::test
