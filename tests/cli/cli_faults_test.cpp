// talvenor-cli under hostile conditions: unwritable outputs, special files,
// full disks, signals and thread limits. In every case the exit status and the
// message tell the truth, old files keep their bytes and no temporary file
// stays behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <poll.h>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/cli/cli_run.h"

namespace talvenor {
namespace {

std::size_t LineCount(const std::string& Text) { return static_cast<std::size_t>(std::count(Text.begin(), Text.end(), '\n')); }

// Every entry under Folder with what it is: a file's bytes, a link's target, or its kind.
using TSnapshot = std::map<std::string, std::string>;

// A file's bytes as a snapshot keeps them: short ones as they are, long ones by size and hash.
std::string FileEntry(const std::string& Bytes) {
  if (Bytes.size() <= 64) return "file " + Bytes;
  return "file of " + std::to_string(Bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>()(Bytes));
}

TSnapshot Snapshot(const fs::path& Folder) {
  TSnapshot Entries;
  for (const fs::directory_entry& Entry : fs::recursive_directory_iterator(Folder)) {
    const std::string Name = Entry.path().lexically_relative(Folder).string();
    const fs::file_status Status = Entry.symlink_status();
    if (fs::is_symlink(Status))
      Entries[Name] = "link to " + fs::read_symlink(Entry.path()).string();
    else if (fs::is_regular_file(Status))
      Entries[Name] = FileEntry(ReadAll(Entry.path()));
    else if (fs::is_directory(Status))
      Entries[Name] = "folder";
    else if (fs::is_fifo(Status))
      Entries[Name] = "fifo";
    else
      Entries[Name] = "device";
  }
  return Entries;
}

bool IsRoot() { return ::geteuid() == 0; }

// The shell words that run what follows as an unprivileged user.
constexpr const char* AsNobody = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";

// Each test gets a folder: the study works in Work (the only place whose
// entries are compared); scripts, standard output and error live beside it.
class CliFaults : public testing::Test {
 protected:
  void SetUp() override {
    std::string Name = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(Name.begin(), Name.end(), '/', '-');  // a case of a table
    Base = fs::temp_directory_path() / ("talvenor-faults-" + std::to_string(::getpid()) + "-" + Name);
    fs::remove_all(Base);
    fs::create_directories(Base);
    Work = Base / "work";
  }
  void TearDown() override {
    for (const fs::path& Mounted : Mounts) std::system(("umount '" + Mounted.string() + "'").c_str());
    fs::remove_all(Base);
  }

  // A fresh, empty work folder for the next case.
  void FreshWork() {
    for (const fs::path& Mounted : Mounts) std::system(("umount '" + Mounted.string() + "'").c_str());
    Mounts.clear();
    fs::remove_all(Work);
    fs::create_directories(Work);
  }

  // Runs Script with bash in Work, $C naming the CLI; the exit status, or 256 +
  // the signal that ended the shell.
  int Shell(const std::string& Script) {
    std::ofstream(Base / "run.sh") << "cd '" << Work.string() << "' || exit 99\n" << Script << "\n";
    const std::string Command = "C='" TALVENOR_CLI "' bash '" + (Base / "run.sh").string() + "' > '" +
                                (Base / "out.txt").string() + "' 2> '" + (Base / "err.txt").string() + "'";
    const int Raw = std::system(Command.c_str());
    Out = ReadAll(Base / "out.txt");
    Err = ReadAll(Base / "err.txt");
    return WIFEXITED(Raw) ? WEXITSTATUS(Raw) : 256 + WTERMSIG(Raw);
  }

  // Mounts a 64 KiB tmpfs at Work/Name holding an old file "target", then fills it.
  bool MountFullDisk(const std::string& Name) {
    fs::create_directories(Work / Name);
    if (std::system(("mount -t tmpfs -o size=64k tmpfs '" + (Work / Name).string() + "' 2>/dev/null").c_str()) != 0)
      return false;
    Mounts.push_back(Work / Name);
    std::ofstream(Work / Name / "target") << "the old results\n";
    std::system(("head -c 1M /dev/zero > '" + (Work / Name / "fill").string() + "' 2>/dev/null").c_str());
    return true;
  }

  // Starts the CLI with Arguments (shell words) in Work, standard output and
  // error into Base; the CLI's own process id.
  pid_t Spawn(const std::string& Arguments, const std::string& OutputTo = "") {
    fs::remove(Base / "out.txt");
    const std::string Output = OutputTo.empty() ? (Base / "out.txt").string() : OutputTo;
    const std::string Script = "cd '" + Work.string() + "' && exec '" TALVENOR_CLI "' " + Arguments + " > '" + Output +
                               "' 2> '" + (Base / "err.txt").string() + "'";
    const pid_t Child = ::fork();
    if (Child == 0) {
      ::execl("/bin/bash", "bash", "-c", Script.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return Child;
  }

  fs::path Base, Work;
  std::vector<fs::path> Mounts;
  std::string Out, Err;
};

const char* const FileOptions[] = {"--exact", "--stats", "--scene", "--listing", "--trace", "--map", "--chart"};
const std::string Study = "--seed 1 --trials 12 --objects 20";

// Hands Path to the unprivileged user.
void GiveToNobody(const fs::path& Path) {
  const passwd* Nobody = ::getpwnam("nobody");
  ASSERT_NE(Nobody, nullptr);
  ASSERT_EQ(::chown(Path.c_str(), Nobody->pw_uid, Nobody->pw_gid), 0);
}

struct TFailingTarget {
  const char* Kind;
  std::function<void(const fs::path& Work)> Setup;  ///< run in the test before the study
  const char* Target;     ///< the file name given to the option
  const char* Reason;     ///< what follows the target in the message; empty: the file cannot be written, no space
  bool AsNobody = false;  ///< run as an unprivileged user (needs root)
  bool FullDisk = false;  ///< Target lies on a full tmpfs (needs root)
};

void WriteOld(const fs::path& Path) { std::ofstream(Path) << "old\n"; }

const TFailingTarget FailingTargets[] = {
    {"a directory", [](const fs::path& W) { fs::create_directories(W / "target"); }, "target", "Is a directory"},
    {"a missing folder", [](const fs::path&) {}, "missing/target", "No such file or directory"},
    {"a read-only folder",
     [](const fs::path& W) {
       fs::create_directories(W / "ro");
       WriteOld(W / "ro" / "target");
       GiveToNobody(W / "ro");
       GiveToNobody(W / "ro" / "target");
       fs::permissions(W / "ro", fs::perms(0555));
     },
     "ro/target", "Permission denied", true},
    {"a read-only file",
     [](const fs::path& W) {
       fs::create_directories(W / "own");
       WriteOld(W / "own" / "target");
       fs::permissions(W / "own" / "target", fs::perms(0444));
       GiveToNobody(W / "own");
       GiveToNobody(W / "own" / "target");
     },
     "own/target", "Permission denied", true},
    {"a full disk", [](const fs::path&) {}, "small/target", "", false, true},
};

TEST_F(CliFaults, AFileThatCannotBeWrittenFailsAndLeavesEveryFileAsItWas) {
  for (const TFailingTarget& Case : FailingTargets) {
    for (const char* Option : FileOptions) {
      SCOPED_TRACE(std::string(Option) + " onto " + Case.Kind);
      FreshWork();
      if ((Case.AsNobody || Case.FullDisk) && !IsRoot()) GTEST_SKIP() << Case.Kind << " needs root to set up";
      if (Case.FullDisk && !MountFullDisk("small")) GTEST_SKIP() << "cannot mount a tmpfs here";
      Case.Setup(Work);
      const TSnapshot Before = Snapshot(Work);
      const int Status = Shell(std::string(Case.AsNobody ? AsNobody : "") + "\"$C\" " + Study + " " + Option + " " +
                               Case.Target);
      EXPECT_EQ(Status, 1);
      const std::string Message = *Case.Reason == 0 ? "talvenor-cli: cannot write \"" + (Work / Case.Target).string() +
                                                          "\": No space left on device\n"
                                                    : "Cannot create file \"" + (Work / Case.Target).string() +
                                                          "\". " + Case.Reason + ".\n";
      EXPECT_EQ(Err, Message);
      EXPECT_EQ(Snapshot(Work), Before) << "an old file changed or a temporary file remains";
    }
  }
}

struct TSpecialTarget {
  const char* Kind;
  std::function<void(const fs::path& Work)> Setup;  ///< makes Work/target
  const char* Received;     ///< the file in Work that holds the new bytes afterwards; empty: none
  bool FifoReader = false;  ///< a reader copies what the FIFO target is sent to ../got
  bool NeedsRoot = false;
};

const TSpecialTarget SpecialTargets[] = {
    {"a symbolic link", [](const fs::path& W) { WriteOld(W / "real"); fs::create_symlink("real", W / "target"); },
     "real"},
    {"a link to a link in a folder",
     [](const fs::path& W) {
       fs::create_directories(W / "sub");
       WriteOld(W / "sub" / "real");
       fs::create_symlink("real", W / "sub" / "link");
       fs::create_symlink("sub/link", W / "target");
     },
     "sub/real"},
    {"a dangling link",
     [](const fs::path& W) { fs::create_directories(W / "sub"); fs::create_symlink("sub/new", W / "target"); },
     "sub/new"},
    {"a FIFO", [](const fs::path& W) { ::mkfifo((W / "target").c_str(), 0600); }, "", true},
    {"a device node",  // a twin of /dev/null
     [](const fs::path& W) { ::mknod((W / "target").c_str(), S_IFCHR | 0666, ::makedev(1, 3)); }, "", false, true},
};

TEST_F(CliFaults, SpecialTargetsAreWrittenWhereTheyLead) {
  for (const char* Option : FileOptions) {
    FreshWork();
    ASSERT_EQ(Shell("\"$C\" " + Study + " " + Option + " ../expected"), 0) << Err;
    const std::string Expected = ReadAll(Base / "expected");
    ASSERT_FALSE(Expected.empty());
    for (const TSpecialTarget& Case : SpecialTargets) {
      SCOPED_TRACE(std::string(Option) + " onto " + Case.Kind);
      if (Case.NeedsRoot && !IsRoot()) continue;  // mknod needs root
      FreshWork();
      fs::remove(Base / "got");
      Case.Setup(Work);
      TSnapshot After = Snapshot(Work);
      if (*Case.Received != 0) After[Case.Received] = FileEntry(Expected);
      const std::string Reader = Case.FifoReader ? "cat target > ../got & " : "";
      EXPECT_EQ(Shell(Reader + "\"$C\" " + Study + " " + Option + " target; Status=$?; wait; exit $Status"), 0);
      EXPECT_EQ(Err, "");
      if (Case.FifoReader) {
        EXPECT_EQ(ReadAll(Base / "got"), Expected);
      }
      EXPECT_EQ(Snapshot(Work), After) << "the link, FIFO or device was replaced, or a temporary file remains";
    }
  }
}

TEST_F(CliFaults, DevStdoutIsWrittenInPlaceWhenItIsAPipeOrATerminal) {
  FreshWork();
  ASSERT_EQ(Shell("\"$C\" --seed 1 --stats ../stats.tsv > ../rows.txt && \"$C\" --seed 1 --stats /dev/stdout | cat"), 0)
      << Err;
  EXPECT_EQ(Out, ReadAll(Base / "rows.txt") + ReadAll(Base / "stats.tsv")) << "the rows, then the statistics";
}

TEST_F(CliFaults, AStudyThatCannotStartTouchesNoFile) {
  for (const std::string& Arguments :
       {std::string("--trials abc"), std::string("--trials 3 --map missing/map.bmp"), std::string("--trials 3 --chart sub")}) {
    SCOPED_TRACE(Arguments);
    FreshWork();
    ASSERT_EQ(Shell("mkdir sub && echo old > exact.tsv && echo old > stats.tsv && echo old > listing.txt"), 0);
    const TSnapshot Before = Snapshot(Work);
    EXPECT_EQ(Shell("\"$C\" --seed 1 --exact exact.tsv --stats stats.tsv --listing listing.txt " + Arguments), 1);
    EXPECT_FALSE(Err.empty());
    EXPECT_EQ(Snapshot(Work), Before);
  }
}

struct TOutputFault {
  const char* Kind;
  const char* Command;  ///< $C and $S, the study, with standard output redirected
  const char* Message;
  bool FullDisk = false;
};

const TOutputFault OutputFaults[] = {
    {"a full device", "\"$C\" $S > /dev/full", "talvenor-cli: write error: No space left on device\n"},
    {"a closed descriptor", "\"$C\" $S >&-", "talvenor-cli: write error: Bad file descriptor\n"},
    {"a full disk", "\"$C\" $S > small/rows", "talvenor-cli: write error: No space left on device\n", true},
    // With SIGPIPE ignored the write fails with EPIPE; the study must end at
    // once, not run its two billion trials.
    {"a closed pipe", "trap '' PIPE; timeout -s KILL 60 \"$C\" $S --seed-step 1 --trials 2147483647 | head -c1 > /dev/null;"
                      " exit ${PIPESTATUS[0]}",
     "talvenor-cli: write error: Broken pipe\n"},
};

TEST_F(CliFaults, StandardOutputErrorsFailTheStudyAndKeepTheOldFiles) {
  for (const TOutputFault& Case : OutputFaults) {
    SCOPED_TRACE(Case.Kind);
    FreshWork();
    if (Case.FullDisk && !(IsRoot() && MountFullDisk("small"))) continue;  // needs root to mount
    ASSERT_EQ(Shell("echo old > exact.tsv && echo old > stats.tsv && echo old > map.bmp"), 0);
    const TSnapshot Before = Snapshot(Work);
    EXPECT_EQ(Shell(std::string("S='--seed 1 --trials 60 --exact exact.tsv --stats stats.tsv --map map.bmp'; ") +
                    Case.Command),
              1);
    EXPECT_EQ(Err, Case.Message);
    TSnapshot After = Snapshot(Work);
    After.erase("small/rows");  // the shell made it for standard output
    EXPECT_EQ(After, Before);
  }
  FreshWork();
  EXPECT_EQ(Shell("\"$C\" --help > /dev/full"), 1) << "the usage text is checked as well";
  EXPECT_EQ(Err, "talvenor-cli: write error: No space left on device\n");
}

// Waits for the process to end, killing it after a minute so that a study that
// does not stop fails the test rather than hanging it; its raw wait status.
int WaitForEnd(pid_t Process) {
  const int Handle = static_cast<int>(::syscall(SYS_pidfd_open, Process, 0));
  pollfd Ended{Handle, POLLIN, 0};
  if (Handle < 0 || ::poll(&Ended, 1, 60000) != 1) {
    ::kill(Process, SIGKILL);
    ADD_FAILURE() << "the study did not end";
  }
  if (Handle >= 0) ::close(Handle);
  int Raw = 0;
  ::waitpid(Process, &Raw, 0);
  return Raw;
}

// A named pipe in Folder that a study writes its rows to, opened for reading.
int RowsPipe(const fs::path& Folder) {
  const fs::path Path = Folder / "rows";
  fs::remove(Path);
  if (::mkfifo(Path.c_str(), 0600) != 0) return -1;
  return ::open(Path.c_str(), O_RDONLY | O_NONBLOCK);
}

// Waits up to 20 s for the first bytes in the pipe: the study is then under way.
bool WaitForRows(int Reader) {
  pollfd Rows{Reader, POLLIN, 0};
  return ::poll(&Rows, 1, 20000) == 1;
}

// Everything the pipe holds until its writer closes it.
std::string ReadToEnd(int Reader) {
  ::fcntl(Reader, F_SETFL, ::fcntl(Reader, F_GETFL) & ~O_NONBLOCK);
  std::string Bytes;
  char Buffer[65536];
  for (ssize_t Got; (Got = ::read(Reader, Buffer, sizeof Buffer)) != 0;)
    if (Got > 0) Bytes.append(Buffer, static_cast<std::size_t>(Got));
    else if (errno != EINTR) break;
  return Bytes;
}

// Fills the pipe from a writer of our own, so that the study's next write blocks.
void FillPipe(const fs::path& Path) {
  const int Writer = ::open(Path.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(Writer, 0);
  const std::string Filler(4096, '#');
  while (::write(Writer, Filler.data(), Filler.size()) > 0) {}
  EXPECT_EQ(errno, EAGAIN);
  ::close(Writer);
}

TEST_F(CliFaults, AStopSignalEndsTheStudyWithCompleteFilesForTheTrialsItReported) {
  for (const int Signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(Signal));
    FreshWork();
    const int Reader = RowsPipe(Base);
    ASSERT_GE(Reader, 0);
    const pid_t Cli = Spawn("--seed 1 --seed-step 1 --trials 100000000 --format table --exact exact.tsv "
                            "--stats stats.tsv --listing listing.txt",
                            (Base / "rows").string());
    ASSERT_TRUE(WaitForRows(Reader));
    ::kill(Cli, Signal);
    const std::string Rows = ReadToEnd(Reader);
    ::close(Reader);
    const int Raw = WaitForEnd(Cli);
    ASSERT_TRUE(WIFEXITED(Raw));
    EXPECT_EQ(WEXITSTATUS(Raw), 128 + Signal);
    const std::string Error = ReadAll(Base / "err.txt");
    long long Trials = -1;
    ASSERT_EQ(std::sscanf(Error.c_str(), "talvenor-cli: interrupted after %lld trials\n", &Trials), 1) << Error;
    EXPECT_EQ(Error, "talvenor-cli: interrupted after " + std::to_string(Trials) + " trials\n");
    ASSERT_GT(Trials, 0);
    // Every trial reported, in order, each line whole.
    EXPECT_EQ(LineCount(Rows), static_cast<std::size_t>(Trials) + 1);
    EXPECT_EQ(Rows.back(), '\n');
    EXPECT_EQ(Rows.rfind("\n" + std::to_string(Trials - 1) + "\t" + std::to_string(Trials) + "\t"),
              Rows.rfind('\n', Rows.size() - 2));
    const std::string Exact = ReadAll(Work / "exact.tsv");
    EXPECT_EQ(LineCount(Exact), 1 + 361 * static_cast<std::size_t>(Trials));
    EXPECT_EQ(Exact.back(), '\n');
    EXPECT_NE(ReadAll(Work / "stats.tsv").find("\nall\t" + std::to_string(361 * Trials) + "\t"), std::string::npos);
    // The last trial reported, trial Trials - 1, was seeded with 1 + (Trials - 1).
    ASSERT_EQ(Shell("\"$C\" --seed " + std::to_string(Trials) + " --listing ../alone.txt"), 0);
    EXPECT_EQ(ReadAll(Work / "listing.txt"), ReadAll(Base / "alone.txt"));
    EXPECT_EQ(Snapshot(Work).size(), 3U) << "a temporary file remains";
  }
}

TEST_F(CliFaults, ASecondSignalEndsTheStudyAtOnceWithoutTemporaries) {
  FreshWork();
  ASSERT_EQ(Shell("echo old > exact.tsv && echo old > map.bmp"), 0);
  const TSnapshot Before = Snapshot(Work);
  // Standard output is a pipe nobody reads: once it is full the study stalls,
  // and the first signal cannot complete the trials it has reported.
  const int Reader = RowsPipe(Base);
  ASSERT_GE(Reader, 0);
  const pid_t Cli = Spawn("--seed 1 --seed-step 1 --trials 100000000 --exact exact.tsv --map map.bmp",
                          (Base / "rows").string());
  // Rows arrive once the study runs, with its signal handlers in place.
  ASSERT_TRUE(WaitForRows(Reader));
  FillPipe(Base / "rows");
  ::kill(Cli, SIGINT);
  ::kill(Cli, SIGTERM);
  const int Raw = WaitForEnd(Cli);
  ::close(Reader);
  // The first signal alone would end the study by exit(128 + N) once its
  // trials were reported; the second ends it by the signal itself. Which of
  // the two counts as second is not the order they were sent in: two threads
  // may each take one at once.
  ASSERT_TRUE(WIFSIGNALED(Raw)) << "status " << Raw;
  EXPECT_TRUE(WTERMSIG(Raw) == SIGTERM || WTERMSIG(Raw) == SIGINT) << "signal " << WTERMSIG(Raw);
  EXPECT_EQ(Snapshot(Work), Before) << "an old file changed or a temporary file remains";
}

TEST_F(CliFaults, ThreadsThatCannotStartNeverHangTheStudy) {
  if (!IsRoot()) GTEST_SKIP() << "a process limit needs another user to bind: needs root";
  FreshWork();
  // LeakSanitizer's check at exit would need a thread of its own.
  const std::string Limited = std::string("ASAN_OPTIONS=detect_leaks=0 ") + AsNobody + "prlimit --nproc=";
  ASSERT_EQ(Shell("\"$C\" --seed 1 --seed-step 1 --trials 300 --threads 1"), 0);
  const std::string OneThread = Out;
  // Some threads start and run the whole study.
  EXPECT_EQ(Shell(Limited + "50 \"$C\" --seed 1 --seed-step 1 --trials 300 --threads 100"), 0) << Err;
  EXPECT_EQ(Out, OneThread);
  EXPECT_EQ(Err, "");
  // None can start: the study fails at once and touches no file.
  ASSERT_EQ(Shell("mkdir own && echo old > own/exact.tsv && chown -R nobody own"), 0);
  const TSnapshot Before = Snapshot(Work);
  EXPECT_EQ(Shell(Limited + "1 \"$C\" --seed 1 --trials 3 --threads 2 --exact own/exact.tsv"), 1);
  EXPECT_EQ(Err, "talvenor-cli: cannot start threads: Resource temporarily unavailable\n");
  EXPECT_EQ(Out, "");
  EXPECT_EQ(Snapshot(Work), Before);
}

// Faults found by recounting figures and by injecting failures, each with the
// command that showed it. Every case runs in a fresh folder; files named old-*
// are made beforehand holding "old" and must still hold it, and no temporary
// file may stay behind.
struct TFaultCase {
  const char* Fault;
  const char* Script;  ///< bash in the work folder, $C the CLI, $B the folder beside it
  int Status;
  const char* Err;          ///< a part of standard error; empty: standard error is empty
  const char* Out = "";     ///< standard output, when it matters
  bool Unsanitized = false; ///< an address-space limit, which a sanitizer's shadow memory cannot run under
};

// A study split in two shards as the Slurm script runs them, then merged.
#define TWO_SHARDS(STUDY)                                                                                     \
  "for K in 0 1; do mkdir -p p/shard-$K; \"$C\" " STUDY " --shard $K/2 --output-dir p/shard-$K --stdout-file p/shard-$K/out.tsv "  \
  "|| exit 9; done; "
const char* const SmallStudy = "--seed 4 --trials 6 --objects 30 --radius 3 --exact exact.tsv --stats s.tsv";

const TFaultCase FaultCases[] = {
    {"the star client asks again from inside its polygon",
     "\"$C\" --seed 4 --objects 1 --radius 30 --track line --track-events ev.tsv > /dev/null && grep -c star ev.tsv", 0,
     "", "3\n"},
    {"a decimal period drops the contact at the path's end",
     "\"$C\" --seed 1 --objects 0 --track line --track-length 1 --period 0.1 --moves m.tsv > /dev/null && "
     "awk '$2 == \"periodic\" { print $4 }' m.tsv",
     0, "", "11\n"},
    {"a period of nothing", "\"$C\" --track line --period 0 --moves old-m; \"$C\" --track line --period -1 --moves old-m",
     2, "--period needs a positive number, not '-1'"},
    {"two outputs on one file", "\"$C\" --exact same --region same", 2, "'same' is the same file as 'same'"},
    {"two outputs on one file, one of them a picture", "\"$C\" --stats old-x --map ./old-x", 2,
     "'old-x' is the same file as './old-x'"},
    {"an output on standard output's file", "\"$C\" --exact f > f", 2, "'f' is the same file as standard output"},
    {"a seed text that is not a number", "\"$C\" --seed 1x --listing old-l --exact old-e", 1,
     "'1x' is not a valid integer value."},
    {"a seed out of range", "\"$C\" --seed 99999999999 --listing old-l --exact old-e", 1,
     "'99999999999' is not a valid integer value."},
    {"a radius too large to draw", "\"$C\" --seed 1 --radius 1e30 --listing old-l --map old-m --exact old-e", 1,
     "Invalid floating point operation."},
    {"a radius that is not a number", "\"$C\" --seed 1 --radius abc --stats old-s --exact old-e", 1,
     "'abc' is not a valid floating point value."},
    {"an object count that is not a number", "\"$C\" --seed 1 --objects abc --stats old-s --exact old-e", 1,
     "'abc' is not a valid integer value."},
    {"a points file too large to draw",
     "printf '1e300 1e300\\n5 5\\n' > ../p.txt; \"$C\" --objects-file ../p.txt --listing old-l --map old-m --exact old-e", 1,
     "Invalid floating point operation."},
    {"a file past the size limit",
     "prlimit --fsize=100000 \"$C\" --seed 1 --trials 300 --exact old-g --stats old-s > /dev/null", 1,
     "old-g\": File too large\n"},
    {"a target name of 255 bytes",
     "N=$(printf 'a%.0s' {1..255}); \"$C\" --seed 1 --stats $N > /dev/null && test -s $N && rm $N", 0, ""},
    // A track's clients run in a fixed state; the lines of a path of a
    // million vertices (some 40 MB) are what a trial holds whole.
    {"out of memory",
     "prlimit --as=40000000 \"$C\" --threads 1 --seed 1 --trials 3 --objects 1 --track walk --track-length 1000000 --leg 1 "
     "--track-path old-m --stats old-s",
     1, "talvenor-cli: out of memory after 0 trials\n", "", true},
    {"out of memory in a shard",
     "mkdir -p p/shard-0; prlimit --as=40000000 \"$C\" --threads 1 --seed 1 --trials 3 --objects 1 --track walk "
     "--track-length 1000000 --leg 1 --track-path m --shard 0/1 --output-dir p/shard-0; \"$C\" merge p",
     1, "shard-0 has no shard.txt", "", true},
    {"a points file with a long line",
     "printf '1 2\\n%s x\\n' $(head -c 100000 /dev/zero | tr '\\0' 7) > ../p.txt; \"$C\" --objects-file ../p.txt", 1,
     "p.txt:2: not a point: '77777777777777777777777777777777777777777777777777777777777777777777777777777777'...\n"},
    {"a shard's file emptied", TWO_SHARDS("$S") ": > p/shard-1/exact.tsv; \"$C\" merge p", 1,
     "shard-1/exact.tsv is not the file its shard wrote: 0 bytes in 0 lines"},
    {"a shard's file cut mid-line", TWO_SHARDS("$S") "truncate -s 5000 p/shard-0/exact.tsv; \"$C\" merge p", 1,
     "shard-0/exact.tsv is not the file its shard wrote: 5000 bytes"},
    {"a shard's rows appended twice", TWO_SHARDS("$S") "tail -n 3 p/shard-1/exact.tsv >> p/shard-1/exact.tsv; \"$C\" merge p",
     1, "shard-1/exact.tsv is not the file its shard wrote"},
    {"a shard's value edited", TWO_SHARDS("$S") "sed -i '1s/0/5/' p/shard-1/out.tsv; \"$C\" merge p", 1,
     "shard-1/out.tsv is not the file its shard wrote: other bytes of the same size (SHA-256)"},
    {"a shard's completed count edited",
     TWO_SHARDS("$S") "sed -i 's/^completed\\t3/completed\\t4/' p/shard-0/shard.txt; \"$C\" merge p", 1,
     "shard-0's shard.txt does not match its check line"},
    {"a shard rerun with its rows redirected and a bad option",
     TWO_SHARDS("$S") "\"$C\" $S --bad --shard 0/2 --output-dir p/shard-0 > p/shard-0/out.tsv; \"$C\" merge p", 1,
     "shard-0/out.tsv is not the file its shard wrote: 0 bytes"},
    {"a shard rerun that fails on its input",
     TWO_SHARDS("$S") "\"$C\" $S --radius abc --shard 0/2 --output-dir p/shard-0 --stdout-file p/shard-0/out.tsv; "
                      "\"$C\" merge p",
     1, "shard-1 was run with other options than shard-0"},
    {"shards from two locales",
     TWO_SHARDS("$S") "env $COMMA \"$C\" $S --shard 1/2 --output-dir p/shard-1 --stdout-file p/shard-1/out.tsv; \"$C\" merge p",
     1, "shard-1's rows have ',' as the decimal separator, shard-0's '.'"},
    {"the same options in another order",
     "mkdir -p p/shard-0 p/shard-1; \"$C\" $S --shard 0/2 --output-dir p/shard-0 --stdout-file p/shard-0/out.tsv && "
     "\"$C\" --stats s.tsv --exact exact.tsv --radius 3 --objects 30 --trials 6 --seed 4 --shard 1/2 --output-dir p/shard-1 "
     "--stdout-file p/shard-1/out.tsv && \"$C\" merge p && \"$C\" $S | cmp - p/out.tsv",
     0, ""},
};
#undef TWO_SHARDS

class FaultFound : public CliFaults, public testing::WithParamInterface<TFaultCase> {};

TEST_P(FaultFound, IsMended) {
  const TFaultCase& Case = GetParam();
  SCOPED_TRACE(Case.Fault);
#if defined(__SANITIZE_ADDRESS__)
  if (Case.Unsanitized) GTEST_SKIP() << "an address-space limit";
#endif
  std::string Comma;
  if (std::string(Case.Script).find("$COMMA") != std::string::npos) {
    Comma = CommaLocale(Base);
    std::erase(Comma, '\'');  // words for env: no quotes
    if (Comma.empty()) GTEST_SKIP() << "localedef is not available";
  }
  FreshWork();
  for (const char* Old : {"old-e", "old-g", "old-l", "old-m", "old-s", "old-x"}) WriteOld(Work / Old);
  EXPECT_EQ(Shell("S='" + std::string(SmallStudy) + "'; COMMA=\"" + Comma + "\"; " + Case.Script), Case.Status) << Err;
  if (*Case.Err == 0) {
    EXPECT_EQ(Err, "");
  } else {
    EXPECT_NE(Err.find(Case.Err), std::string::npos) << Err;
  }
  if (*Case.Out != 0) {
    EXPECT_EQ(Out, Case.Out);
  }
  for (const auto& [Name, Entry] : Snapshot(Work)) {
    if (Name.starts_with("old-")) {
      EXPECT_EQ(Entry, "file old\n") << Name;
    }
    EXPECT_EQ(Name.find(".talvenor-"), std::string::npos) << "a temporary file remains";
  }
}

void PrintTo(const TFaultCase& Case, std::ostream* Out) { *Out << Case.Fault; }

// The fault's words run together: "a period of nothing" is APeriodOfNothing.
std::string CaseName(const testing::TestParamInfo<TFaultCase>& Info) {
  std::string Name;
  bool WordStart = true;
  for (const char C : std::string(Info.param.Fault)) {
    if (!std::isalnum(static_cast<unsigned char>(C))) {
      WordStart = true;
      continue;
    }
    Name += WordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(C))) : C;
    WordStart = false;
  }
  return Name;
}

INSTANTIATE_TEST_SUITE_P(EachCase, FaultFound, testing::ValuesIn(FaultCases), CaseName);

}  // namespace
}  // namespace talvenor
