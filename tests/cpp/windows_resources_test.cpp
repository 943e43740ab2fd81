// The Windows executable resources (hub/windows/ulvanor-hub.rc), linked into this program and read back
// from its own image the way Explorer and the loader read them.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// When the path does not fit, GetModuleFileNameW returns the whole buffer size, so only a smaller
// length proves a complete name. Otherwise the buffer doubles, from 260 to 520 and so on. A failed
// call returns 0 and ends the loop with an empty name.
std::wstring own_file_name() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length < name.size()) return name.substr(0, length);
        name.resize(name.size() * 2);
    }
}

// Resource types by number: the RT_ names expand to narrow-string pointers in a build without UNICODE.
enum class ResourceType : WORD { icon = 3, icon_group = 14, manifest = 24 };

// The null module means the running executable. The view points straight into its loaded image, so
// there is nothing to free and it stays valid while the program runs. A resource that is not found
// gives an empty view.
std::string_view resource_bytes(ResourceType type, WORD id) {
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(static_cast<WORD>(type)));
    if (found == nullptr) return {};
    HGLOBAL loaded = LoadResource(nullptr, found);
    if (loaded == nullptr) return {};
    return {static_cast<const char*>(LockResource(loaded)), SizeofResource(nullptr, found)};
}

// Keeps its own copy of the version resource. The pointers from fixed() and query() lead into
// data_, so they must not outlive the object. A failure to size or to read the block leaves data_
// empty, which present() reports; tests assert that before they ask for anything else.
class VersionInfo {
public:
    VersionInfo() {
        const std::wstring file = own_file_name();
        DWORD ignored = 0;
        data_.resize(GetFileVersionInfoSizeW(file.c_str(), &ignored));
        if (!data_.empty() && !GetFileVersionInfoW(file.c_str(), 0, static_cast<DWORD>(data_.size()), data_.data())) {
            data_.clear();
        }
    }

    bool present() const { return !data_.empty(); }

    const VS_FIXEDFILEINFO* fixed() const { return static_cast<const VS_FIXEDFILEINFO*>(query(L"\\")); }

    // A string from the block that the translation table names first, as Explorer looks it up.
    std::wstring text(std::wstring_view key) const {
        struct Translation {
            WORD language;
            WORD code_page;
        };
        const auto* translation = static_cast<const Translation*>(query(L"\\VarFileInfo\\Translation"));
        if (translation == nullptr) return L"(no translation table)";
        wchar_t block[64];
        // The block's name is both numbers as four hex digits each, zeros included: language
        // 0x0409 with code page 1200 gives "040904b0".
        swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", translation->language, translation->code_page);
        const auto* value = static_cast<const wchar_t*>(query(block + std::wstring(key)));
        return value == nullptr ? L"(missing)" : value;
    }

private:
    const void* query(const std::wstring& path) const {
        void* value = nullptr;
        UINT size = 0;
        auto* data = const_cast<unsigned char*>(data_.data());
        // An entry of zero length counts as missing, so callers get either null or a pointer to
        // real data.
        if (!VerQueryValueW(data, path.c_str(), &value, &size) || size == 0) return nullptr;
        return value;
    }

    std::vector<unsigned char> data_;
};

// Widens character by character, which is right only for ASCII such as a version number.
std::wstring widen_ascii(std::string_view text) { return {text.begin(), text.end()}; }

TEST(WindowsResources, VersionMatchesTheProject) {
    const VersionInfo info;
    ASSERT_TRUE(info.present());
    const VS_FIXEDFILEINFO* fixed = info.fixed();
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // MAKELONG takes the low word first, hence minor before major: version 2.5.1 gives 0x00020005
    // here and 0x00010000 below.
    const DWORD high = MAKELONG(HUB_VERSION_MINOR, HUB_VERSION_MAJOR);
    const DWORD low = MAKELONG(0, HUB_VERSION_PATCH);
    EXPECT_EQ(fixed->dwFileVersionMS, high);
    EXPECT_EQ(fixed->dwFileVersionLS, low);
    EXPECT_EQ(fixed->dwProductVersionMS, high);
    EXPECT_EQ(fixed->dwProductVersionLS, low);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST(WindowsResources, VersionTextsAreFoundThroughTheTranslationTable) {
    const VersionInfo info;
    ASSERT_TRUE(info.present());
    EXPECT_EQ(info.text(L"ProductName"), L"Ulvanor Hub");
    EXPECT_EQ(info.text(L"FileDescription"), L"Ulvanor Hub");
    EXPECT_EQ(info.text(L"ProductVersion"), widen_ascii(HUB_PROJECT_VERSION));
    EXPECT_EQ(info.text(L"FileVersion"), widen_ascii(HUB_PROJECT_VERSION));
}

TEST(WindowsResources, ManifestAsksForCommonControls6) {
    // In an executable, the loader takes the manifest with id 1 as the one for the process.
    const std::string_view manifest = resource_bytes(ResourceType::manifest, 1);
    ASSERT_FALSE(manifest.empty());
    EXPECT_NE(manifest.find(R"(name="Microsoft.Windows.Common-Controls")"), std::string_view::npos);
    EXPECT_NE(manifest.find(R"(version="6.0.0.0")"), std::string_view::npos);
}

// One entry of an icon group resource: the .ico directory entry with the image's resource id.
#pragma pack(push, 2)
struct IconGroupEntry {
    BYTE width;  // 0 means 256
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bits_per_pixel;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST(WindowsResources, FirstIconGroupHoldsEveryUsualSize) {
    const std::string_view group = resource_bytes(ResourceType::icon_group, 1);
    // The group starts with a header of three words, six bytes in all, and the third word, at
    // offset 4, counts the images.
    ASSERT_GE(group.size(), 6u);
    WORD count = 0;
    std::memcpy(&count, group.data() + 4, sizeof count);
    // The packing keeps an entry at 14 bytes; natural alignment would pad it to 16 and break both
    // this sum and the copy below. Five images make 6 + 5 * 14 = 76 bytes.
    ASSERT_EQ(group.size(), 6 + count * sizeof(IconGroupEntry));
    std::vector<IconGroupEntry> entries(count);
    std::memcpy(entries.data(), group.data() + 6, count * sizeof(IconGroupEntry));

    for (int size : {16, 24, 32, 48, 256}) {
        SCOPED_TRACE(size);
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const IconGroupEntry& e) {
            return (e.width == 0 ? 256 : e.width) == size;
        });
        ASSERT_NE(entry, entries.end());
        // The group holds only the directory, and each image is a resource of its own. A missing
        // image reads as size 0 and so fails against the size its entry states.
        EXPECT_EQ(resource_bytes(ResourceType::icon, entry->id).size(), entry->bytes);
    }
}

}  // namespace
