/*
 * Exercises SecureStore, which seals texts under a key kept in a file in the opened directory.
 * Encrypt makes that file when there is none, while Decrypt only reads it, and both report failure
 * as an empty optional. A sealed text opens only with the same purpose string and the same key.
 * The open directory is process-wide state, so the fixture opens a new one for each test and
 * closes the store before deleting it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/engine/SecureStore.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

class SecureStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs and tests apart; the remove_all below
    // clears what an earlier process with the same id may have left.
    dir = fs::temp_directory_path() / ("securestore-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    SecureStore::Open(dir);
  }
  void TearDown() override {
    SecureStore::Close();
    fs::remove_all(dir);
  }
  fs::path KeyFile() const { return dir / SecureStore::kKeyFileName; }

  fs::path dir;
};

TEST_F(SecureStoreTest, RoundTripMakesAPrivateKeyFileAndHidesThePlainText) {
  // Opening the store makes no key; the first Encrypt does.
  EXPECT_FALSE(fs::exists(KeyFile()));
  const auto sealed = SecureStore::Encrypt("ACCOUNT_PASSWORD", "hunter2-secret");
  ASSERT_TRUE(sealed.has_value());
  EXPECT_EQ(sealed->find("hunter2"), std::string::npos);
  EXPECT_EQ(SecureStore::Decrypt("ACCOUNT_PASSWORD", *sealed), "hunter2-secret");

  struct stat st {};
  ASSERT_EQ(::stat(KeyFile().c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also holds, leaving read and write for the
  // owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);

  // A fresh nonce each time; the empty text is a value too.
  EXPECT_NE(SecureStore::Encrypt("ACCOUNT_PASSWORD", "hunter2-secret"), sealed);
  const auto empty = SecureStore::Encrypt("k", "");
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(SecureStore::Decrypt("k", *empty), "");
}

TEST_F(SecureStoreTest, KeySurvivesARestartOfTheStore) {
  const auto sealed = SecureStore::Encrypt("ACCOUNT_PASSWORD", "pw");
  ASSERT_TRUE(sealed.has_value());
  SecureStore::Close();
  // The key file is still on disk, but a closed store does not use it.
  EXPECT_FALSE(SecureStore::Decrypt("ACCOUNT_PASSWORD", *sealed).has_value());
  SecureStore::Open(dir);
  EXPECT_EQ(SecureStore::Decrypt("ACCOUNT_PASSWORD", *sealed), "pw");
}

TEST_F(SecureStoreTest, AnythingButTheSealedTextOfThatPurposeAndKeyReadsAsNothing) {
  const std::string sealed = *SecureStore::Encrypt("ACCOUNT_PASSWORD", "secret-value");
  std::string flipped = sealed;
  // Index 10 lies past the three-character prefix, in the base64 body. The swap always gives a
  // different character that is still valid base64, so the refusal cannot come from the decoding
  // step.
  flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
  const std::string body = sealed.substr(3);

  struct Case {
    const char* name;
    std::string purpose;
    std::string text;
  };
  // Cutting four characters removes one base64 group and leaves the length modulo 4 as it was.
  // Sixteen characters decode to 16 * 3 / 4 = 12 bytes, which leaves no room for content after the
  // nonce.
  const Case cases[] = {
      {"other purpose", "OTHER_KEY", sealed},
      {"changed byte", "ACCOUNT_PASSWORD", flipped},
      {"cut short", "ACCOUNT_PASSWORD", sealed.substr(0, sealed.size() - 4)},
      {"no version prefix", "ACCOUNT_PASSWORD", body},
      {"plain text", "ACCOUNT_PASSWORD", "secret-value"},
      {"not base64", "ACCOUNT_PASSWORD", "v1:!!!!"},
      {"only a nonce", "ACCOUNT_PASSWORD", "v1:AAAAAAAAAAAAAAAA"},
      {"empty", "ACCOUNT_PASSWORD", ""},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(SecureStore::Decrypt(c.purpose, c.text).has_value()) << c.name;
  }
}

TEST_F(SecureStoreTest, ALostOrReplacedKeyMakesOldValuesUnreadable) {
  const std::string sealed = *SecureStore::Encrypt("ACCOUNT_PASSWORD", "pw");
  // The store stays open here, so the failure below shows that a key used earlier is not served
  // from memory once its file is gone.
  fs::remove(KeyFile());
  EXPECT_FALSE(SecureStore::Decrypt("ACCOUNT_PASSWORD", sealed).has_value());
  EXPECT_FALSE(fs::exists(KeyFile()));  // reading never makes a key
  // This makes a new key file, yet the old text stays unreadable because it was sealed under the
  // removed key.
  ASSERT_TRUE(SecureStore::Encrypt("ACCOUNT_PASSWORD", "other").has_value());
  EXPECT_FALSE(SecureStore::Decrypt("ACCOUNT_PASSWORD", sealed).has_value());
}

TEST_F(SecureStoreTest, KeyFileOpenToOthersOrOfTheWrongShapeIsRefusedAndKept) {
  const std::string sealed = *SecureStore::Encrypt("p", "pw");
  // Two kinds of damage: read access for group and others with the content intact, and one extra
  // byte, 33 instead of 32.
  const std::function<void()> spoil[] = {
      [&] { fs::permissions(KeyFile(), fs::perms(0644)); },
      [&] { std::ofstream(KeyFile(), std::ios::app) << "x"; },
  };
  for (const auto& damage : spoil) {
    // Each round starts from a new, valid key file, so the damage of the round before does not
    // carry over.
    fs::remove(KeyFile());
    ASSERT_TRUE(SecureStore::Encrypt("p", "again").has_value());
    damage();
    const auto before = fs::file_size(KeyFile());
    EXPECT_FALSE(SecureStore::Decrypt("p", sealed).has_value());
    EXPECT_FALSE(SecureStore::Encrypt("p", "new").has_value());
    EXPECT_EQ(fs::file_size(KeyFile()), before);  // never replaced
  }
  fs::remove(KeyFile());
  // The link points at a path that does not exist. Writing the key through it would create that
  // target, which the last check rules out.
  fs::create_symlink(dir / "elsewhere", KeyFile());
  EXPECT_FALSE(SecureStore::Encrypt("p", "new").has_value());
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

TEST_F(SecureStoreTest, WithoutAnOpenStoreNothingIsProtected) {
  SecureStore::Close();
  EXPECT_FALSE(SecureStore::Encrypt("p", "pw").has_value());
  // The fixture had opened this directory earlier; after Close, Encrypt no longer writes a key
  // there.
  EXPECT_FALSE(fs::exists(KeyFile()));
}

}  // namespace
}  // namespace pf
