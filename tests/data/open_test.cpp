// A saved game that cannot be used: damaged, read-only, in a folder that cannot be written, a
// disk too full for a first start, or held by another game. The file is kept exactly as it is,
// the player is told once, and the run plays on in memory.
#include "data_test_util.h"

#include "src/common/dialogs.h"
#include "src/common/ui_controller.h"
#include "src/data/data_booking.h"
#include "src/data/data_player.h"

#include "engine/core/game_object.h"
#include "engine/scene/data_paths.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace swish {
namespace {

namespace fs = std::filesystem;
using testing::DataFixture;

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteBytes(const fs::path& p, const std::string& bytes, std::streamoff at = 0) {
    std::fstream out(p, std::ios::binary | std::ios::in | std::ios::out);
    if (!out) out.open(p, std::ios::binary | std::ios::out);
    out.seekp(at);
    out << bytes;
}

class OpenTest : public DataFixture {
protected:
    fs::path File() { return world.dataDir() / DBController::DB_NAME; }

    // A saved game with a few gem changes, closed (everything checkpointed into the file).
    void MakeSavedGame() {
        Start();
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(DataPlayer::getInstance().AddGem(5, 1, std::string(100, 'n')));
        DBController::CloseForTests();
        ASSERT_FALSE(fs::exists(world.dataDir() / "My_Database-wal"));
    }

    std::vector<std::string> FolderEntries() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(world.dataDir())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The run goes on without the file: the start sequence loads, gems can be booked.
    void ExpectPlaysInMemory() {
        ASSERT_NE(DBController::getCon(), nullptr);
        EXPECT_FALSE(DBController::saving());
        EXPECT_TRUE(DBController::initTables());
        InitDataStores();
        EXPECT_TRUE(DataPlayer::getInstance().AddGem(30, 1));
        EXPECT_EQ(DataPlayer::getInstance().NumGem(), 30);
        EXPECT_EQ(Count("t_booking"), 1);
    }
};

TEST_F(OpenTest, ADamagedFileIsReportedKeptAndNeverWritten) {
    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"not a database",
         [this] { WriteBytes(File(), "these are not the bytes of a database\n" + std::string(5000, 'x')); },
         "file is not a database"},
        {"a page overwritten",
         [this] {
             MakeSavedGame();
             WriteBytes(File(), std::string(4096, '\x5a'), 4096 * 3);
         },
         ""},
        {"cut short",
         [this] {
             MakeSavedGame();
             fs::resize_file(File(), 4096 * 5);
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DBController::CloseForTests();
        fs::remove_all(world.dataDir());
        fs::create_directories(world.dataDir());
        c.damage();
        const std::string before = ReadBytes(File());
        world.log().Clear();

        EXPECT_TRUE(DBController::Open(world.dataDir()));
        EXPECT_EQ(DBController::fileStatus(), DbOpenStatus::Damaged);
        EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "DBController.Open " + File().string() + " is damaged ("))
            << world.log().Text();
        EXPECT_TRUE(world.log().Contains(c.problem));
        EXPECT_NE(DBController::notice().find("damaged"), std::string::npos);
        ExpectPlaysInMemory();
        DBController::CloseForTests();
        EXPECT_EQ(ReadBytes(File()), before);
        EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"My_Database", "My_Database.lock"}));
    }
}

// Runs `body` in a child process that may not write where its permissions say no (as "nobody"
// when the tests run as root) and returns the "key=value" lines it reported. Empty: the child
// could not give up root's rights.
std::map<std::string, std::string> RunUnprivileged(const std::function<void(std::ostream&)>& body) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::ostringstream report;
        if (geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0)) body(report);
        const std::string text = report.str();
        const ssize_t written = write(fds[1], text.data(), text.size());
        _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    close(fds[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    std::map<std::string, std::string> out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (auto eq = line.find('='); eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
    return out;
}

TEST_F(OpenTest, AReadOnlyFileOrFolderIsReportedAndKept) {
    const fs::path folder = world.dataDir();
    struct Case {
        const char* name;
        bool savedGame;
        const char* journalMode;  // of the saved game
        mode_t folderMode, fileMode;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"read-only file", true, "wal", 0777, 0444, "the file is read-only"},
        {"read-only folder, first start", false, "", 0555, 0, "cannot create the lock file"},
        {"read-only folder with a saved game", true, "wal", 0555, 0666, "cannot read the file"},
        {"read-only folder, a saved game with a rollback journal", true, "delete", 0555, 0666, "cannot set WAL mode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DBController::CloseForTests();
        fs::permissions(folder, fs::perms::all);
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (c.savedGame) {
            MakeSavedGame();
            if (std::string(c.journalMode) != "wal") {
                sqlite3* raw = nullptr;
                ASSERT_EQ(sqlite3_open(File().c_str(), &raw), SQLITE_OK);
                ASSERT_EQ(sqlite3_exec(raw, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
                sqlite3_close(raw);
            }
            chmod((folder / "My_Database.lock").c_str(), 0666);
            chmod(File().c_str(), c.fileMode);
        }
        chmod(folder.c_str(), c.folderMode);
        const std::string before = c.savedGame ? ReadBytes(File()) : "";
        const auto entries = FolderEntries();

        auto report = RunUnprivileged([&](std::ostream& out) {
            world.log().Clear();
            out << "open=" << DBController::Open(folder) << "\n";
            out << "status=" << DbOpenStatusName(DBController::fileStatus()) << "\n";
            out << "saving=" << DBController::saving() << "\n";
            std::string notice = DBController::notice();
            std::replace(notice.begin(), notice.end(), '\n', ' ');
            out << "notice=" << notice << "\n";
            out << "logged="
                << world.log().Contains(engine::LogLevel::Error,
                                        "DBController.Open " + File().string() + " cannot be used (")
                << "\n";
            out << "problem=" << world.log().Contains(c.problem) << "\n";
            DBController::initTables();
            InitDataStores();
            out << "addgem=" << DataPlayer::getInstance().AddGem(30, 1) << "\n";
            out << "gems=" << DataPlayer::getInstance().NumGem() << "\n";
            DBController::CloseForTests();
        });
        fs::permissions(folder, fs::perms::all);
        if (report.empty()) GTEST_SKIP() << "cannot run a child without root's rights";
        EXPECT_EQ(report["open"], "1");
        EXPECT_EQ(report["status"], "unwritable");
        EXPECT_EQ(report["saving"], "0");
        EXPECT_NE(report["notice"].find(" " + folder.string() + " cannot be written."), std::string::npos)
            << report["notice"];
        EXPECT_EQ(report["logged"], "1");
        EXPECT_EQ(report["problem"], "1");
        EXPECT_EQ(report["addgem"], "1");
        EXPECT_EQ(report["gems"], "30");
        if (c.savedGame) {
            EXPECT_EQ(ReadBytes(File()), before);
        }
        EXPECT_EQ(FolderEntries(), entries);
    }
}

// Where the file system cannot hold the WAL index (a file layer without shared memory), commits
// go through a rollback journal when the folder takes one; when it does not, the file is not used.
TEST_F(OpenTest, WithoutWalTheFileSavesThroughARollbackJournalIfItCan) {
    Database::Options noWal;
    noWal.vfs = "unix-none";
    {
        Database db(world.dataDir(), DBController::DB_NAME, noWal);
        ASSERT_EQ(db.status(), DbOpenStatus::Ok) << db.problem();
        EXPECT_TRUE(world.log().Contains(engine::LogLevel::Warn,
                                         "DBController.Open the journal mode stays delete, not wal: commits go through "
                                         "a rollback journal"));
        ASSERT_TRUE(db.Exec("CREATE TABLE t_x (x INT)", "test"));
        ASSERT_TRUE(Statement(db, "INSERT INTO t_x VALUES (7)", "test").Run());
    }
    {
        Database again(world.dataDir(), DBController::DB_NAME, noWal);
        Statement st(again, "SELECT x FROM t_x", "test");
        ASSERT_TRUE(st.Next());
        EXPECT_EQ(st.row().Int64("x"), 7);
    }
    chmod((world.dataDir() / "My_Database.lock").c_str(), 0666);
    chmod(File().c_str(), 0666);
    chmod(world.dataDir().c_str(), 0555);
    const std::string before = ReadBytes(File());
    auto report = RunUnprivileged([&](std::ostream& out) {
        Database db(world.dataDir(), DBController::DB_NAME, noWal);
        out << "status=" << DbOpenStatusName(db.status()) << "\nproblem=" << db.problem() << "\n";
    });
    fs::permissions(world.dataDir(), fs::perms::all);
    if (report.empty()) GTEST_SKIP() << "cannot run a child without root's rights";
    EXPECT_EQ(report["status"], "unwritable");
    EXPECT_NE(report["problem"].find("the journal mode stays delete and a write fails"), std::string::npos)
        << report["problem"];
    EXPECT_EQ(ReadBytes(File()), before);
}

TEST_F(OpenTest, ADiskTooFullForTheFirstStartPlaysInMemoryAndTheNextStartSaves) {
    ASSERT_TRUE(DBController::Open(world.dataDir()));
    ASSERT_TRUE(DBController::saving());
    // The file may not grow past its first page, as on a full disk.
    Exec("PRAGMA max_page_count = 1");
    world.log().Clear();
    // The start sequence as the account component runs it.
    EXPECT_FALSE(DBController::initTables());
    InitDataStores();
    EXPECT_FALSE(DBController::saving());
    EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "DBController.InitDataStores " + File().string() +
                                                                  " cannot be used (database or disk is full)"))
        << world.log().Text();
    EXPECT_NE(DBController::notice().find("The disk is full"), std::string::npos);
    // In memory the start went through: the profile keys are there and gems can be booked.
    EXPECT_EQ(Count("t_player"), 11);
    EXPECT_TRUE(DataPlayer::getInstance().AddGem(30, 1));
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), 30);

    // With room again, the next run starts on the file as a first start.
    Restart();
    EXPECT_TRUE(DBController::notice().empty());
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), 0);
    EXPECT_EQ(Count("t_booking"), 0);
    EXPECT_EQ(Count("t_player"), 11);
}

// The game itself: on a folder another game holds it leaves with status 3 and the message,
// before it tries to open a window (which, with no display, it would log); on a free folder it
// starts.
TEST_F(OpenTest, TheGameLeavesBeforeAnyWindowWhenAnotherGameHoldsTheFolder) {
    struct Case {
        bool held;
        int status;
        bool started;
    };
    for (const Case c : {Case{true, 3, false}, Case{false, 0, true}}) {
        SCOPED_TRACE(c.held ? "held" : "free");
        std::unique_ptr<Database> holder;
        if (c.held) holder = std::make_unique<Database>(world.dataDir(), DBController::DB_NAME);
        const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY SWISH_LOG_CONSOLE=1 ") + SWISH_APP_PATH +
                                    " --data-dir '" + world.dataDir().string() + "' --content '" + SWISH_CONTENT_DIR +
                                    "' --scene sample --frames 1 --fast 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buf[4096];
        for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) output.append(buf, n);
        const int status = pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status)) << output;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << output;
        EXPECT_EQ(output.find("another game is using this data folder") != std::string::npos, c.held) << output;
        EXPECT_EQ(output.find("Window.TryOpen") != std::string::npos, c.started) << output;
        EXPECT_EQ(output.find("SceneManager.LoadScene") != std::string::npos, c.started) << output;
    }
}

// The notice reaches the player as a message dialog once the dialog factory is there, and stays
// through the loads that follow the boot until the player closes it.
TEST_F(OpenTest, ThePlayerIsToldOnceByAMessageDialogThatOutlivesTheBootScene) {
    WriteBytes(File(), "not a database");
    engine::GameObject::Create("DBController")->AddComponent<DBController>();
    ASSERT_FALSE(DBController::notice().empty());
    world.Frame();  // no dialog factory yet: the notice waits
    auto* ui = engine::Instantiate("Services/UIController")->GetComponent<UIController>();
    ASSERT_NE(ui, nullptr);
    world.Frame();
    auto dialogs = engine::FindObjectsOfType<MessageDialog>();
    ASSERT_EQ(dialogs.size(), 1u);
    engine::Ref<MessageDialog> dialog(dialogs[0]);
    EXPECT_EQ(dialog->message->text, DBController::notice());
    world.Frames(3);
    EXPECT_EQ(engine::FindObjectsOfType<MessageDialog>().size(), 1u) << "shown once";

    ASSERT_TRUE(world.LoadScene("sample"));
    world.Frame();
    EXPECT_TRUE(dialog) << "the dialog went with the boot scene";
    dialog->Close();
    world.Frame();
    EXPECT_FALSE(dialog);
    world.Frames(3);
    EXPECT_TRUE(engine::FindObjectsOfType<MessageDialog>().empty());
}

}  // namespace
}  // namespace swish
