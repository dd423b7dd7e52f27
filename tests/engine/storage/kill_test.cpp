#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "engine/log/Log.h"
#include "engine/storage/SqliteStore.h"

namespace wob::test {
namespace {

// What the writer acknowledges through the pipe once a write has returned.
struct Ack {
    uint32_t index;
    uint32_t op;  // 0 int, 1 string, 2 counter; FAILED when a write reported failure
};
constexpr uint32_t FAILED = 99;

std::string Payload(uint32_t i) { return "record " + std::to_string(i) + " " + std::string(100 + i % 900, 'x'); }
int IntValue(uint32_t i) { return static_cast<int>(i * 7919u + 1u); }

[[noreturn]] void WriterLoop(const std::filesystem::path& file, uint32_t start, int ackFd) {
    Log::SetQuiet(true);
    auto store = SqliteStore::Open(file);
    auto ack = [&](uint32_t i, uint32_t op) {
        Ack a{i, op};
        if (write(ackFd, &a, sizeof a) != static_cast<ssize_t>(sizeof a)) _exit(4);
    };
    if (!store->IsPersistent()) ack(0, FAILED);
    for (uint32_t i = start;; ++i) {
        ack(i, store->SetInt("int/" + std::to_string(i), IntValue(i)) ? 0 : FAILED);
        ack(i, store->SetString("str/" + std::to_string(i), Payload(i)) ? 1 : FAILED);
        ack(i, store->SetInt("counter", static_cast<int>(i)) ? 2 : FAILED);
    }
}

// Reads whole acknowledgements until `deadline` (or end of file when there is none).
void Drain(int fd, std::vector<Ack>& out, std::string& partial, int timeoutMs) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int left = timeoutMs < 0 ? -1
                                 : static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                        until - std::chrono::steady_clock::now())
                                                        .count());
        if (timeoutMs >= 0 && left <= 0) return;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, left) <= 0) return;
        char buf[4096];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return;
        partial.append(buf, static_cast<size_t>(n));
        while (partial.size() >= sizeof(Ack)) {
            Ack a;
            std::memcpy(&a, partial.data(), sizeof a);
            out.push_back(a);
            partial.erase(0, sizeof a);
        }
    }
}

TEST(StoreUnderKill, EveryAcknowledgedWriteSurvivesSigkill) {
    ScratchDir dir;
    const auto file = dir / "wobbleway.db";
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayMs(0, 40);

    std::map<uint32_t, int> ackedInts;  // index -> bitmask of acknowledged ops
    int lastCounter = -1;
    uint32_t next = 0;
    int rounds = 0;
    size_t acks = 0;
    // Four seconds is plenty on an idle machine; a loaded one gets more time (up to 30 s) so the
    // writers still get through enough rounds and writes for the check to mean something.
    const auto start = std::chrono::steady_clock::now();
    const auto enough = [&] {
        const auto now = std::chrono::steady_clock::now();
        if (now >= start + std::chrono::seconds(30)) return true;
        const bool usual = rounds >= 60 || now >= start + std::chrono::seconds(4);
        return usual && rounds >= 20 && acks > 100u;
    };
    while (!enough()) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            WriterLoop(file, next, fds[1]);
        }
        close(fds[1]);
        std::vector<Ack> got;
        std::string partial;
        Drain(fds[0], got, partial, delayMs(rng));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        Drain(fds[0], got, partial, -1);  // what was acknowledged before the kill is still in the pipe
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself";
        ++rounds;

        for (const Ack& a : got) {
            ASSERT_NE(a.op, FAILED) << "a write failed in round " << rounds;
            ackedInts[a.index] |= 1 << a.op;
            if (a.op == 2) lastCounter = static_cast<int>(a.index);
            next = std::max(next, a.index + 1);
        }
        acks += got.size();

        Log::Clear();
        auto store = SqliteStore::Open(file);
        ASSERT_TRUE(store->IsPersistent()) << "round " << rounds;
        ASSERT_TRUE(store->MovedAside().empty()) << "a kill damaged the file in round " << rounds;
        for (const auto& [i, ops] : ackedInts) {
            if (ops & 1) {
                ASSERT_EQ(store->GetInt("int/" + std::to_string(i), -1), IntValue(i)) << "round " << rounds;
            }
            if (ops & 2) {
                ASSERT_EQ(store->GetString("str/" + std::to_string(i)), Payload(i)) << "round " << rounds;
            }
        }
        // The counter holds the last acknowledged value, or a later one whose write was in
        // flight (never beyond the next index a writer could have reached).
        int counter = store->GetInt("counter", -1);
        if (lastCounter >= 0) {
            ASSERT_GE(counter, lastCounter) << "round " << rounds;
        }
        ASSERT_LE(counter, static_cast<int>(next)) << "round " << rounds;
    }
    EXPECT_GE(rounds, 20);
    EXPECT_GT(acks, 100u) << "the writer barely wrote anything before being killed";
    RecordProperty("rounds", rounds);
    RecordProperty("acknowledged", static_cast<int>(acks));
}

}  // namespace
}  // namespace wob::test
