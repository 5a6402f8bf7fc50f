/*
 * Checks how pc::DosFile opens, measures and reads Linux files, and how Linux errors become DOS
 * error classes. The mapping is first tested with errno values passed in directly, then through
 * real failures of open. The files lie in a temporary folder that belongs to the running test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "pc/dos_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class DosFileTest : public ::testing::Test {
 protected:
  support::TempDir dir;
};

TEST_F(DosFileTest, maps_errno_to_the_dos_error_classes) {
  const std::string inDir = (dir / "missing.bmp").string();
  // Both names are missing, but only this one lacks its folder too. ENOENT is the same for both,
  // so the name has to decide between fileNotFound and pathNotFound.
  const std::string underMissing = (dir / "nope" / "missing.bmp").string();
  struct Case {
    int error;
    std::string name;
    pc::DosError expected;
  };
  const Case cases[] = {
      {ENOENT, inDir, pc::DosError::fileNotFound},     {ENOENT, underMissing, pc::DosError::pathNotFound},
      {ENOTDIR, inDir, pc::DosError::pathNotFound},    {ENAMETOOLONG, inDir, pc::DosError::badFileName},
      {EINVAL, inDir, pc::DosError::badFileName},      {EILSEQ, inDir, pc::DosError::badFileName},
      {EAGAIN, inDir, pc::DosError::permissionDenied}, {ETXTBSY, inDir, pc::DosError::permissionDenied},
      {EBUSY, inDir, pc::DosError::permissionDenied},  {EACCES, inDir, pc::DosError::accessError},
      {EPERM, inDir, pc::DosError::accessError},       {EISDIR, inDir, pc::DosError::accessError},
      {EIO, inDir, pc::DosError::accessError},         {ENOSPC, inDir, pc::DosError::accessError},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pc::dosErrorFromErrno(c.error, c.name), c.expected) << "errno " << c.error;
  }
}

TEST_F(DosFileTest, opens_real_files_and_refuses_directories_and_missing_paths) {
  { std::ofstream(dir / "five.bin", std::ios::binary) << "12345"; }
  pc::DosFile file;
  ASSERT_EQ(file.open((dir / "five.bin").string()), pc::DosError::none);
  EXPECT_EQ(file.length(), 5);
  std::uint8_t buffer[8] = {};
  std::size_t got = 0;
  ASSERT_EQ(file.seek(3), pc::DosError::none);
  // Offsets count from 0, so 3 of the 5 bytes are skipped and "45" is left. A read of 8 then
  // returns 2 bytes, and the short count is no error.
  EXPECT_EQ(file.read(buffer, 8, got), pc::DosError::none);
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(buffer[0], '4');

  // The same object is opened again with no close in between, and each failure still gives its own
  // class.
  EXPECT_EQ(file.open(dir.path().string()), pc::DosError::accessError);
  EXPECT_EQ(file.open((dir / "gone.bmp").string()), pc::DosError::fileNotFound);
  EXPECT_EQ(file.open((dir / "gone" / "x.bmp").string()), pc::DosError::pathNotFound);
  // Linux file systems commonly limit one name to 255 bytes, so 300 is too long.
  EXPECT_EQ(file.open((dir / std::string(300, 'n')).string()), pc::DosError::badFileName);
}

TEST_F(DosFileTest, gives_a_fifo_no_length_and_never_blocks_opening_it) {
  const fs::path fifo = dir / "pipe.bmp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  pc::DosFile file;
  // Nobody writes to this fifo, so an ordinary blocking open for reading would hang the test here.
  ASSERT_EQ(file.open(fifo.string()), pc::DosError::none);
  EXPECT_EQ(file.length(), 0);
}

TEST_F(DosFileTest, hands_the_name_to_linux_as_utf8) {
  // Code page 437's 130 is é.
  { std::ofstream(dir / "caf\xC3\xA9.bmp") << "ab"; }
  pc::DosFile file;
  // The open succeeds only if the single byte 0x82 is turned into the two bytes C3 A9 under which
  // the file was created.
  EXPECT_EQ(file.open((dir / "caf").string() + "\x82.bmp"), pc::DosError::none);
}

}  // namespace
