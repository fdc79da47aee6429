// The kit's saving and putting back of registry state, against the real
// registry: whatever the tests do to a saved key or value, it is as before
// afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "KitRegistry.h"

namespace {

using namespace kit;

// The tree that kScope saves whole. Every test deletes it before it starts and the fixture deletes
// it afterwards, so it exists only while a test runs.
constexpr char kTree[] = "Software\\SaverTests\\Kit";
constexpr char kValueKey[] = "Software\\SaverTests\\KitValues";

// Creates the key and any missing parents, then writes data's bytes unchanged. ASSERT_EQ returns
// only from this helper, so a failed create skips the write while the calling test carries on.
void Set(const std::string& key, const char* name, DWORD type, const std::string& data) {
    HKEY opened = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &opened, nullptr));
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(opened, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                                            static_cast<DWORD>(data.size())));
    RegCloseKey(opened);
}

// RegDeleteTreeA removes the key's values and subkeys, then RegDeleteKeyA removes the emptied key
// itself. Failures, as on an absent key, are ignored.
void DeleteTree(const char* key) {
    RegDeleteTreeA(HKEY_CURRENT_USER, key);
    RegDeleteKeyA(HKEY_CURRENT_USER, key);
}

void DeleteValue(const char* key, const char* name) {
    HKEY opened = nullptr;
    // An absent key has nothing to delete, so it returns quietly.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS) return;
    RegDeleteValueA(opened, name);
    RegCloseKey(opened);
}

// Someone's own state: a tree with values of several kinds, an empty subkey
// and a nested one, and a key with one value of two watched.
void Arrange() {
    DeleteTree(kTree);
    DeleteTree(kValueKey);
    Set(kTree, "Speed", REG_DWORD, std::string("\x07\x00\x00\x00", 4));
    // The empty name is the key's default value. Its 8 bytes include the terminating null that
    // REG_SZ data carries.
    Set(kTree, "", REG_SZ, std::string("default\0", 8));
    Set(std::string(kTree) + "\\Empty\\Nested", "Bytes", REG_BINARY, std::string("\x00\xff\x10", 3));
    HKEY empty = nullptr;
    // Leaf is made with no values, so the capture must also keep subkeys that hold nothing.
    RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kTree) + "\\Empty\\Leaf").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                    nullptr, &empty, nullptr);
    RegCloseKey(empty);
    Set(kValueKey, "ScreenSaveUsePassword", REG_SZ, std::string("1\0", 2));
}

// Wallpaper is watched but left unset by Arrange, so its absence is part of the saved state too.
const RegistryScope kScope{{kTree}, {{kValueKey, "ScreenSaveUsePassword"}, {kValueKey, "Wallpaper"}}};

class KitRegistryTest : public ::testing::Test {
protected:
    // The cleanup sits in the destructor so it runs even when an ASSERT ends the test early.
    ~KitRegistryTest() override {
        DeleteTree(kTree);
        DeleteTree(kValueKey);
    }
};

TEST_F(KitRegistryTest, PutsBackWhatTheTestsChanged) {
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"nothing", [] {}},
        {"a value changed and one added", [] {
             Set(kTree, "Speed", REG_DWORD, std::string("\x0a\x00\x00\x00", 4));
             Set(kTree, "Shape", REG_DWORD, std::string("\x01\x00\x00\x00", 4));
         }},
        {"a value's type changed", [] { Set(kValueKey, "ScreenSaveUsePassword", REG_DWORD, std::string(4, '\0')); }},
        {"the whole tree deleted", [] { DeleteTree(kTree); }},
        {"a subkey added below a nested one", [] {
             Set(std::string(kTree) + "\\Empty\\Nested\\New", "x", REG_DWORD, std::string(4, '\1'));
         }},
        {"a watched value deleted and an absent one set", [] {
             DeleteValue(kValueKey, "ScreenSaveUsePassword");
             Set(kValueKey, "Wallpaper", REG_SZ, std::string("C:\\picture.jpg\0", 15));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same arranged state, because the previous case's restore is
        // itself what is under test.
        Arrange();
        const SavedState before = CaptureRegistry(kScope);
        ASSERT_TRUE(before.trees[0].present);
        // Three, so the capture counts nested subkeys as well as direct ones: Empty, Empty\Nested
        // and Empty\Leaf.
        ASSERT_EQ(3u, before.trees[0].subkeys.size()) << "Empty, Empty\\Nested and Empty\\Leaf";
        c.change();
        EXPECT_TRUE(RestoreRegistry(before));
        // Capturing again and comparing with == checks the whole saved state, not only what the
        // case touched.
        EXPECT_TRUE(CaptureRegistry(kScope) == before);
    }
}

TEST_F(KitRegistryTest, RemovesWhatWasNotThereBefore) {
    DeleteTree(kTree);
    DeleteTree(kValueKey);
    const SavedState before = CaptureRegistry(kScope);
    // The saved state records that the tree was absent, so restoring must delete what Arrange
    // creates.
    EXPECT_FALSE(before.trees[0].present);
    Arrange();
    EXPECT_TRUE(RestoreRegistry(before));
    HKEY opened = nullptr;
    // Opening must fail, because the tree was absent when it was captured.
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, kTree, 0, KEY_READ, &opened)) << "the tree is back";
    EXPECT_TRUE(CaptureRegistry(kScope) == before);
}

TEST_F(KitRegistryTest, ClearingLeavesNeitherTheTreeNorTheValues) {
    Arrange();
    ClearRegistry(kScope);
    const SavedState cleared = CaptureRegistry(kScope);
    EXPECT_FALSE(cleared.trees[0].present);
    // Each watched value reads as absent after clearing, including Wallpaper, which Arrange never
    // set.
    for (const SavedValue& value : cleared.values) EXPECT_FALSE(value.present) << value.name;
}

}  // namespace
