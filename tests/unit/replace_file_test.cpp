// Replacing the player's files: the high-score table and the settings alike
// keep the old file's mode and owner and a link to it, and clear the new
// files of killed games when loaded; every byte is written through signals.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store/high_scores.h"
#include "store/replace_file.h"
#include "store/settings.h"
#include "test_support.h"

namespace {

// One of the game's files that is replaced whole: how it is loaded, and a
// save that has something new to write.
struct Store {
    const char* name;
    const char* file;
    const char* content;  // a file the game reads as its own
    void (*load)(const std::string& path);
    bool (*save_a_change)(const std::string& path);
    const char* saved;    // found in the file once the change is saved
};

const Store STORES[] = {
    {"the high-score table", "high.dat", "5 Old\n",
     [](const std::string& path) { load_high_scores(path.c_str()); },
     [](const std::string& path) {
         enter_high_score_row(0, {"New", 9});
         return save_high_scores(path.c_str());
     },
     "9 New\n5 Old\n"},
    {"the settings", "settings.ini", "scale=2\n",
     [](const std::string& path) {
         GameSettings settings;
         load_settings(path, settings);
     },
     [](const std::string& path) {
         GameSettings settings;
         settings.scale = 3;
         return save_settings(path, settings);
     },
     "scale=3\n"},
};

// A process id no process has: a child's, once it has ended.
pid_t pid_of_an_ended_process()
{
    pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

TEST(ReplaceFile, TheTableAndTheSettingsKeepModeOwnerAndLinkAndLoadingClearsDeadNewFiles)
{
    const bool root = geteuid() == 0;
    for (const Store& store : STORES) {
        for (bool through_link : {false, true}) {
            SCOPED_TRACE(std::string(store.name) + (through_link ? ", through a link" : ""));
            const std::string dir = make_scratch_dir();
            const std::string path = dir + "/" + store.file;
            const std::string kept = through_link ? dir + "/kept/" + store.file : path;
            ASSERT_EQ(mkdir((dir + "/kept").c_str(), 0755), 0);
            write_file(kept, store.content);
            ASSERT_EQ(chmod(kept.c_str(), 0640), 0);
            if (root) {  // nobody's file: the owner must be kept, not taken
                ASSERT_EQ(chown(kept.c_str(), 65534, 65534), 0);
            }
            if (through_link) {
                ASSERT_EQ(symlink((std::string("kept/") + store.file).c_str(), path.c_str()), 0);
            }
            struct stat before;
            ASSERT_EQ(stat(kept.c_str(), &before), 0);

            // Loading alone clears a killed game's new file, not a live one's.
            const std::string of_dead = new_file_name(kept, pid_of_an_ended_process());
            const std::string of_live = new_file_name(kept, getppid());
            write_file(of_dead, "half");
            write_file(of_live, "half");
            store.load(path);
            EXPECT_NE(access(of_dead.c_str(), F_OK), 0) << "the killed game's new file is still there";
            EXPECT_EQ(access(of_live.c_str(), F_OK), 0) << "a running game's new file was taken";

            ASSERT_TRUE(store.save_a_change(path));
            struct stat link, after;
            ASSERT_EQ(lstat(path.c_str(), &link), 0);
            EXPECT_EQ(S_ISLNK(link.st_mode), through_link);
            ASSERT_EQ(stat(kept.c_str(), &after), 0);
            EXPECT_NE(after.st_ino, before.st_ino) << "not a new file renamed over the old";
            EXPECT_EQ(after.st_mode & 07777, 0640u);
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_EQ(after.st_gid, before.st_gid);
            EXPECT_NE(read_file(kept).find(store.saved), std::string::npos) << read_file(kept);
            EXPECT_NE(access(new_file_name(kept, getpid()).c_str(), F_OK), 0);
            remove_scratch_dir(dir);
        }
    }
}

void ignore_signal(int) {}

// The byte count of the write a thread is blocked in, or -1 while it is in
// none (read from the kernel's view of the thread).
long long blocked_write_count(pid_t thread)
{
    std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long long call = -1, fd = 0, buffer = 0, count = -1;
    if (!(file >> call) || call != SYS_write) return -1;
    file >> std::hex >> fd >> buffer >> count;
    return file ? count : -1;
}

// The writer held in a full pipe is signalled twice: once after its write
// put bytes in (the write comes back short), once at the start of the next
// (it is interrupted before a byte goes). Every byte still arrives.
TEST(ReplaceFile, WriteAllWritesEveryByteThroughAShortWriteAndASignal)
{
    struct sigaction quiet = {}, old = {};
    quiet.sa_handler = ignore_signal;  // no SA_RESTART: a blocked write is interrupted
    ASSERT_EQ(sigaction(SIGUSR1, &quiet, &old), 0);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const long long room = fcntl(ends[1], F_GETPIPE_SZ);
    ASSERT_GT(room, 0);
    std::string sent(static_cast<size_t>(room) * 4, '\0');
    for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7 + i / 251);
    const pthread_t writer = pthread_self();
    const pid_t writer_id = static_cast<pid_t>(syscall(SYS_gettid));
    std::string received;
    bool seen[2] = {false, false};
    std::thread reader([&] {
        // First held with the pipe full (a write of all), then held at the
        // start of the write of the rest.
        const long long held_at[2] = {static_cast<long long>(sent.size()),
                                      static_cast<long long>(sent.size()) - room};
        for (int step = 0; step < 2; ++step) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            int queued = 0;
            while (!seen[step] && std::chrono::steady_clock::now() < deadline) {
                seen[step] = blocked_write_count(writer_id) == held_at[step]
                             && ioctl(ends[0], FIONREAD, &queued) == 0 && queued == room;
                if (!seen[step]) std::this_thread::yield();
            }
            pthread_kill(writer, SIGUSR1);
        }
        char chunk[4096];
        ssize_t n;
        while ((n = read(ends[0], chunk, sizeof chunk)) > 0) received.append(chunk, static_cast<size_t>(n));
    });
    const bool written = write_all(ends[1], sent.data(), sent.size());
    const int error = errno;
    close(ends[1]);
    reader.join();
    close(ends[0]);
    sigaction(SIGUSR1, &old, nullptr);
    EXPECT_TRUE(seen[0] && seen[1]) << "the writer was not seen held in the full pipe";
    EXPECT_TRUE(written) << strerror(error);
    EXPECT_TRUE(received == sent) << received.size() << " of " << sent.size() << " bytes";
}

}  // namespace
