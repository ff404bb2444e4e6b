#pragma once
// The system's own text converters, the independent reference that the
// program's word table, its reader and its messages are held to: glibc's
// iconv on Linux, Windows' MultiByteToWideChar/WideCharToMultiByte under
// Wine. Whole texts only: nullopt when any part of the text does not convert.
//   SystemConvert("元", SystemEncoding::kUtf8, SystemEncoding::kCp936) == "\xD4\xAA"

#include <optional>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>

#include <map>
#include <utility>
#endif

namespace capsum::reference {

enum class SystemEncoding { kUtf8, kCp936 };

#ifdef _WIN32

inline std::optional<std::string> SystemConvert(std::string_view text, SystemEncoding from, SystemEncoding to) {
  if (text.empty()) return std::string();
  const UINT fromPage = from == SystemEncoding::kUtf8 ? CP_UTF8 : 936;
  const UINT toPage = to == SystemEncoding::kUtf8 ? CP_UTF8 : 936;
  const int size = static_cast<int>(text.size());
  const int wideLength = MultiByteToWideChar(fromPage, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (wideLength <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  MultiByteToWideChar(fromPage, 0, text.data(), size, wide.data(), wideLength);
  BOOL lost = FALSE;
  const int length = WideCharToMultiByte(toPage, 0, wide.data(), wideLength, nullptr, 0, nullptr,
                                         toPage == CP_UTF8 ? nullptr : &lost);
  if (length <= 0 || lost) return std::nullopt;
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(toPage, 0, wide.data(), wideLength, out.data(), length, nullptr, nullptr);
  return out;
}

// Whether text is well-formed UTF-8, by the system's strict decoder.
inline bool IsUtf8(std::string_view text) {
  return text.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                             static_cast<int>(text.size()), nullptr, 0) > 0;
}

#else

// One descriptor per direction and thread, opened once and kept until the
// thread ends: the fuzz target converts every input it is given.
struct IconvDescriptors {
  std::map<std::pair<std::string_view, std::string_view>, iconv_t> opened;
  ~IconvDescriptors() {
    for (const auto& entry : opened) {
      if (entry.second != nullptr && entry.second != reinterpret_cast<iconv_t>(-1)) iconv_close(entry.second);
    }
  }
};

inline std::optional<std::string> Iconv(std::string_view text, const char* to, const char* from) {
  thread_local IconvDescriptors descriptors;
  iconv_t& cd = descriptors.opened[{to, from}];
  if (cd == nullptr) cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string in(text);
  std::string out(text.size() * 4 + 8, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != 0) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

inline std::optional<std::string> SystemConvert(std::string_view text, SystemEncoding from, SystemEncoding to) {
  auto name = [](SystemEncoding encoding) { return encoding == SystemEncoding::kUtf8 ? "UTF-8" : "CP936"; };
  std::optional<std::string> converted = Iconv(text, name(to), name(from));
  // glibc drops some characters it cannot convert (the tag characters
  // U+E0000..U+E007F) instead of failing: a text that does not come back
  // the same was not converted.
  if (converted && Iconv(*converted, name(from), name(to)) != std::optional<std::string>(std::string(text)))
    return std::nullopt;
  return converted;
}

// Whether text is well-formed UTF-8, by the system's strict decoder.
inline bool IsUtf8(std::string_view text) { return Iconv(text, "UTF-16LE", "UTF-8").has_value(); }

#endif

}  // namespace capsum::reference
