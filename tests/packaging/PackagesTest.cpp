// The Debian packages as a user meets them: built by cpack from this build, unpacked with dpkg-deb -x into
// a temporary root, the game run from there headless, the service started with its unit's own command
// line and configuration, the unit checked by systemd-analyze and both packages by lintian.
//
// CTest runs this program as one test: the packages are built once, in SetUpTestSuite. Without dpkg-deb
// nothing can be built and the test is skipped with one line; a missing lintian or systemd-analyze skips
// only its own check.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>

#include "app/ProgramRun.h"
#include "datanet/NetMgr.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using app_test::ProgramResult;
using app_test::RunProgram;

namespace {

// The rank test stores a record and asks for the rank under this same machine id, so both requests
// concern one player.
const std::string kMachine = "0123456789abcdef0123456789abcdef";

// Searches the PATH folders in order and returns the first executable match as a full path.
// Without PATH it looks in /usr/bin and /bin; none means the tool is missing, which callers turn
// into a skip.
std::optional<std::string> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        fs::path candidate = fs::path(dir) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return std::nullopt;
}

// The bytes come back unchanged. A file that cannot be opened gives an empty string rather than an
// error, so an empty result may mean that the file is missing.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Lines(const ProgramResult& r) {
    return "stdout:\n" + r.out + "\nstderr:\n" + r.err;
}

// A program left running in the background, its standard error read line by line; stopped with SIGTERM.
class Background {
public:
    Background(const std::string& program, const std::vector<std::string>& args) {
        int errPipe[2];
        if (::pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child, standard error becomes the pipe's write end, and then both original
        // descriptors are closed. The parent closes its own write end after the spawn: while any
        // copy stays open, read never reports the end of the stream and WaitForLine would hang
        // after the child exits.
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
        posix_spawn_file_actions_addclose(&actions, errPipe[0]);
        posix_spawn_file_actions_addclose(&actions, errPipe[1]);
        // The pointers borrow the strings of program and args, which outlive the spawn call. The
        // list must end with a null pointer, and posix_spawn does not search PATH, so program has
        // to be a path.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(errPipe[1]);
        // posix_spawn returns an error number instead of setting errno. The destructor does not
        // run when a constructor throws, so the read end has to be closed here.
        if (spawned != 0) {
            ::close(errPipe[0]);
            throw std::runtime_error("cannot start " + program);
        }
        err_ = errPipe[0];
    }
    ~Background() {
        // A test that leaves early through a failed ASSERT still stops and reaps its child here.
        // After an explicit Stop the pid is -1 and nothing is signalled.
        if (pid_ > 0) Stop();
        if (err_ >= 0) ::close(err_);
    }
    // Reads standard error until a line matches; none when the program closes it first.
    std::optional<std::smatch> WaitForLine(const std::regex& pattern) {
        // Lines already buffered are examined before more is read, so lines left over after one
        // match are there for the next call. read blocks while the program stays silent with the
        // pipe open.
        for (;;) {
            size_t end;
            while ((end = pending_.find('\n')) != std::string::npos) {
                // Takes complete lines only. If a read delivers "a\nlisten", the line "a" is
                // tested and "listen" stays in pending_ until the rest of it arrives.
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                seen_ += line + "\n";
                // The match holds iterators into the string it searched, so that string must be a
                // member and not the local line. A returned match is valid until a later call
                // takes another line.
                lastLine_ = line;
                std::smatch match;
                if (std::regex_search(lastLine_, match, pattern)) return match;
            }
            char buffer[1024];
            ssize_t n = ::read(err_, buffer, sizeof buffer);
            // Zero is the end of the stream and a negative value a read error; both end the wait.
            // An unfinished last line is not tested.
            if (n <= 0) return std::nullopt;
            pending_.append(buffer, static_cast<size_t>(n));
        }
    }
    // SIGTERM, then the exit status (-1 when it did not exit normally).
    int Stop() {
        ::kill(pid_, SIGTERM);
        int wait = 0;
        ::waitpid(pid_, &wait, 0);
        // Marks the child as reaped so that the destructor does not stop it again. This matters
        // because kill with pid -1 signals every process the user is allowed to signal.
        pid_ = -1;
        // A program killed by the signal itself gives -1, so a result of 0 means that it handled
        // SIGTERM and ended by its own exit.
        return WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    }
    // Holds the lines WaitForLine has taken so far, for failure messages. Output written after the
    // last match is not in it.
    const std::string& seen() const { return seen_; }

private:
    pid_t pid_ = -1;
    int err_ = -1;
    std::string pending_, seen_, lastLine_;
};

// Requests and answers in the game client's own scramble.
std::string Scrambled(std::string json) {
    // The mapping works in place on the by-value copy, so the caller's text is untouched and the
    // length stays the same.
    Halvard::DataNet::NetMgr::MapperBuffer(std::span(reinterpret_cast<uint8_t*>(json.data()), json.size()));
    return json;
}

std::string Unscrambled(std::string answer) {
    Halvard::DataNet::NetMgr::UnmapperBuffer(
        std::span(reinterpret_cast<uint8_t*>(answer.data()), answer.size()));
    return answer;
}

// KEY=VALUE lines of an environment file, comments and blank lines skipped.
std::map<std::string, std::string> ReadEnvironmentFile(const fs::path& file) {
    std::map<std::string, std::string> values;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        // Splits at the first equals sign, so "A=b=c" gives A the value "b=c". Quotes and spaces
        // are kept as they stand, and a repeated key keeps its last value.
        size_t eq = line.find('=');
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

// The value of a key of a unit file's [Service] section.
std::string UnitValue(const std::string& unit, const std::string& key) {
    // Returns the first match in the whole text, whatever its section, which is why it also serves
    // for the desktop entry. The line start before the key and the equals sign after it make the
    // key exact: "Exec" does not match "ExecStart=" or "TryExec=".
    std::smatch match;
    std::regex line("(^|\n)" + key + "=([^\n]*)");
    return std::regex_search(unit, match, line) ? match[2].str() : std::string();
}

// The suite shares one temporary folder holding the built packages in out and both packages
// unpacked together in root. SetUpTestSuite records its outcome in skip_ or failure_, and SetUp
// turns that into a skip or a failure before each test body, so a body can rely on debs_ and Root
// being filled. Tests that write use Scratch folders with names of their own, so their order does
// not matter.
class PackagesTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        auto dpkgDeb = FindProgram("dpkg-deb");
        if (!dpkgDeb) {
            skip_ = "packaging: dpkg-deb is not installed; the packages are not built";
            std::printf("%s\n", skip_.c_str());
            return;
        }
        dpkgDeb_ = *dpkgDeb;
        folder_ = new test_support::TempFolder("packages");
        const fs::path out = folder_->Path() / "out";
        // The packages come from the CPack configuration of this build tree, but -B sends the
        // results to the temporary folder, leaving the build folder free of them.
        ProgramResult built = RunProgram(
            TETHERORB_CPACK, {"--config", TETHERORB_BINARY_DIR "/CPackConfig.cmake", "-B", out.string()});
        if (built.status != 0) {
            failure_ = "cpack failed\n" + Lines(built);
            return;
        }
        for (const char* name : {"tetherorb", "tetherorb-services"}) {
            // The underscore after the name separates the two packages: "tetherorb_" does not
            // match a file starting with "tetherorb-services_", while the bare name would match
            // both.
            for (const auto& entry : fs::directory_iterator(out))
                if (entry.path().filename().string().starts_with(std::string(name) + "_") &&
                    entry.path().extension() == ".deb")
                    debs_[name] = entry.path();
            // count is used because operator[] would insert an empty path for a package that is
            // missing.
            if (!debs_.count(name)) {
                failure_ = std::string("cpack made no package ") + name + "\n" + Lines(built);
                return;
            }
            ProgramResult unpacked = RunProgram(dpkgDeb_, {"-x", debs_[name].string(), Root().string()});
            if (unpacked.status != 0) {
                failure_ = "dpkg-deb -x failed\n" + Lines(unpacked);
                return;
            }
        }
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override {
        // A failed ASSERT in SetUp keeps the test body from running, as the skip does, so one
        // build problem is not followed by misleading errors from each test.
        if (!skip_.empty()) GTEST_SKIP() << skip_;
        ASSERT_TRUE(failure_.empty()) << failure_;
    }

    // Needs folder_, which stays null when the suite is skipped, so this is for use only once the
    // folder has been created.
    static fs::path Root() { return folder_->Path() / "root"; }
    static fs::path Scratch(const std::string& name) { return folder_->Path() / name; }

    // The service's own command line from its unit and configuration file, as systemd would run it, with
    // the unpacked root's paths and a state directory of this test; `change` overrides configuration keys.
    static std::vector<std::string> ServiceCommand(const fs::path& state,
                                                   const std::map<std::string, std::string>& change) {
        const std::string unit = ReadFile(Root() / "usr/lib/systemd/system/tetherorb-services.service");
        // Maps an installed path to its place in this test. The leading slash is cut because
        // joining an absolute path would replace the root altogether. The state prefix is 27
        // characters long, so "/var/lib/tetherorb-services/services.db" becomes the state folder
        // plus "/services.db". Other words, such as a port number or an empty string, pass
        // unchanged.
        auto inRoot = [&](std::string path) {
            for (const char* system : {"/usr/", "/etc/"})
                if (path.starts_with(system)) return (Root() / path.substr(1)).string();
            if (path.starts_with("/var/lib/tetherorb-services")) return state.string() + path.substr(27);
            return path;
        };
        // The overrides are applied after the file is read, so they win over the packaged values
        // and can also add keys.
        auto config = ReadEnvironmentFile(inRoot(UnitValue(unit, "EnvironmentFile")));
        for (const auto& [key, value] : change)
            config[key] = value;
        std::vector<std::string> words;
        std::stringstream exec(UnitValue(unit, "ExecStart"));
        // Words are split at white space only, without quoting rules. The first word is the
        // program, which the tests pass to Background apart from the arguments.
        for (std::string word; exec >> word;) {
            std::smatch variable;
            // Only a word that is entirely ${NAME} is replaced; a reference inside a longer word
            // stays as written. An unknown name gives an empty string. An empty value remains an
            // argument of its own instead of vanishing, and a substituted path still goes through
            // inRoot.
            if (std::regex_match(word, variable, std::regex(R"(\$\{(\w+)\})"))) word = config[variable[1]];
            words.push_back(inRoot(word));
        }
        return words;
    }

    // Created and deleted by hand so that the folder's lifetime is that of the suite and not of
    // the whole process.
    static inline test_support::TempFolder* folder_ = nullptr;
    static inline std::string skip_, failure_, dpkgDeb_;
    static inline std::map<std::string, fs::path> debs_;
};

TEST_F(PackagesTest, TheUnpackedGameFindsItsInstalledAssetsAndPlays) {
    const fs::path game = Root() / "usr/games/tetherorb";
    ProgramResult help = RunProgram(game.string(), {"--help"});
    ASSERT_EQ(help.status, 0) << Lines(help);
    // The expected default lies under the unpacked root, so a path fixed to the real /usr/share
    // would fail here.
    EXPECT_NE(help.out.find("(default: " + (Root() / "usr/share/tetherorb/assets").string() + ")"),
              std::string::npos)
        << "the unpacked game must default to its installed assets\n"
        << help.out;

    // The run must reach the GameMain scene within its 200 frames and report no errors; an exit
    // status of 0 alone is not enough. The data directory keeps what the game saves inside the
    // suite's folder.
    ProgramResult run = RunProgram(game.string(), {"--headless", "--frames", "200", "--quiet", "--autoplay",
                                                   "--data-dir", Scratch("game-data").string()});
    ASSERT_EQ(run.status, 0) << Lines(run);
    EXPECT_TRUE(std::regex_search(run.out,
                                  std::regex("tetherorb: 200 frames, .* scene Tetherorb/GameMain, 0 errors")))
        << Lines(run);
}

TEST_F(PackagesTest, TheDesktopEntryStartsTheGameWithItsIcon) {
    const std::string entry = ReadFile(Root() / "usr/share/applications/tetherorb.desktop");
    ASSERT_FALSE(entry.empty());
    const std::string exec = UnitValue(entry, "Exec"), icon = UnitValue(entry, "Icon");
    // The whole Exec value is used as a file name, so this check expects a bare program name
    // without arguments.
    EXPECT_TRUE(fs::exists(Root() / "usr/games" / exec)) << "Exec=" << exec << " is not in /usr/games";
    for (const char* size :
         {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256", "512x512"}) {
        const fs::path png = Root() / "usr/share/icons/hicolor" / size / "apps" / (icon + ".png");
        const std::string bytes = ReadFile(png);
        // The header fields read below end at byte 23, so at least 24 bytes must be there before
        // indexing. A missing icon reads as empty and stops here too.
        ASSERT_GE(bytes.size(), 24u) << png;
        // The PNG header's width and height (big-endian, bytes 16 to 23) must be the folder's size.
        auto be32 = [&](size_t at) {
            // Each char goes through uint8_t first, because a signed char would be sign-extended:
            // the byte 0x80 of a 128-pixel icon would turn into 0xFFFFFF80. The bytes 0, 0, 1, 0
            // give 256.
            return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
                   (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
        };
        // For "128x128" the text before the x is "128", and the header must then read "128x128" as
        // well.
        const std::string side = std::string(size).substr(0, std::string(size).find('x'));
        EXPECT_EQ(std::to_string(be32(16)) + "x" + std::to_string(be32(20)), side + "x" + side) << png;
    }
    EXPECT_TRUE(fs::exists(Root() / "usr/share/icons/hicolor/scalable/apps" / (icon + ".svg")));
}

TEST_F(PackagesTest, TheServiceStartedAsItsUnitStartsItAnswersARankRequest) {
    const fs::path state = Scratch("state");
    fs::create_directories(state);
    // Port 0 lets the system choose a free port, so the test cannot collide with a running
    // service. The real number is taken from the line the service logs once it listens.
    const auto command = ServiceCommand(state, {{"PORT", "0"}});
    Background service(command[0], std::vector<std::string>(command.begin() + 1, command.end()));
    auto listening = service.WaitForLine(std::regex(R"(listening on http://127\.0\.0\.1:(\d+))"));
    ASSERT_TRUE(listening) << service.seen();
    httplib::Client client("127.0.0.1", std::stoi((*listening)[1].str()));

    const std::string record =
        R"({"KindID":8,"Machine":")" + kMachine + R"(","NickName":"","RankType":1,"Num":7.5})";
    auto stored =
        client.Post("/gamestatic.asmx/GameStaticData20005", Scrambled(record), "application/octet-stream");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, 200);
    auto rank = client.Post("/gamestatic.asmx/GameStaticData20006",
                            Scrambled(R"({"KindID":8,"Machine":")" + kMachine + R"(","rankType":1})"),
                            "application/octet-stream");
    ASSERT_TRUE(rank);
    ASSERT_EQ(rank->status, 200);
    const std::string list = Unscrambled(rank->body);
    // The state folder is new, so the one stored record must rank first. The opening quote keeps
    // "Rank" from matching inside "UserRank", and the closing comma keeps 1 from matching 10.
    EXPECT_NE(list.find(R"("Rank":1,)"), std::string::npos) << list;
    EXPECT_NE(list.find(R"("UserRank":1,)"), std::string::npos) << list;
    EXPECT_NE(list.find(R"("UserNum":7.5,)"), std::string::npos) << list;

    auto rules = client.Get("/Config/8/1/ADRuleCfg_Android.json");
    ASSERT_TRUE(rules);
    EXPECT_EQ(rules->status, 200);
    // The served body must equal the packaged file byte for byte; the service reaches that file
    // through the path mapping of ServiceCommand.
    EXPECT_EQ(rules->body, ReadFile(Root() / "etc/tetherorb-services/ADRuleCfg_Android.json"));

    // The service has to end normally with status 0 on SIGTERM; death by the signal would give -1
    // here.
    EXPECT_EQ(service.Stop(), 0) << service.seen();
    EXPECT_TRUE(fs::exists(state / "services.db")) << "the database lives in the state directory";
}

TEST_F(PackagesTest, AnEmptyAdRuleFileInTheConfigurationServesNone) {
    const fs::path state = Scratch("state-no-rules");
    fs::create_directories(state);
    // The empty override replaces the packaged rule file path, and the request that succeeds in
    // the previous test must now answer 404 while the service still starts and stops normally.
    const auto command = ServiceCommand(state, {{"PORT", "0"}, {"AD_RULES", ""}});
    Background service(command[0], std::vector<std::string>(command.begin() + 1, command.end()));
    auto listening = service.WaitForLine(std::regex(R"(listening on http://127\.0\.0\.1:(\d+))"));
    ASSERT_TRUE(listening) << service.seen();
    httplib::Client client("127.0.0.1", std::stoi((*listening)[1].str()));
    auto rules = client.Get("/Config/8/1/ADRuleCfg_Android.json");
    ASSERT_TRUE(rules);
    EXPECT_EQ(rules->status, 404);
    EXPECT_EQ(service.Stop(), 0) << service.seen();
}

TEST_F(PackagesTest, TheServiceUnitPassesSystemdAnalyzeVerify) {
    auto analyze = FindProgram("systemd-analyze");
    if (!analyze) GTEST_SKIP() << "systemd-analyze is not installed; the unit is not verified";
    // verify looks for the program and the configuration on this system: point them into the unpacked root.
    std::string unit = ReadFile(Root() / "usr/lib/systemd/system/tetherorb-services.service");
    // The pattern consumes the slash that begins the path, so the replacement puts one back after
    // the root: "ExecStart=/usr/x" becomes "ExecStart=", the root and "/usr/x".
    unit =
        std::regex_replace(unit, std::regex("(ExecStart=|EnvironmentFile=)/"), "$1" + Root().string() + "/");
    // The copy keeps its file name because systemd takes a unit's name and type from it.
    const fs::path copy = Scratch("unit") / "tetherorb-services.service";
    fs::create_directories(copy.parent_path());
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // systemd-analyze reads it.
    std::ofstream(copy) << unit;
    ProgramResult verified = RunProgram(*analyze, {"verify", "--man=no", copy.string()});
    EXPECT_EQ(verified.status, 0) << Lines(verified);
    // Unknown keys and bad values are only reported, so any report fails the check.
    EXPECT_EQ(verified.out + verified.err, "");
}

TEST_F(PackagesTest, LintianReportsNoErrors) {
    auto lintian = FindProgram("lintian");
    if (!lintian) GTEST_SKIP() << "lintian is not installed; the packages are not checked with it";
    // A display limit of 0 makes lintian print every occurrence of a tag instead of cutting long
    // lists short. Lines starting with "E:" are errors; warnings do not fail the line check.
    ProgramResult checked = RunProgram(*lintian, {"--tag-display-limit", "0", debs_["tetherorb"].string(),
                                                  debs_["tetherorb-services"].string()});
    std::stringstream lines(checked.out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(line.starts_with("E:")) << line;
    EXPECT_EQ(checked.status, 0) << Lines(checked);
}

TEST_F(PackagesTest, TheDatabaseSurvivesUpgradeAndRemovalAndPurgingDeletesIt) {
    const fs::path control = Scratch("control");
    ProgramResult extracted =
        RunProgram(dpkgDeb_, {"-e", debs_["tetherorb-services"].string(), control.string()});
    ASSERT_EQ(extracted.status, 0) << Lines(extracted);

    // Every file the package puts in /etc is a configuration file, so dpkg keeps an operator's changes.
    std::stringstream listed(ReadFile(control / "conffiles"));
    std::vector<std::string> conffiles;
    for (std::string line; std::getline(listed, line);)
        conffiles.push_back(line);
    std::vector<std::string> inEtc;
    for (const auto& entry : fs::recursive_directory_iterator(Root() / "etc"))
        if (entry.is_regular_file()) inEtc.push_back("/" + fs::relative(entry.path(), Root()).string());
    // Directory iteration has no fixed order, so both lists are sorted before they are compared.
    // Equality works both ways: a file in /etc that is not listed fails, and so does a listed file
    // that is not there.
    std::sort(conffiles.begin(), conffiles.end());
    std::sort(inEtc.begin(), inEtc.end());
    EXPECT_EQ(conffiles, inEtc);
    // It may hold a database password: nobody but root and its group may read it.
    const auto mode = fs::status(Root() / "etc/tetherorb-services/tetherorb-services.conf").permissions();
    EXPECT_EQ(mode & fs::perms::others_read, fs::perms::none);

    // The removal script runs against a system root of its own (dpkg's DPKG_ROOT).
    const fs::path system = Scratch("system");
    const fs::path db = system / "var/lib/tetherorb-services/services.db";
    const fs::path enabled = system / "etc/systemd/system/multi-user.target.wants/tetherorb-services.service";
    fs::create_directories(db.parent_path());
    fs::create_directories(enabled.parent_path());
    std::ofstream(db) << "scores";
    // The link's target need not exist under this root. The check after the purge uses is_symlink,
    // which looks at the link itself, whereas exists would follow it.
    fs::create_symlink("/usr/lib/systemd/system/tetherorb-services.service", enabled);
    // env sets DPKG_ROOT for this one run, and naming sh explicitly means the extracted script
    // needs no execute permission.
    auto postrm = [&](const char* action) {
        return RunProgram("/usr/bin/env",
                          {"DPKG_ROOT=" + system.string(), "sh", (control / "postrm").string(), action});
    };
    // These two actions run before the purge because all three share one database file, which the
    // purge is expected to delete.
    for (const char* action : {"upgrade", "remove"}) {
        ProgramResult kept = postrm(action);
        EXPECT_EQ(kept.status, 0) << action << "\n" << Lines(kept);
        EXPECT_EQ(ReadFile(db), "scores") << "postrm " << action << " must keep the database";
    }
    ProgramResult purged = postrm("purge");
    EXPECT_EQ(purged.status, 0) << Lines(purged);
    EXPECT_FALSE(fs::exists(db.parent_path())) << "postrm purge deletes the state directory";
    EXPECT_FALSE(fs::is_symlink(enabled)) << "postrm purge forgets that the service was enabled";
    for (const char* script : {"postinst", "prerm", "postrm"}) {
        // With -n the shell parses the script without running it, so postinst and prerm are
        // checked for syntax only and cannot touch the system.
        ProgramResult syntax = RunProgram("/bin/sh", {"-n", (control / script).string()});
        EXPECT_EQ(syntax.status, 0) << script << "\n" << Lines(syntax);
    }
}

} // namespace
