/*
 * Exercises pc::DosFile on real files in a temporary folder: which DosError a failed open gives,
 * what length and read report, and how a typed name finds its file. Names go to open() in code
 * page 437 while the files are created under UTF-8 names, so several tests spell one file in two
 * ways. The fixture is built anew for every test, and several tests reopen one DosFile to check
 * that a later open stands on its own.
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
  const std::string underMissing = (dir / "nope" / "missing.bmp").string();
  struct Case {
    int error;
    std::string name;
    pc::DosError expected;
  };
  // ENOENT is the one error listed with two names: the folder of the first exists, so the file is
  // missing, while "nope" does not, so the path is.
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
  // From offset 3 of "12345" two bytes are left, so a read of 8 succeeds with a count of 2 and
  // starts at '4'.
  ASSERT_EQ(file.seek(3), pc::DosError::none);
  EXPECT_EQ(file.read(buffer, 8, got), pc::DosError::none);
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(buffer[0], '4');

  EXPECT_EQ(file.open(dir.path().string()), pc::DosError::accessError);
  EXPECT_EQ(file.open((dir / "gone.bmp").string()), pc::DosError::fileNotFound);
  EXPECT_EQ(file.open((dir / "gone" / "x.bmp").string()), pc::DosError::pathNotFound);
  // Linux allows 255 bytes in one part of a path, so 300 fail with ENAMETOOLONG rather than as a
  // missing file.
  EXPECT_EQ(file.open((dir / std::string(300, 'n')).string()), pc::DosError::badFileName);
}

TEST_F(DosFileTest, gives_a_fifo_no_length_and_never_blocks_opening_it) {
  const fs::path fifo = dir / "pipe.bmp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  pc::DosFile file;
  // A plain read-only open of a fifo waits for a writer, and none ever comes here: a blocking open
  // would hang the test.
  ASSERT_EQ(file.open(fifo.string()), pc::DosError::none);
  EXPECT_EQ(file.length(), 0);
}

TEST_F(DosFileTest, hands_the_name_to_linux_as_utf8) {
  // Code page 437's 130 is é.
  { std::ofstream(dir / "caf\xC3\xA9.bmp") << "ab"; }
  pc::DosFile file;
  EXPECT_EQ(file.open((dir / "caf").string() + "\x82.bmp"), pc::DosError::none);
}

TEST_F(DosFileTest, opens_a_file_whose_name_cannot_be_typed_by_its_short_alias) {
  { std::ofstream(dir / "\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE.bmp") << "photo"; }  // фото.bmp
  pc::DosFile file;
  // The alias is matched without regard to case: capitals here, small letters in the checks below.
  ASSERT_EQ(file.open((dir / "FOTO~1.BMP").string()), pc::DosError::none);
  std::uint8_t bytes[5] = {};
  std::size_t got = 0;
  ASSERT_EQ(file.read(bytes, sizeof bytes, got), pc::DosError::none);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), got), "photo");
  // An alias that names no file is a missing file, and one in a missing folder a missing path.
  EXPECT_EQ(file.open((dir / "foto~2.bmp").string()), pc::DosError::fileNotFound);
  EXPECT_EQ(file.open((dir / "none/foto~1.bmp").string()), pc::DosError::pathNotFound);
}

TEST_F(DosFileTest, opens_a_real_file_named_like_an_alias_before_the_file_it_is_the_alias_of) {
  { std::ofstream(dir / "\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE.bmp") << "alias"; }
  { std::ofstream(dir / "foto~1.bmp") << "real"; }
  pc::DosFile file;
  ASSERT_EQ(file.open((dir / "foto~1.bmp").string()), pc::DosError::none);
  // The contents differ in length to show which file was opened: 4 is "real", 5 is "alias".
  EXPECT_EQ(file.length(), 4);
  // The alias itself moves on to the next number, past the real name.
  ASSERT_EQ(file.open((dir / "foto~2.bmp").string()), pc::DosError::none);
  EXPECT_EQ(file.length(), 5);
}

}  // namespace
