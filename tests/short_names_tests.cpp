// The short aliases of names that cannot be typed: how each is spelled and numbered, that
// it stays the same for the same listing, and finding the entry an alias names.
#include "pc/short_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

TEST(ShortNames, leave_a_name_that_code_page_437_holds_without_an_alias) {
  EXPECT_TRUE(pc::fitsCodePage437("logo.bmp"));
  EXPECT_TRUE(pc::fitsCodePage437("caf\xC3\xA9 \xC3\x9F.bmp"));               // é and ß are in it
  EXPECT_FALSE(pc::fitsCodePage437("\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE.bmp"));  // фото
  EXPECT_FALSE(pc::fitsCodePage437("\xFF.bmp"));                              // not UTF-8
  EXPECT_EQ(pc::shortAliases({"logo.bmp", "caf\xC3\xA9.bmp"}), (std::vector<std::string>{"", ""}));
}

TEST(ShortNames, spell_the_stem_in_six_plain_letters_and_keep_the_extension) {
  struct Case {
    const char* name;
    const char* alias;
  };
  for (const Case& c : std::vector<Case>{
           {"\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE.bmp", "foto~1.bmp"},              // фото
           {"\xE6\x97\xA5\xE6\x9C\xAC.bmp", "file~1.bmp"},                      // 日本: none left
           {"\xC5\x81\xC3\xB3\x64\xC5\xBA 2.png", "Lodz2~1.png"},               // Łódź 2
           {"\xC3\x86r\xC3\xB8sk\xC3\xB8\x62ing.png", "AErosk~1.png"},          // Ærøskøbing
           {"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1.jpeg", "Athina~1.jpeg"},  // Αθήνα
           {"beach \xF0\x9F\x8F\x96.png", "beach~1.png"},                       // an emoji
           {"Mum\xE2\x80\x99s garden.jpg", "Mumsga~1.jpg"},                     // ’
           {"\xE2\x82\xAC", "file~1"},                                          // €, no extension
           {".\xE2\x82\xAC", "file~1"},                                         // a dot file
           {"\xFF\xFE.bmp", "file~1.bmp"},                                      // not UTF-8
           {"x.\xD0\xB1\xD0\xBC\xD0\xBF", "x~1.bmp"},                           // x.бмп
       }) {
    EXPECT_EQ(pc::shortAliases({c.name}), std::vector<std::string>{c.alias}) << c.alias;
  }
}

TEST(ShortNames, number_names_with_one_alias_in_their_sorted_order_past_the_names_taken) {
  // Three names that all shorten to foto, in byte order !, . and ?; a real file named
  // foto~2.bmp takes its number.
  const std::string foto = "\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE";  // фото
  const std::vector<std::string> names = {foto + "?.bmp", "foto~2.bmp", foto + ".bmp", foto + ".png",
                                          foto + "!.bmp"};
  EXPECT_EQ(pc::shortAliases(names),
            (std::vector<std::string>{"foto~4.bmp", "", "foto~3.bmp", "foto~1.png", "foto~1.bmp"}));
  // A name taken in another case is taken all the same.
  const std::vector<std::string> upper = {foto + ".bmp", "FOTO~1.BMP"};
  EXPECT_EQ(pc::shortAliases(upper), (std::vector<std::string>{"foto~2.bmp", ""}));
}

TEST(ShortNames, stay_the_same_whatever_order_the_folder_lists_its_names_in) {
  const std::vector<std::string> names = {"\xE6\x97\xA5.bmp", "\xE6\x9C\xAC.bmp", "\xE5\x86\x99.bmp"};
  const std::vector<std::string> reversed(names.rbegin(), names.rend());
  std::vector<std::string> aliases = pc::shortAliases(names);
  std::vector<std::string> again = pc::shortAliases(reversed);
  std::reverse(again.begin(), again.end());
  EXPECT_EQ(aliases, again);
  // 写 (E5 86 99) sorts before 日 (E6 97 A5) and 本 (E6 9C AC).
  EXPECT_EQ(aliases, (std::vector<std::string>{"file~2.bmp", "file~3.bmp", "file~1.bmp"}));
}

TEST(ShortNames, find_the_entry_an_alias_names_in_its_folder_in_any_case) {
  support::TempDir dir;
  const std::string photo = "\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE.bmp";
  std::ofstream(dir / photo) << "ab";
  std::filesystem::create_directory(dir / "\xE6\x97\xA5\xE6\x9C\xAC");  // 日本
  std::ofstream(dir / "\xE6\x97\xA5\xE6\x9C\xAC" / photo) << "ab";
  EXPECT_EQ(pc::shortAliasOf(dir.path().string(), photo), "foto~1.bmp");
  EXPECT_EQ(pc::shortAliasOf(dir.path().string(), "logo.bmp"), std::nullopt);
  EXPECT_EQ(pc::entryOfAlias(dir.path().string(), "FOTO~1.BMP"), photo);
  EXPECT_EQ(pc::entryOfAlias(dir.path().string(), "foto~2.bmp"), std::nullopt);
  EXPECT_EQ(pc::entryOfAlias((dir / "missing").string(), "foto~1.bmp"), std::nullopt);
  // Every part of a path that is an alias, folders too.
  EXPECT_EQ(pc::resolveShortAliases((dir / "file~1/foto~1.bmp").string()),
            (dir / "\xE6\x97\xA5\xE6\x9C\xAC" / photo).string());
  EXPECT_EQ(pc::resolveShortAliases((dir / "file~1/other~1.bmp").string()), std::nullopt);
  EXPECT_EQ(pc::resolveShortAliases((dir / "logo.bmp").string()), std::nullopt);
}

}  // namespace
