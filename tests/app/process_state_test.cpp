// The process-wide state check: every object of the game's libraries that outlives a call and
// may change (a variable at namespace scope or a static inside a function, as the compiled
// libraries hold them in their writable sections) must be listed, with its reason, on the
// architecture page, and everything the page lists must still exist. Objects that only look
// writable to the compiler (constants built when the program starts or on first use) are listed
// apart. The page and the libraries cannot tell different stories, and a new global shows up here.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// A demangled name shortened for the page: no "velmora::", no "(anonymous namespace)::", no
// parameter lists or ABI tags. "war: battle::PlayerStarts::known".
std::string ShortName(const std::string& library, std::string name) {
    auto replace = [](std::string* s, const std::string& what, const std::string& with) {
        for (size_t at; (at = s->find(what)) != std::string::npos;)
            s->replace(at, what.size(), with);
    };
    replace(&name, "(anonymous namespace)::", "");
    replace(&name, "[abi:cxx11]", "");
    std::string out;
    int depth = 0;
    for (char c : name) {
        if (c == '(') ++depth;
        if (depth == 0) out += c;
        if (c == ')' && depth > 0) --depth;
    }
    replace(&out, " const::", "::");
    replace(&out, "velmora::", "");
    return library + ": " + out;
}

// The writable objects of one static library, from objdump's symbol table.
std::set<std::string> WritableObjects(const fs::path& archive, const std::string& library,
                                      std::string* error) {
    std::set<std::string> found;
    const std::string command = "objdump -t -C '" + archive.string() + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        *error = "cannot run objdump";
        return found;
    }
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        const std::string line(buffer);
        // "0000000000000000 l     O .bss	0000000000000008 velmora::(anonymous
        // namespace)::g_x"
        if (line.find(" O ") == std::string::npos) continue;
        std::istringstream fields(line.substr(line.find(" O ") + 3));
        std::string section;
        fields >> section;
        const bool writable = section.rfind(".bss", 0) == 0 || section.rfind(".data", 0) == 0 ||
                              section.rfind(".tbss", 0) == 0 || section.rfind(".tdata", 0) == 0;
        if (!writable || section.find("rel.ro") != std::string::npos) continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::string rest = line.substr(tab + 1);
        rest = rest.substr(rest.find(' ') + 1);
        while (!rest.empty() && (rest.back() == '\n' || rest.back() == ' ')) rest.pop_back();
        if (rest.find("guard variable") != std::string::npos ||
            rest.find("vtable for") != std::string::npos ||
            rest.find("typeinfo") != std::string::npos || rest.find("DW.ref") != std::string::npos)
            continue;
        found.insert(ShortName(library, rest));
    }
    if (pclose(pipe) != 0) *error = "objdump failed on " + archive.string();
    return found;
}

// The names a part of the page lists: lines "- `library: name` reason" under the heading.
std::set<std::string> ListedUnder(const std::string& page, const std::string& heading) {
    std::set<std::string> names;
    const size_t start = page.find("\n" + heading + "\n");
    if (start == std::string::npos) return names;
    std::istringstream lines(page.substr(start + heading.size() + 2));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("#", 0) == 0) break;
        if (line.rfind("- `", 0) != 0) continue;
        const size_t end = line.find('`', 3);
        if (end != std::string::npos) names.insert(line.substr(3, end - 3));
    }
    return names;
}

std::string ReadPage() {
    std::ifstream in(fs::path(VELMORA_SOURCE_DIR) / "docs/architecture.md", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The mutable ones may only become fewer: at most the count the page lists today. Lower it when
// a variable moves into the object that owns it.
constexpr size_t kMostMutable = 20;

TEST(ProcessState, EveryProcessWideObjectIsListedWithItsReason) {
#ifdef VELMORA_SANITIZED
    GTEST_SKIP() << "the sanitizers add objects of their own; the normal build is checked";
#endif
    const std::string page = ReadPage();
    const std::set<std::string> mutableListed = ListedUnder(page, "### Mutable");
    const std::set<std::string> constantListed = ListedUnder(page, "### Constants built at start");
    ASSERT_FALSE(mutableListed.empty()) << "the page's list of process-wide state was not found";
    std::set<std::string> found;
    int libraries = 0;
    for (const auto& entry : fs::directory_iterator(VELMORA_BINARY_DIR)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind("libvelmora_", 0) != 0 || entry.path().extension() != ".a") continue;
        ++libraries;
        std::string error;
        const std::string library = file.substr(11, file.size() - 13);
        for (const std::string& name : WritableObjects(entry.path(), library, &error))
            found.insert(name);
        ASSERT_TRUE(error.empty()) << error;
    }
    ASSERT_GE(libraries, 15) << "the game's libraries were not found in " << VELMORA_BINARY_DIR;
    for (const std::string& name : found) {
        EXPECT_TRUE(mutableListed.count(name) || constantListed.count(name))
            << name << " is process-wide state that docs/architecture.md does not list";
    }
    for (const std::string& name : mutableListed)
        EXPECT_TRUE(found.count(name)) << name << " is listed but no longer exists";
    for (const std::string& name : constantListed)
        EXPECT_TRUE(found.count(name)) << name << " is listed but no longer exists";
    EXPECT_LE(mutableListed.size(), kMostMutable);
}

TEST(ProcessState, NamesAreShortenedForThePage) {
    struct Case {
        const char* library;
        const char* demangled;
        const char* shown;
    } cases[] = {
        {"world", "velmora::(anonymous namespace)::g_positionProvider",
         "world: g_positionProvider"},
        {"war",
         "velmora::battle::(anonymous namespace)::PlayerStarts(std::__cxx11::basic_string<char, "
         "std::char_traits<char>, std::allocator<char> > const&, bool)::known",
         "war: battle::PlayerStarts::known"},
        {"war", "velmora::battle::BattleScreen::PanelTip[abi:cxx11]() const::none",
         "war: battle::BattleScreen::PanelTip::none"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortName(c.library, c.demangled), c.shown);
}

}  // namespace
}  // namespace velmora::test
