// capsum.exe as built, read the way Windows reads it, under Wine: the
// manifest through an activation context (the loader's own parser, so a
// wrong namespace or a typo counts as absent) and the version block through
// the version API. That the program starts and behaves the same with this
// manifest is for the ui and e2e tests, which run it. What the DPI words do
// cannot be watched under Wine: it makes every process per-monitor aware at
// 96 DPI whatever its manifest says, and does no GDI scaling.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "capsum/Version.h"

namespace {

// The executable's path as built: a Unix path when the build ran on Linux,
// reached under Wine through its Z: drive.
std::wstring ExePath() {
  const std::string path = CAPSUM_EXE_PATH;
  std::wstring wide = path.starts_with('/') ? L"Z:" : L"";
  for (const char c : path) wide += c == '/' ? L'\\' : static_cast<wchar_t>(c);
  return wide;
}

std::wstring Widen(const char* ascii) {
  std::wstring wide;
  for (; *ascii != '\0'; ++ascii) wide += static_cast<wchar_t>(*ascii);
  return wide;
}

// The activation context that the loader makes from capsum.exe's manifest.
class ManifestTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::wstring path = ExePath();
    ACTCTXW request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path.c_str();
    request.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
    context_ = CreateActCtxW(&request);
    ASSERT_NE(context_, INVALID_HANDLE_VALUE)
        << "no manifest the loader accepts in " << CAPSUM_EXE_PATH << ", error " << GetLastError();
  }
  void TearDown() override {
    if (context_ != INVALID_HANDLE_VALUE) ReleaseActCtx(context_);
  }

  // A windowsSettings value, or "(absent)".
  std::wstring Setting(const wchar_t* space, const wchar_t* name) const {
    wchar_t value[64] = {};
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, context_, space, name, value, ARRAYSIZE(value), &written)) {
      return L"(absent)";
    }
    return value;
  }

  // One QueryActCtxW answer in a buffer of the size it asks for; empty if it fails.
  std::string Query(DWORD* index, ULONG what) const {
    SIZE_T size = 0;
    QueryActCtxW(0, context_, index, what, nullptr, 0, &size);
    std::string buffer(size, '\0');
    if (size == 0 || !QueryActCtxW(0, context_, index, what, buffer.data(), size, nullptr)) return {};
    return buffer;
  }

  HANDLE context_ = INVALID_HANDLE_VALUE;
};

// The window keeps its designed pixels (DPI-unaware, in both the old and the
// Windows 10 words), and Windows 10 1703 and later draw its text and lines at
// the screen's resolution (GDI scaling).
TEST_F(ManifestTest, AsksForGdiScalingAndNoDpiAwareness) {
  struct Case {
    const wchar_t* space;
    const wchar_t* name;
    const wchar_t* value;
  };
  const Case cases[] = {
      {L"http://schemas.microsoft.com/SMI/2017/WindowsSettings", L"gdiScaling", L"true"},
      {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness", L"unaware"},
      {L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware", L"false"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Setting(c.space, c.name), c.value) << c.name;
  }
}

// One assembly, the program's own: no dependency on the common controls of
// version 6 (their load is kept out of every start), nor on anything else.
// Its identity carries the project's version.
TEST_F(ManifestTest, NamesTheProgramAloneWithTheProjectVersion) {
  const std::string context = Query(nullptr, ActivationContextDetailedInformation);
  ASSERT_FALSE(context.empty());
  EXPECT_EQ(reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(context.data())
                ->ulAssemblyCount,
            1u);

  DWORD index = 1;  // the program's own assembly
  const std::string buffer = Query(&index, AssemblyDetailedInformationInActivationContext);
  ASSERT_FALSE(buffer.empty());
  const auto* assembly =
      reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buffer.data());
  const std::wstring identity = assembly->lpAssemblyEncodedAssemblyIdentity;
  EXPECT_NE(identity.find(L"Velkor.Dastrel.capsum"), std::wstring::npos) << identity;
  EXPECT_NE(identity.find(L"version=\"" + Widen(CAPSUM_VERSION) + L".0\""), std::wstring::npos)
      << identity;
}

// The version block, as Explorer's Details tab shows it, says the project's version.
TEST(VersionInfoTest, IsTheProjectVersion) {
  const std::wstring path = ExePath();
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
  ASSERT_GT(size, 0u) << "no version block in " << CAPSUM_EXE_PATH;
  std::string block(size, '\0');
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  const DWORD high = MAKELONG(CAPSUM_VERSION_MINOR, CAPSUM_VERSION_MAJOR);
  const DWORD low = MAKELONG(0, CAPSUM_VERSION_PATCH);
  EXPECT_EQ(fixed->dwFileVersionMS, high);
  EXPECT_EQ(fixed->dwFileVersionLS, low);
  EXPECT_EQ(fixed->dwProductVersionMS, high);
  EXPECT_EQ(fixed->dwProductVersionLS, low);

  for (const wchar_t* name : {L"FileVersion", L"ProductVersion"}) {
    const std::wstring query = std::wstring(L"\\StringFileInfo\\080403a8\\") + name;
    wchar_t* value = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length))
        << query;
    EXPECT_EQ(std::wstring(value), Widen(CAPSUM_VERSION)) << query;
  }
}

}  // namespace
