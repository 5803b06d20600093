/*
 * Drives TOutputFile and WriteWholeFile against a real file system and checks what is left on the
 * disk. Each test gets an empty directory of its own from the fixture, writes there, and then
 * compares file contents and the number of directory entries, which is how a leftover temporary
 * shows up. A successful replacement goes through Write, Complete and Commit in that order, and
 * the target keeps its old content until the last step. The other tests leave that path: abandoned
 * or failed writes, links, a FIFO, a device, targets that cannot be created, and the cleanup of
 * temporaries.
 */
#include "output/output_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "output/file_errors.h"

namespace talvenor {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as "", the same as an empty one, so comparisons with
// non-empty text also prove that the file exists.
std::string ReadAll(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

class OutputFile : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent runs apart and the test's name keeps tests of one process
    // apart.
    Directory = fs::temp_directory_path() / ("talvenor-output-" + std::to_string(::getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
    // An earlier process with the same id may have left this directory behind, and its files would
    // upset the entry counts.
    fs::remove_all(Directory);
    fs::create_directories(Directory);
  }
  void TearDown() override { fs::remove_all(Directory); }

  // Counts direct entries without descending, and a link counts as one entry whatever it names.
  std::size_t EntryCount() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(Directory), fs::directory_iterator()));
  }
  std::string Path(const char* Name) const { return (Directory / Name).string(); }

  fs::path Directory;
};

TEST_F(OutputFile, TheOldFileStaysWholeUntilTheNewOneIsCommitted) {
  // The unnamed stream is destroyed at the end of the statement, so the text is flushed and closed
  // before TOutputFile looks at the target.
  std::ofstream(Path("results.tsv")) << "old\n";
  fs::permissions(Path("results.tsv"), fs::perms(0640));
  TOutputFile File(Path("results.tsv"));
  File.Write(std::string(200000, 'x'));  // several blocks already on the disk
  File.Complete();
  EXPECT_EQ(ReadAll(Path("results.tsv")), "old\n");
  EXPECT_EQ(EntryCount(), 2U) << "the new file is written beside the old one";
  File.Commit();
  EXPECT_EQ(ReadAll(Path("results.tsv")), std::string(200000, 'x'));
  EXPECT_EQ(EntryCount(), 1U);
  EXPECT_EQ(fs::status(Path("results.tsv")).permissions(), fs::perms(0640)) << "the replacement keeps the mode";
}

TEST_F(OutputFile, AnAbandonedFileLeavesNoTrace) {
  std::ofstream(Path("results.tsv")) << "old\n";
  {
    // The inner scope makes the destructor run before the checks below.
    TOutputFile File(Path("results.tsv"));
    File.Write(std::string(100000, 'x'));
  }  // destroyed without a commit
  {
    // Here no target exists beforehand, so abandoning must leave neither a temporary nor
    // fresh.tsv; the one entry counted below is results.tsv.
    TOutputFile Fresh(Path("fresh.tsv"));
    Fresh.Write("new\n");
    Fresh.Abandon();
  }
  EXPECT_EQ(ReadAll(Path("results.tsv")), "old\n");
  EXPECT_EQ(EntryCount(), 1U);
}

TEST_F(OutputFile, AFailedWriteKeepsTheOldFile) {
  std::ofstream(Path("map.bmp")) << "the old picture";
  // A file size limit makes the write fail part way, as a full disk would.
  auto* OldHandler = std::signal(SIGXFSZ, SIG_IGN);
  // Passing the limit raises SIGXFSZ, which ends the process by default. With the signal ignored,
  // the write fails with EFBIG instead, whose text is the "File too large" expected below.
  rlimit Old{};
  ::getrlimit(RLIMIT_FSIZE, &Old);
  rlimit Small = Old;
  // Lowering just the soft limit lets an unprivileged process raise it again. The limit holds for
  // the whole process, so it must be restored before other tests write files.
  Small.rlim_cur = 100000;
  ::setrlimit(RLIMIT_FSIZE, &Small);
  try {
    WriteWholeFile(Path("map.bmp"), std::string(300000, 'x'));
    // The checks made under the limit are non-fatal, because a fatal one would return from the
    // test with the small limit and the ignored signal still in place.
    ADD_FAILURE() << "the write past the limit succeeded";
  } catch (const EWriteError& Error) {
    EXPECT_STREQ(Error.what(), "Stream write error") << "the error box's text";
    EXPECT_EQ(Error.Detail(), "cannot write \"" + Path("map.bmp") + "\": File too large");
  }
  {
    // This scope ends before the entries are counted, so the failed object's temporary must be
    // gone by then.
    TOutputFile File(Path("map.bmp"));
    EXPECT_THROW(File.Write(std::string(300000, 'x')), EWriteError);
    EXPECT_THROW(File.Write("more"), EWriteError) << "a failed file takes no more bytes";
    EXPECT_THROW(File.Commit(), EWriteError);
  }
  ::setrlimit(RLIMIT_FSIZE, &Old);
  std::signal(SIGXFSZ, OldHandler);
  EXPECT_EQ(ReadAll(Path("map.bmp")), "the old picture");
  EXPECT_EQ(EntryCount(), 1U);
}

// The temporary is a short name of its own beside the target, so a target of
// the longest name a folder takes can be written.
TEST_F(OutputFile, EveryNameTheFileSystemAcceptsCanBeWritten) {
  for (const std::size_t Length : {1, 249, 255}) {
    const std::string Name = (Directory / std::string(Length, 'n')).string();
    std::ofstream(Name) << "old\n";
    TOutputFile File(Name);
    File.Write("new\n");
    File.Complete();
    EXPECT_EQ(EntryCount(), 2U);
    File.Commit();
    EXPECT_EQ(ReadAll(Name), "new\n") << Length;
    // Without this the next length would start with an extra entry and the count of two, target
    // and temporary, would be wrong.
    fs::remove(Name);
  }
}

// What a file received, against the published SHA-256 test vectors (FIPS 180-2).
// A new file gets the permissions the process's mask leaves, as a file
// created in place would, and making it leaves the mask as it was.
TEST_F(OutputFile, ANewFileTakesTheMasksPermissions) {
  for (const mode_t Mask : {mode_t{022}, mode_t{027}, mode_t{077}}) {
    // umask can be read only by setting it, so the old mask is kept here, and the call that
    // restores it below also returns the mask that was in force after the commit.
    const mode_t Before = ::umask(Mask);
    TOutputFile File(Path("new"));
    File.Write("x");
    File.Complete();
    File.Commit();
    EXPECT_EQ(::umask(Before), Mask);
    struct stat Info;
    ASSERT_EQ(::stat(Path("new").c_str(), &Info), 0);
    // For mask 027 this expects 0666 & ~027 = 0640.
    EXPECT_EQ(Info.st_mode & 0777, 0666 & ~Mask) << std::oct << Mask;
    // A file left here would make the next round a replacement, which keeps the old mode instead
    // of taking the new mask.
    fs::remove(Path("new"));
  }
}

TEST_F(OutputFile, CountsAndHashesTheBytesWritten) {
  TOutputFile File(Path("counted"));
  // Asking for the summary must not end the hashing: the writes that follow still have to count.
  EXPECT_EQ(File.Content(), (TContentSummary{0, 0, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"}));
  File.Write("a");
  File.Write("bc");
  // Two writes give the digest of "abc" as a whole, so the split between calls has no effect.
  // There is no newline in it, hence 0 lines.
  EXPECT_EQ(File.Content(), (TContentSummary{3, 0, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"}));
  EXPECT_EQ(SummarizeContent("abc\nabc\n").Lines, 2U);
}

TEST_F(OutputFile, LinksAreFollowedToTheFileTheyName) {
  fs::create_directories(Directory / "sub");
  std::ofstream(Path("sub/real")) << "old\n";
  // A relative link is resolved from the directory that holds it, so this one names sub/real, and
  // chain reaches the same file through sub/link.
  fs::create_symlink("real", Directory / "sub" / "link");
  fs::create_symlink("sub/link", Directory / "chain");
  fs::create_symlink("sub/new", Directory / "dangling");
  WriteWholeFile(Path("chain"), "through two links\n");
  WriteWholeFile(Path("dangling"), "a new file\n");
  // Renaming a temporary onto the path as given would turn the link itself into a regular file.
  EXPECT_TRUE(fs::is_symlink(Directory / "chain"));
  EXPECT_TRUE(fs::is_symlink(Directory / "sub" / "link"));
  EXPECT_EQ(ReadAll(Path("sub/real")), "through two links\n");
  EXPECT_EQ(ReadAll(Path("sub/new")), "a new file\n");
  EXPECT_EQ(EntryCount(), 3U);  // sub, chain, dangling and nothing else
}

TEST_F(OutputFile, AFifoOrADeviceReceivesTheBytesInPlace) {
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  std::string Received;
  // Opening a FIFO for reading waits for a writer, and the writer needs its bytes drained once the
  // pipe is full, so both ends must run at once. The read ends when the writer closes, and
  // Received may be looked at only after the join.
  std::thread Reader([&] { Received = ReadAll(Path("fifo")); });
  WriteWholeFile(Path("fifo"), std::string(150000, 'y'));
  Reader.join();
  EXPECT_EQ(Received, std::string(150000, 'y'));
  EXPECT_TRUE(fs::is_fifo(Path("fifo")));
  EXPECT_EQ(EntryCount(), 1U);
  WriteWholeFile("/dev/null", "nothing\n");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(OutputFile, TargetsThatCannotBeWrittenNameThePathAndTheReason) {
  fs::create_directories(Directory / "folder");
  // A link to itself can never be resolved, which gives ELOOP.
  fs::create_symlink("loop", Directory / "loop");
  const std::pair<const char*, const char*> Cases[] = {
      {"folder", "Is a directory"},
      {"missing/file", "No such file or directory"},
      {"loop", "Too many levels of symbolic links"},
  };
  for (const auto& [Name, Reason] : Cases) {
    try {
      // The constructor itself must throw, before a byte is written.
      TOutputFile File(Path(Name));
      ADD_FAILURE() << "created " << Name;
    } catch (const EFCreateError& Error) {
      EXPECT_EQ(std::string(Error.what()), "Cannot create file \"" + Path(Name) + "\". " + Reason);
    }
  }
  // Just the folder and the loop made above: the failed attempts add nothing.
  EXPECT_EQ(EntryCount(), 2U);
}

TEST_F(OutputFile, TheSignalSafeCleanupRemovesTheTemporaries) {
  std::ofstream(Path("results.tsv")) << "old\n";
  TOutputFile First(Path("results.tsv"));
  TOutputFile Second(Path("other.tsv"));
  First.Write("new\n");
  // The old results.tsv and one temporary for each open object; other.tsv itself does not exist
  // before a commit.
  ASSERT_EQ(EntryCount(), 3U);
  // Both objects are still alive here, so their destructors later run with the temporaries already
  // gone.
  RemoveTemporaryFiles();
  EXPECT_EQ(EntryCount(), 1U);
  EXPECT_EQ(ReadAll(Path("results.tsv")), "old\n");
}

}  // namespace
}  // namespace talvenor
