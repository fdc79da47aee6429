// Settings records against the real registry of the private Wine prefix.
#include "WinTestSupport.h"
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace testing_support;

// Every key the tests write lies under this root, so deleting it before and after each test leaves
// the prefix as it was.
constexpr char kTestRoot[] = "Software\\SaverTests";

// A record with a signed and an unsigned value and a third that, with its
// over-long name, the registry refuses to store.
template <const char* Key, const char* ThirdName>
struct TestRecord {
    std::int32_t count = 5;
    std::uint32_t color = 0x0000FF;
    std::int32_t level = 0;

    static constexpr const char* kKey = Key;
    // Each entry pairs a value name with a member and an optional range. The loads in these tests
    // read the entries in this order, which is why the unreadable-value test corrupts the last
    // one.
    static constexpr SettingValue<TestRecord> kValues[] = {
        {"Count", &TestRecord::count, SettingRange{1, 50}},
        {"Color", &TestRecord::color},
        {ThirdName, &TestRecord::level, SettingRange{-3, 3}},
    };
    // ClampToRanges covers only the entries given a SettingRange. Color has no range, so anything
    // above 24 bits is reset to its default: 0x1000000 becomes 0x0000FF, while 0xFFFFFF is kept.
    void ClampSettings() {
        ClampToRanges(*this);
        if (color > 0xFFFFFF) color = 0x0000FF;
    }
    // Values no load leaves: a test sees what loading set.
    static TestRecord Untouched() {
        TestRecord record;
        record.count = -1;
        record.color = 0xDEADBEEF;
        record.level = -1;
        return record;
    }
};

// The key is nested several levels under the root, so a save must create every intermediate key.
constexpr char kRecordKey[] = "Software\\SaverTests\\Deep\\Path\\Record";
constexpr char kLevel[] = "Level";
using Record = TestRecord<kRecordKey, kLevel>;

// This name is longer than the registry accepts for a value name, so writing it fails.
const std::string kTooLongName(20000, 'x');
constexpr char kFailingKey[] = "Software\\SaverTests\\Failing";
// The array is not const, so it can serve as a template argument and still be filled at run time.
// Its one extra zeroed byte keeps the name terminated after 20000 characters are copied in.
char failingName[20001] = {};
using FailingRecord = TestRecord<kFailingKey, failingName>;

// The return code is ignored, so deleting a root that does not exist does no harm.
void DeleteTestKeys() { RegDeleteTreeA(HKEY_CURRENT_USER, kTestRoot); }

bool KeyExists(const char* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// The key is created if it is missing. The result of RegSetValueExA is not checked, so a bad case
// shows up only in what LoadSettings returns.
void WriteValue(const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, kRecordKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &key, nullptr));
    RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

void WriteDwords(DWORD count, DWORD color, DWORD level) {
    WriteValue("Count", REG_DWORD, &count, 4);
    WriteValue("Color", REG_DWORD, &color, 4);
    WriteValue("Level", REG_DWORD, &level, 4);
}

// RRF_RT_REG_DWORD makes the read fail for a value of any other type, so a true result means a
// four-byte DWORD was read.
bool ReadDword(const char* path, const char* name, DWORD& value) {
    DWORD size = sizeof value;
    return RegGetValueA(HKEY_CURRENT_USER, path, name, RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    // Deleting in both places isolates each test from the ones before it and from any failed run.
    void SetUp() override { DeleteTestKeys(); }
    void TearDown() override { DeleteTestKeys(); }
};

TEST_F(SettingsStoreTest, MissingKeyGivesDefaultsAndWritesNothing) {
    Record record = Record::Untouched();
    LoadSettings(record);
    EXPECT_EQ(5, record.count);
    EXPECT_EQ(0x0000FFu, record.color);
    EXPECT_EQ(0, record.level);
    // A load with nothing stored must not create the key.
    EXPECT_FALSE(KeyExists(kTestRoot));
}

TEST_F(SettingsStoreTest, AnyUnreadableValueGivesAllDefaults) {
    const char text[] = "7";
    const DWORD eight[2] = {8, 0};
    const WORD two = 2;
    const struct {
        const char* name;
        DWORD type;
        const void* data;
        DWORD size;
    } cases[] = {
        {"string", REG_SZ, text, sizeof text},
        {"binary", REG_BINARY, eight, 4},
        {"eight bytes", REG_DWORD, eight, 8},
        {"two bytes", REG_DWORD, &two, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture cleans only between tests, so each case starts from an empty root here.
        DeleteTestKeys();
        WriteDwords(9, 0x123456, 2);
        WriteValue("Level", c.type, c.data, c.size);  // the last value: the others were read first
        Record record = Record::Untouched();
        LoadSettings(record);
        EXPECT_EQ(5, record.count);
        EXPECT_EQ(0x0000FFu, record.color);
        EXPECT_EQ(0, record.level);
    }
}

TEST_F(SettingsStoreTest, LoadClampsAndSaveWritesClamped) {
    // The DWORDs are read as signed where the member is signed. 0xFFFFFFFF as level is -1, which
    // is inside [-3, 3]. 0x80000000 as count is the most negative int32, clamped to 1. 0x7FFFFFFF
    // as level is clamped to 3.
    const struct {
        DWORD count, color, level;
        std::int32_t clampedCount;
        std::uint32_t clampedColor;
        std::int32_t clampedLevel;
    } cases[] = {
        {9, 0x123456, 2, 9, 0x123456, 2},
        {0, 0x1000000, 0xFFFFFFFF, 1, 0x0000FF, -1},
        {0x80000000, 0xFFFFFFFF, 4, 1, 0x0000FF, 3},
        {51, 0xFFFFFF, 0x7FFFFFFF, 50, 0xFFFFFF, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        WriteDwords(c.count, c.color, c.level);
        Record record = Record::Untouched();
        LoadSettings(record);
        EXPECT_EQ(c.clampedCount, record.count);
        EXPECT_EQ(c.clampedColor, record.color);
        EXPECT_EQ(c.clampedLevel, record.level);

        // The count is pushed out of range after loading, so the stored 50 shows that SaveSettings
        // clamps before it writes.
        record.count = 1000;
        SaveSettings(record, nullptr);
        DWORD stored = 0;
        ASSERT_TRUE(ReadDword(kRecordKey, "Count", stored));
        EXPECT_EQ(50u, stored);
    }
}

TEST_F(SettingsStoreTest, SaveCreatesTheWholePath) {
    Record record;
    record.count = 7;
    record.color = 0xABCDEF;
    record.level = -2;
    MessageBoxWatcher boxes;
    SaveSettings(record, nullptr);
    EXPECT_TRUE(boxes.boxes().empty());
    DWORD count = 0, color = 0, level = 0;
    ASSERT_TRUE(ReadDword(kRecordKey, "Count", count));
    ASSERT_TRUE(ReadDword(kRecordKey, "Color", color));
    ASSERT_TRUE(ReadDword(kRecordKey, "Level", level));
    EXPECT_EQ(7u, count);
    EXPECT_EQ(0xABCDEFu, color);
    EXPECT_EQ(static_cast<DWORD>(-2), level);
}

TEST_F(SettingsStoreTest, FailedSaveKeepsEarlierValuesAndShowsOneBox) {
    // std::string::copy writes no terminator; the zero at index 20000 comes from the array's
    // initializer.
    kTooLongName.copy(failingName, kTooLongName.size());
    FailingRecord record;
    record.count = 3;
    record.color = 0x010203;
    record.level = 1;
    MessageBoxWatcher boxes;

    SaveSettings(record, nullptr);

    DWORD count = 0, color = 0;
    // Count and Color are written before the failing third value and stay in the registry; the
    // failure is reported in a single box.
    EXPECT_TRUE(ReadDword(kFailingKey, "Count", count));
    EXPECT_TRUE(ReadDword(kFailingKey, "Color", color));
    EXPECT_EQ(3u, count);
    EXPECT_EQ(0x010203u, color);
    ASSERT_EQ(1u, boxes.boxes().size());
    EXPECT_EQ("Registry Error", boxes.boxes()[0].caption);
    EXPECT_EQ(LoadIconA(nullptr, IDI_HAND), boxes.boxes()[0].icon);
    EXPECT_FALSE(boxes.boxes()[0].text.empty());
}

// With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text. If no text is found it stays
// null and the result is empty.
std::string SystemText(DWORD code) {
    char* text = nullptr;
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, code, 0,
                   reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result = text != nullptr ? text : "";
    LocalFree(text);
    return result;
}

TEST(ShowRegistryError, ShowsMismatchSystemTextOrTheNumber) {
    const HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                       GetModuleHandleA(nullptr), nullptr);
    // Code 0 gives the mismatch text, a known code gives the system's text, and an unknown code
    // falls back to its decimal form: 0x2FFFFFFF is 805306367.
    const struct {
        LONG code;
        std::string text;
    } cases[] = {
        {0, "Data Type Mismatch"},
        {ERROR_ACCESS_DENIED, SystemText(ERROR_ACCESS_DENIED)},
        {0x2FFFFFFF, "Registry error 805306367"},
    };
    // If the system text were empty, the second case would pass without proving anything.
    ASSERT_FALSE(cases[1].text.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        MessageBoxWatcher boxes;
        XRegistryException{c.code, REG_SZ}.ShowRegistryError(owner, "Caption", MB_ICONHAND);
        ASSERT_EQ(1u, boxes.boxes().size());
        EXPECT_EQ(c.text, boxes.boxes()[0].text);
        EXPECT_EQ("Caption", boxes.boxes()[0].caption);
        EXPECT_EQ(owner, boxes.boxes()[0].owner);
    }
    DestroyWindow(owner);
}

}  // namespace
