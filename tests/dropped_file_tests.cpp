/*
 * Checks the text typed for a file dropped on the program or pasted into it. droppedFileReply
 * takes a UTF-8 path, the current folder and the room left, and gives a code page 437 name,
 * relative if the file lies inside the folder and whole otherwise. Quotes are added where the name
 * needs them, and parts that cannot be typed become short aliases. pastedFileReply first undoes
 * shell quoting or a file: URI and then gives the same kind of name. Both return nullopt when
 * there is no reply to type.
 */
#include "hosts/common/dropped_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/temp_dir.h"

namespace {

struct DroppedNameCase {
  const char* name;
  const char* path;
  // Holds nullopt where the name cannot be typed at all.
  std::optional<std::string> expected;  // code page 437
};
// Named in the test's listing, instead of a dump of its bytes.
void PrintTo(const DroppedNameCase& c, std::ostream* out) { *out << c.name; }

class DroppedNames : public testing::TestWithParam<DroppedNameCase> {};

TEST_P(DroppedNames, type_the_name_relative_to_the_current_folder_or_whole) {
  EXPECT_EQ(hosts::droppedFileReply(GetParam().path, "/home/ada/pictures", 255), GetParam().expected);
}

// "beside_it" shares all the characters of the current folder's name, so the comparison must go by
// whole path parts, not by a string prefix. A comma or a blank at either end calls for quotes. A
// quote inside is harmless by itself, but a name that has one and also needs quoting cannot be
// written, so it gives nullopt.
INSTANTIATE_TEST_SUITE_P(
    Paths, DroppedNames,
    testing::Values(
        DroppedNameCase{"inside", "/home/ada/pictures/logo.bmp", "logo.bmp"},
        DroppedNameCase{"deeper_inside", "/home/ada/pictures/old/./cat.bmp", "old/cat.bmp"},
        DroppedNameCase{"beside_it", "/home/ada/pictures-old/cat.bmp", "/home/ada/pictures-old/cat.bmp"},
        DroppedNameCase{"above_it", "/home/ada/cat.bmp", "/home/ada/cat.bmp"},
        DroppedNameCase{"in_code_page_437", "/home/ada/pictures/caf\xC3\xA9.bmp", "caf\x82.bmp"},
        DroppedNameCase{"with_a_comma_quoted", "/home/ada/pictures/a,b.bmp", "\"a,b.bmp\""},
        DroppedNameCase{"with_a_leading_blank_quoted", "/home/ada/pictures/ x.bmp", "\" x.bmp\""},
        DroppedNameCase{"with_a_trailing_blank_quoted", "/home/ada/pictures/x.bmp ", "\"x.bmp \""},
        DroppedNameCase{"with_a_quote_inside_as_it_is", "/home/ada/pictures/a\"b.bmp", "a\"b.bmp"},
        DroppedNameCase{"needing_quotes_it_cannot_have", "/home/ada/pictures/\"a,b\".bmp", std::nullopt},
        DroppedNameCase{"outside_code_page_437", "/home/ada/pictures/\xE2\x82\xAC.bmp", std::nullopt},
        DroppedNameCase{"with_a_line_break", "/home/ada/pictures/a\nb.bmp", std::nullopt},
        DroppedNameCase{"malformed", "/home/ada/pictures/\xFF.bmp", std::nullopt}),
    support::nameOfCase);

TEST(DroppedName, must_fit_in_the_room_the_reply_has_left) {
  // "logo.bmp" has 8 characters: room for 8 is just enough, and 7 refuses the name instead of
  // cutting it.
  EXPECT_EQ(hosts::droppedFileReply("/p/logo.bmp", "/p", 8), std::optional<std::string>("logo.bmp"));
  EXPECT_EQ(hosts::droppedFileReply("/p/logo.bmp", "/p", 7), std::nullopt);
  // The added quotes count too: a,b takes 5 characters when quoted, so it fits in 6 but not in 4,
  // although the bare name would.
  EXPECT_EQ(hosts::droppedFileReply("/p/a,b", "/p", 6), std::optional<std::string>("\"a,b\""));
  EXPECT_EQ(hosts::droppedFileReply("/p/a,b", "/p", 4), std::nullopt);
  EXPECT_EQ(hosts::droppedFileReply("/p/" + std::string(255, 'x'), "/p", 255), std::string(255, 'x'));
}

TEST(DroppedName, is_relative_also_where_the_current_folder_is_reached_through_a_link) {
  support::TempDir temp;
  std::filesystem::create_directories(temp / "real" / "sub");
  std::filesystem::create_directory_symlink(temp / "real", temp / "link");
  // The dropped path runs through "real" and the folder through "link", so their texts part before
  // "sub"; only resolving the link shows that one contains the other.
  EXPECT_EQ(hosts::droppedFileReply((temp / "real" / "sub" / "x.bmp").string(), temp / "link", 255),
            std::optional<std::string>("sub/x.bmp"));
}

TEST(DroppedName, types_the_short_alias_of_each_part_that_cannot_be_typed) {
  support::TempDir temp;
  const std::string japan = "\xE6\x97\xA5\xE6\x9C\xAC";              // 日本
  const std::string photo = "\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE.bmp";  // фото.bmp
  std::filesystem::create_directories(temp / "work" / japan);
  std::ofstream(temp / "work" / japan / photo) << "ab";
  std::ofstream(temp / "work" / (japan + ".bmp")) << "ab";
  // Each part gets its own alias: the folder's name has no letters to carry over and becomes
  // "file~1", the photo "foto~1.bmp". Together they make 17 characters, one more than the room of
  // 16 in the last check.
  EXPECT_EQ(hosts::droppedFileReply((temp / "work" / japan / photo).string(), temp / "work", 255),
            std::optional<std::string>("file~1/foto~1.bmp"));
  // This file shares its folder with the directory aliased "file~1" and still gets number 1, since
  // the extension makes the two aliases differ.
  EXPECT_EQ(hosts::droppedFileReply((temp / "work" / (japan + ".bmp")).string(), temp / "work", 255),
            std::optional<std::string>("file~1.bmp"));
  // Outside the current folder, the whole name, its plain parts as they are.
  EXPECT_EQ(hosts::droppedFileReply((temp / "work" / japan / photo).string(), temp / "else", 255),
            std::optional<std::string>((temp / "work" / "file~1" / "foto~1.bmp").string()));
  // No longer than the room.
  EXPECT_EQ(hosts::droppedFileReply((temp / "work" / japan / photo).string(), temp / "work", 16),
            std::nullopt);
}

// Terminals paste a file dropped on them as its name, quoted for a shell; a file manager's
// copied file pastes as a file: URI.
TEST(PastedFileName, types_a_pasted_file_name_as_its_drop_would) {
  support::TempDir temp;
  // The blank in this name is left out of its alias, which gives "foto1~1.bmp".
  const std::string photo = "\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE 1.bmp";  // фото 1.bmp
  std::ofstream(temp / photo) << "ab";
  std::ofstream(temp / "my logo.bmp") << "ab";
  const std::string folder = temp.path().string();
  struct Case {
    std::string pasted;
    std::optional<std::string> typed;
  };
  // The blank or line break that follows a pasted name is dropped before the file is looked up. A
  // result of nullopt means the paste is not turned into a file name: the file is missing, it is a
  // folder, the %-escape is cut off, or the text is already what would be typed.
  for (const Case& c : std::vector<Case>{
           {"'" + folder + "/" + photo + "' ", "foto1~1.bmp"},  // GNOME Terminal's form
           {folder + "/\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE\\ 1.bmp", "foto1~1.bmp"},
           {"file://" + folder + "/%D1%84%D0%BE%D1%82%D0%BE%201.bmp\r\n", "foto1~1.bmp"},
           {"\"" + folder + "/my logo.bmp\"", "my logo.bmp"},  // quotes taken off
           {"my logo.bmp", std::nullopt},                      // types itself
           {"'" + folder + "/missing.bmp'", std::nullopt},
           {"'" + folder + "'", std::nullopt},  // a folder
           {"file://" + folder + "/%D1%8", std::nullopt},
           {"", std::nullopt},
       }) {
    EXPECT_EQ(hosts::pastedFileReply(c.pasted, temp.path(), 255), c.typed) << c.pasted;
  }
}

}  // namespace
