// A game process killed in the middle of gem changes: after the restart the balance equals the
// sum of the ledger and no row is half written.
#include "data_test_util.h"

#include "src/data/data_booking.h"
#include "src/data/data_player.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace swish {
namespace {

using testing::DataFixture;

class KillTest : public DataFixture {};

// The child opens the folder, books gems in a loop and, after a number of commits, tells the
// parent through the pipe, then keeps booking until it is killed.
[[noreturn]] void BookUntilKilled(const std::filesystem::path& folder, int notifyFd, int commitsBeforeNotify) {
    DBController::Open(folder);
    DBController::initTables();
    DataPlayer::getInstance().initData();
    auto& player = DataPlayer::getInstance();
    for (int i = 0;; ++i) {
        if (!player.AddGem(i % 7 == 6 ? -3 : 2, 1, "loop")) _exit(3);
        if (i == commitsBeforeNotify) {
            const char byte = 'x';
            if (write(notifyFd, &byte, 1) != 1) _exit(4);
        }
    }
}

TEST_F(KillTest, KilledWhileBookingLeavesLedgerAndBalanceEqual) {
    // The child must not share this process's connection or its lock.
    DBController::CloseForTests();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        BookUntilKilled(world.dataDir(), fds[1], 40);
    }
    close(fds[1]);
    char byte = 0;
    ASSERT_EQ(read(fds[0], &byte, 1), 1) << "the child stopped before booking";
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exit " << WEXITSTATUS(status);
    close(fds[0]);

    Start();
    Statement integrity(db(), "PRAGMA integrity_check", "test");
    ASSERT_TRUE(integrity.Next());
    EXPECT_EQ(integrity.row().Text("integrity_check"), "ok");
    const int64_t rows = Count("t_booking");
    EXPECT_GT(rows, 40);
    const int64_t sum = Scalar("SELECT SUM(delta) AS v FROM t_booking");
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), sum);
    // The newest row's result is the stored balance: no row without its balance, nor the reverse.
    EXPECT_EQ(Scalar("SELECT result AS v FROM t_booking ORDER BY id DESC LIMIT 1"), sum);
    EXPECT_EQ(Scalar("SELECT COUNT(*) AS v FROM t_booking WHERE checksum IS NULL OR version IS NULL"), 0);
}

}  // namespace
}  // namespace swish
