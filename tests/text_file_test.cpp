// Replacing a file the user owns: the new version is complete before it takes the old one's
// place, keeps the old one's permissions, goes through a symbolic link to the file behind it,
// and is refused where the old file must stay.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "lumavex/files/PlatformFiles.h"
#include "lumavex/files/TextFile.h"
#include "test_folder.h"

#ifndef _WIN32
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace lumavex {
namespace {

namespace fs = std::filesystem;

// The names in a folder other than the ones a test made itself.
std::vector<std::string> leftovers(const fs::path& folder, const std::vector<std::string>& made) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(made.begin(), made.end(), name) == made.end()) {
            names.push_back(name);
        }
    }
    return names;
}

TEST(ReplacingWriter, TheTargetChangesOnlyWhenTheWholeFileIsCommitted) {
    TestFolder folder;
    const fs::path target = folder.write("report.txt", "old report\r\n");
    std::string expected;
    {
        ReplacingWriter writer(target);
        ASSERT_TRUE(writer.ok());
        // Blocks of many sizes, together far beyond any buffer the writer keeps.
        for (int block = 0; block < 2000; ++block) {
            const std::string line = std::string(static_cast<std::size_t>(block % 700), 'x') +
                                     std::to_string(block) + "\r\n";
            ASSERT_TRUE(writer.write(line));
            expected += line;
        }
        EXPECT_EQ(readBytes(target), "old report\r\n") << "nothing reaches the target early";
        ASSERT_TRUE(writer.commit());
        EXPECT_FALSE(writer.write("late")) << "a committed file takes no more data";
        EXPECT_FALSE(writer.commit());
    }
    EXPECT_EQ(readBytes(target), expected);
    EXPECT_EQ(leftovers(folder.path(), {"report.txt"}), std::vector<std::string>{});

    {
        ReplacingWriter abandoned(target);
        ASSERT_TRUE(abandoned.write("never committed"));
    }
    EXPECT_EQ(readBytes(target), expected) << "a writer left without commit changes nothing";
    EXPECT_EQ(leftovers(folder.path(), {"report.txt"}), std::vector<std::string>{});

    const fs::path fresh = folder.path() / "new.txt";
    ReplacingWriter created(fresh);
    ASSERT_TRUE(created.write("") && created.commit()) << "an empty file is a file";
    EXPECT_TRUE(fs::is_regular_file(fresh));
    EXPECT_EQ(fs::file_size(fresh), 0u);
}

TEST(ReplacingWriter, TwoWritersOfOneTargetEachGetTheirOwnTemporaryFile) {
    TestFolder folder;
    const fs::path target = folder.write("QARNITH.INI", "old");
    const WriteOptions named{.anonymous = false};
    ReplacingWriter first(target, named);
    ReplacingWriter second(target, named);
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ(leftovers(folder.path(), {"QARNITH.INI"}).size(), 2u);
    ASSERT_TRUE(first.write("first") && second.write("second"));
    ASSERT_TRUE(second.commit());
    ASSERT_TRUE(first.commit());
    EXPECT_EQ(readBytes(target), "first") << "the last one committed wins, whole";
    EXPECT_EQ(leftovers(folder.path(), {"QARNITH.INI"}), std::vector<std::string>{});
}

TEST(ReplacingWriter, FailuresOnTheWayKeepThePreviousFile) {
#ifdef _WIN32
    constexpr bool kAnonymousFiles = false;
#else
    constexpr bool kAnonymousFiles = true;
#endif
    const struct {
        WriteFault fault;
        bool anonymous;
        bool temporaryRemains;
        const char* why;
    } cases[] = {
        {WriteFault::CreateTemporary, true, false, "no temporary file"},
        {WriteFault::WriteData, true, false, "a write fails half-way"},
        {WriteFault::WriteData, false, false, "a write to a named temporary fails half-way"},
        {WriteFault::Interrupted, false, true, "the process dies half-way, before the rename"},
        {WriteFault::Interrupted, true, !kAnonymousFiles,
         "the process dies half-way: a temporary without a name goes with it"},
    };
    for (const auto& c : cases) {
        TestFolder folder;
        const fs::path target = folder.write("out.csv", "previous");
        {
            ReplacingWriter writer(target,
                                   WriteOptions{.fault = c.fault, .anonymous = c.anonymous});
            EXPECT_EQ(writer.ok(), c.fault != WriteFault::CreateTemporary) << c.why;
            EXPECT_FALSE(writer.write("0123456789")) << c.why;
            EXPECT_FALSE(writer.ok()) << c.why;
            EXPECT_FALSE(writer.write("more")) << c.why;
            EXPECT_FALSE(writer.commit()) << c.why;
            if (c.fault == WriteFault::WriteData) {
                EXPECT_EQ(writer.problem().message, "ERROR: File write: " + target.string() + ": " +
                                                        std::generic_category().message(ENOSPC))
                    << c.why << ": the first failure is the one named";
            }
        }
        EXPECT_EQ(readBytes(target), "previous") << c.why;
        const auto others = leftovers(folder.path(), {"out.csv"});
        ASSERT_EQ(others.size(), c.temporaryRemains ? 1u : 0u) << c.why;
        if (c.temporaryRemains) {
            EXPECT_TRUE(others.front().starts_with("out.csv.tmp")) << "it lies beside the target";
            EXPECT_EQ(readBytes(folder.path() / others.front()), "01234") << c.why;
        }
    }
}

#ifndef _WIN32

TEST(ReplaceFile, KeepsTheTargetsPermissions) {
    for (const fs::perms mode :
         {fs::perms(0600), fs::perms(0640), fs::perms(0755), fs::perms(0604), fs::perms(02770)}) {
        TestFolder folder;
        const fs::path target = folder.write("QARNITH.INI", "old");
        fs::permissions(target, mode);
        ASSERT_TRUE(replaceFile(target, "new")) << std::oct << int(mode);
        EXPECT_EQ(readBytes(target), "new");
        EXPECT_EQ(fs::status(target).permissions(), mode) << std::oct << int(mode);
    }

    // A file that did not exist gets the permissions any new file of this process gets.
    TestFolder folder;
    const fs::path usual = folder.write("usual", "");
    ASSERT_TRUE(replaceFile(folder.path() / "new.ini", "new"));
    EXPECT_EQ(fs::status(folder.path() / "new.ini").permissions(), fs::status(usual).permissions());
}

TEST(ReplaceFile, WritesThroughSymbolicLinksAndKeepsThem) {
    TestFolder folder;
    fs::create_directory(folder.path() / "real");
    const fs::path file = folder.write("real/QARNITH.INI", "old");
    fs::create_symlink("real/QARNITH.INI", folder.path() / "relative.ini");
    fs::create_symlink(file, folder.path() / "absolute.ini");
    fs::create_symlink("relative.ini", folder.path() / "chain.ini");
    fs::create_symlink("real/made-by-the-save.ini", folder.path() / "dangling.ini");

    for (const char* link : {"relative.ini", "absolute.ini", "chain.ini"}) {
        const std::string content = std::string("through ") + link;
        ASSERT_TRUE(replaceFile(folder.path() / link, content)) << link;
        EXPECT_TRUE(fs::is_symlink(folder.path() / link)) << link << " is still a link";
        EXPECT_EQ(readBytes(file), content) << link;
    }
    EXPECT_TRUE(fs::equivalent(ReplacingWriter(folder.path() / "chain.ini").target(), file))
        << "the target is the file behind the links";

    ASSERT_TRUE(replaceFile(folder.path() / "dangling.ini", "created"));
    EXPECT_TRUE(fs::is_symlink(folder.path() / "dangling.ini"));
    EXPECT_EQ(readBytes(folder.path() / "real" / "made-by-the-save.ini"), "created");
    EXPECT_EQ(leftovers(folder.path() / "real", {"QARNITH.INI", "made-by-the-save.ini"}),
              std::vector<std::string>{})
        << "the temporary file lay beside the real file";
}

// Targets that must not be replaced: each is refused before anything is written, and stays.
TEST(ReplaceFile, RefusesTargetsThatMustStay) {
    const struct {
        const char* why;
        std::function<void(const fs::path& target)> make;
    } cases[] = {
        {"a read-only file",
         [](const fs::path& target) {
             std::ofstream(target) << "old";
             fs::permissions(target, fs::perms(0444));
         }},
        {"a file its owner may not write",
         [](const fs::path& target) {
             std::ofstream(target) << "old";
             fs::permissions(target, fs::perms(0466));
         }},
        {"a folder", [](const fs::path& target) { fs::create_directory(target); }},
        {"a folder holding a file",
         [](const fs::path& target) {
             fs::create_directory(target);
             std::ofstream(target / "keep") << "old";
         }},
        {"a link to a folder",
         [](const fs::path& target) {
             fs::create_directory(target.parent_path() / "elsewhere");
             fs::create_directory_symlink("elsewhere", target);
         }},
        {"a named pipe", [](const fs::path& target) { ::mkfifo(target.c_str(), 0644); }},
        {"links that lead round in a circle",
         [](const fs::path& target) {
             fs::create_symlink("other", target);
             fs::create_symlink(target.filename(), target.parent_path() / "other");
         }},
    };
    for (const auto& c : cases) {
        TestFolder folder;
        const fs::path target = folder.path() / "target";
        c.make(target);
        const auto before = leftovers(folder.path(), {});
        ReplacingWriter writer(target);
        EXPECT_FALSE(writer.ok()) << c.why << ": refused from the start";
        EXPECT_FALSE(writer.write("new")) << c.why;
        EXPECT_FALSE(writer.commit()) << c.why;
        EXPECT_FALSE(replaceFile(target, "new")) << c.why;
        EXPECT_EQ(leftovers(folder.path(), {}), before) << c.why << ": no temporary file";
        std::error_code circle;
        if (fs::is_regular_file(target, circle)) {
            EXPECT_EQ(readBytes(target), "old") << c.why;
        }
        if (fs::is_regular_file(target / "keep", circle)) {
            EXPECT_EQ(readBytes(target / "keep"), "old") << c.why;
        }
        EXPECT_TRUE(fs::exists(fs::symlink_status(target))) << c.why << ": the target stays";
    }
}

TEST(ReplaceFile, AFileMadeReadOnlyWhileTheNewOneIsWrittenIsKept) {
    TestFolder folder;
    const fs::path target = folder.write("QARNITH.INI", "old");
    {
        ReplacingWriter writer(target);
        ASSERT_TRUE(writer.write("new"));
        fs::permissions(target, fs::perms(0444));
        EXPECT_FALSE(writer.commit());
    }
    EXPECT_EQ(readBytes(target), "old");
    EXPECT_EQ(leftovers(folder.path(), {"QARNITH.INI"}), std::vector<std::string>{});
}

// Another user of a shared folder plants a link at the target's name just before the new
// version takes its place: the link is replaced, the file it points to is never written.
TEST(ReplacingWriter, ALinkPlantedBeforeTheRenameIsReplacedNotFollowed) {
    for (const TargetLinks links : {TargetLinks::Replace, TargetLinks::FollowOwned}) {
        for (const bool anonymous : {true, false}) {
            TestFolder folder;
            const fs::path target = folder.path() / "Z_QARNITH_RESULT.TXT";
            const fs::path decoy = folder.write("Z_QARNITH_RESULT.TXT.decoy", "victim's notes");
            {
                ReplacingWriter writer(target, WriteOptions{.links = links,
                                                            .fault = WriteFault::PlantLink,
                                                            .anonymous = anonymous});
                ASSERT_TRUE(writer.write("report") && writer.commit());
            }
            EXPECT_EQ(readBytes(decoy), "victim's notes");
            EXPECT_FALSE(fs::is_symlink(target));
            EXPECT_EQ(readBytes(target), "report");
            EXPECT_EQ(leftovers(folder.path(), {"Z_QARNITH_RESULT.TXT", decoy.filename().string()}),
                      std::vector<std::string>{});
        }
    }
}

// The program's own file (the report) never goes through a link at its name, even the user's.
TEST(ReplacingWriter, TheProgramsOwnFileReplacesALinkAtItsName) {
    TestFolder folder;
    const fs::path notes = folder.write("notes.txt", "keep");
    fs::create_symlink(notes, folder.path() / "report.txt");
    ReplacingWriter writer(folder.path() / "report.txt",
                           WriteOptions{.links = TargetLinks::Replace});
    ASSERT_TRUE(writer.write("report") && writer.commit());
    EXPECT_EQ(readBytes(notes), "keep");
    EXPECT_EQ(readBytes(folder.path() / "report.txt"), "report");
}

// A link of another user (neither this one nor the administrator) is not followed, for reading or
// writing, and the refusal names the link and its owner. Giving a link away needs root.
TEST(FileLinks, ALinkOfAnotherUserIsRefusedAndNamed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only the administrator can give a link to another user";
    }
    TestFolder folder;
    const fs::path victim = folder.write("notes.txt", "keep");
    const fs::path link = folder.path() / "QARNITH.INI";
    fs::create_symlink(victim, link);
    ASSERT_EQ(::lchown(link.c_str(), 54321, 54321), 0);
    const std::string message = "ERROR: Link not followed: " + link.string() + " belongs to 54321";

    ReplacingWriter writer(link);
    EXPECT_FALSE(writer.ok());
    EXPECT_EQ(writer.problem().message, message);
    const Result<std::string> read = readTextFile(link, true);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.problem().message, message);
    EXPECT_EQ(readBytes(victim), "keep");

    ASSERT_EQ(::lchown(link.c_str(), 0, 0), 0);
    EXPECT_TRUE(readTextFile(link, true)) << "the administrator's link is followed";
}

// A file shared by a group, replaced by another member (or the administrator): the file keeps
// its owner and group; a file with a second hard link is written in place, so both names see it.
TEST(ReplaceFile, KeepsOwnerGroupAndHardLinks) {
    TestFolder folder;
    const fs::path target = folder.write("t.csv", "old");
    fs::permissions(target, fs::perms(0664));
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);
    uid_t owner = before.st_uid;
    gid_t group = before.st_gid;
    if (::geteuid() == 0) {
        owner = 54321;  // somebody else's file in a shared group
        group = 54322;
    } else {
        // Another group this user belongs to, where there is one.
        gid_t groups[64];
        const int count = ::getgroups(64, groups);
        for (int i = 0; i < count; ++i) {
            if (groups[i] != before.st_gid) {
                group = groups[i];
            }
        }
    }
    ASSERT_EQ(::chown(target.c_str(), owner, group), 0);
    ASSERT_TRUE(replaceFile(target, "new"));
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, owner);
    EXPECT_EQ(after.st_gid, group);
    EXPECT_EQ(after.st_mode & 07777, 0664u);
    EXPECT_EQ(readBytes(target), "new");

    const fs::path second = folder.path() / "second-name.csv";
    fs::create_hard_link(target, second);
    ASSERT_TRUE(replaceFile(target, "newer, and longer than before"));
    EXPECT_EQ(readBytes(second), "newer, and longer than before");
    EXPECT_TRUE(fs::equivalent(target, second)) << "still one file with two names";
    ASSERT_TRUE(replaceFile(second, "short"));
    EXPECT_EQ(readBytes(target), "short") << "the in-place copy is cut to the new length";
    EXPECT_EQ(leftovers(folder.path(), {"t.csv", "second-name.csv"}), std::vector<std::string>{});
}

// A write over a file in place (it has a second name) that is cut short after its first block
// leaves the target half new, and the old content whole in the kept copy; the next write of the
// file goes through, names the copy and leaves it for the user.
TEST(ReplaceFile, AnInPlaceWriteCutShortKeepsTheOldContentWhole) {
    TestFolder folder;
    const std::string old(200000, 'o');
    const fs::path target = folder.write("t.csv", old);
    fs::permissions(target, fs::perms(0640));
    fs::create_hard_link(target, folder.path() / "second.csv");
    const fs::path copy = keptCopyPath(target);
    EXPECT_EQ(copy, folder.path() / "t.csv.lumavex-old");
    EXPECT_FALSE(keptCopyNotice(target));

    const std::string cut(300000, 'n');
    EXPECT_FALSE(replaceFile(target, cut, WriteFault::InPlaceInterrupted));
    const std::string half = readBytes(target);
    EXPECT_EQ(half.substr(0, ReplacingWriter::kBufferBytes),
              cut.substr(0, ReplacingWriter::kBufferBytes));
    EXPECT_EQ(half.substr(ReplacingWriter::kBufferBytes),
              old.substr(ReplacingWriter::kBufferBytes));
    EXPECT_EQ(readBytes(copy), old) << "the old content, whole";
    EXPECT_EQ(fs::status(copy).permissions(), fs::perms(0640)) << "no more readable than it was";
    EXPECT_EQ(keptCopyNotice(target), copy.string() + " holds " + target.string() +
                                          " as it was before a save that was cut short");

    ASSERT_TRUE(replaceFile(target, "whole"));
    EXPECT_EQ(readBytes(folder.path() / "second.csv"), "whole");
    EXPECT_EQ(readBytes(copy), old) << "an earlier copy is the user's to remove";
    fs::remove(copy);
    ASSERT_TRUE(replaceFile(target, "again"));
    EXPECT_EQ(leftovers(folder.path(), {"t.csv", "second.csv"}), std::vector<std::string>{})
        << "a write that ends removes its own copy";

    // Another user's file at the copy's name is not taken for a kept copy: nothing changes.
    if (::geteuid() == 0) {
        folder.write("t.csv.lumavex-old", "planted");
        ASSERT_EQ(::chown(copy.c_str(), 54321, 54321), 0);
        const Result<> refused = replaceFile(target, "new");
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.problem().message,
                  "ERROR: File write: " + target.string() + ": " + copy.string() +
                      " is in the way, and is not a copy this program kept");
        EXPECT_EQ(readBytes(target), "again");
        EXPECT_EQ(readBytes(copy), "planted");
    }
}

// What a writer killed between giving its temporary file a name and the rename leaves is removed
// by the next write of the same file; the temporary file of a writer still at work stays.
TEST(ReplacingWriter, TheNextWriteRemovesTemporariesOfKilledWriters) {
    TestFolder folder;
    const fs::path target = folder.write("QARNITH.INI", "old");
    folder.write("QARNITH.INI.tmp123456", "left by a killed writer");
    folder.write("QARNITH.INI.tmp12x", "not a temporary name");
    folder.write("OTHER.INI.tmp7", "another file's");
    ReplacingWriter working(target, WriteOptions{.anonymous = false});
    ASSERT_TRUE(working.ok());
    const std::vector<std::string> mine =
        leftovers(folder.path(),
                  {"QARNITH.INI", "QARNITH.INI.tmp123456", "QARNITH.INI.tmp12x", "OTHER.INI.tmp7"});
    ASSERT_EQ(mine.size(), 1u);
    ASSERT_TRUE(replaceFile(target, "new"));
    EXPECT_EQ(leftovers(folder.path(), {"QARNITH.INI", "QARNITH.INI.tmp12x", "OTHER.INI.tmp7"}),
              mine)
        << "only the killed writer's temporary file is gone";
    ASSERT_TRUE(working.write("newer") && working.commit());
    EXPECT_EQ(readBytes(target), "newer");
}

// A file that keeps growing while it is read, or a stream that only looks like a file, is given
// up after the growth time instead of being read for ever. Here each piece read makes the file a
// little longer than it was, so that its end never comes.
TEST(ReadTextFile, AFileThatKeepsGrowingIsGivenUp) {
    TestFolder folder;
    const fs::path file = folder.write("QARNITH.INI", "Cable_Sel=1\r\n");
    std::ofstream out(file, std::ios::app | std::ios::binary);
    std::uintmax_t size = 0;
    std::uintmax_t read = 0;
    const platform::ReadStatus status = platform::readBounded(
        file,
        platform::ReadLimits{.maxBytes = std::uintmax_t{1} << 40,
                             .growthTime = std::chrono::milliseconds(200)},
        [&read, &out](std::string_view piece) {
            read += piece.size();
            out << std::string(piece.size() + 1, 'x') << std::flush;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return true;
        },
        size);
    EXPECT_EQ(status, platform::ReadStatus::TimedOut);
    EXPECT_GT(read, 0u);
    EXPECT_GE(size, read) << "the size it had grown to";
    EXPECT_EQ(growingReason(std::chrono::milliseconds(1500)),
              "it had no end after 1.5 s of reading");
}

// Under an address-space limit the threads get small stacks and the sweep as many workers as fit
// in half the room left; on fewer cores than asked for (taskset), a worker each; without either,
// nothing changes. (In a child process: the limits stay.)
TEST(ThreadLimits, WorkersFitTheAddressSpaceLimitAndTheCores) {
    cpu_set_t given;
    ASSERT_EQ(::sched_getaffinity(0, sizeof given, &given), 0);
    const int cores = CPU_COUNT(&given);
    const auto inChild = [&given](rlim_t room, int onCores) {
        const pid_t child = ::fork();
        if (child == 0) {
            if (onCores > 0) {
                // The first `onCores` of the cores the test may run on.
                cpu_set_t fewer;
                CPU_ZERO(&fewer);
                for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&fewer) < onCores; ++cpu) {
                    if (CPU_ISSET(cpu, &given)) {
                        CPU_SET(cpu, &fewer);
                    }
                }
                ::sched_setaffinity(0, sizeof fewer, &fewer);
            }
            if (room != RLIM_INFINITY) {
                std::ifstream statm("/proc/self/statm");
                std::uintmax_t pages = 0;
                statm >> pages;
                const rlim_t used = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
                const struct rlimit limit { used + room, used + room };
                ::setrlimit(RLIMIT_AS, &limit);
            }
            const std::size_t workers = platform::fitThreadsToLimits(15);
            pthread_attr_t attributes;
            std::size_t stack = 0;
            ::pthread_getattr_default_np(&attributes);
            ::pthread_attr_getstacksize(&attributes, &stack);
            ::_exit(static_cast<int>(workers * 10 + (stack == platform::kLimitedStackBytes)));
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    struct rlimit unlimited {};
    if (::getrlimit(RLIMIT_AS, &unlimited) == 0 && unlimited.rlim_cur == RLIM_INFINITY) {
        EXPECT_EQ(inChild(RLIM_INFINITY, 0), std::min(cores, 15) * 10)
            << "a worker for each of up to 15 cores, the stacks as they were";
        if (cores >= 2) {
            EXPECT_EQ(inChild(RLIM_INFINITY, 2), 20) << "2 workers on 2 cores";
        }
    }
    if (cores >= 3) {
        EXPECT_EQ(inChild(rlim_t{200} << 20, 0), 31) << "3 workers of 32 MiB in half of 200 MiB";
    }
    EXPECT_EQ(inChild(rlim_t{200} << 20, 1), 11) << "one core: 1 worker, however much room";
    EXPECT_EQ(inChild(rlim_t{40} << 20, 0), 1) << "none: the sweep runs on its calling thread";
}

// Reading never waits on a pipe or a device, and stops at a bounded size, naming the file.
TEST(ReadTextFile, OnlyRegularFilesOfBoundedSizeAreRead) {
    TestFolder folder;
    const fs::path pipe = folder.path() / "QARNITH.INI";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);  // no writer: opening it plainly would wait
    const fs::path large = folder.write("QARNITH_TL.TXT", "");
    fs::resize_file(large, kMaxReadBytes + 1);
    const struct {
        fs::path path;
        ProblemKind kind;
    } cases[] = {
        {pipe, ProblemKind::NotRegular},
        {"/dev/zero", ProblemKind::NotRegular},
        {folder.path(), ProblemKind::NotRegular},
        {folder.path() / "missing", ProblemKind::FileMissing},
        {large, ProblemKind::TooLarge},
    };
    for (const auto& c : cases) {
        const Result<std::string> read = readTextFile(c.path, true);
        ASSERT_FALSE(read) << c.path;
        EXPECT_EQ(read.problem().kind, c.kind) << c.path;
        EXPECT_EQ(read.problem().path, c.path);
    }
    EXPECT_EQ(readTextFile(large, true).problem().message,
              "ERROR: File too large: " + large.string() +
                  " has 8388609 bytes, at most 8388608 "
                  "are read");
    fs::resize_file(large, kMaxReadBytes);
    EXPECT_EQ(readTextFile(large, true)->size(), kMaxReadBytes);
}

#endif

}  // namespace
}  // namespace lumavex
