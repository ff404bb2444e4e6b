/*
 * Converts text and caption from code page 936 to wide strings. Shows them through the installed
 * replacement function when one is set, otherwise through MessageBoxW.
 */
#include "winui/MessageBox.h"

#include <string>

#include "winui/Text.h"

namespace winui {

namespace {
MessageBoxFunction messageBoxFunction = nullptr;
}

int ShowMessageBox(HWND owner, std::string_view text, std::string_view caption, UINT flags) {
  const std::wstring wideText = WideFromProgramText(text);
  const std::wstring wideCaption = WideFromProgramText(caption);
  if (messageBoxFunction != nullptr)
    return messageBoxFunction(owner, wideText.c_str(), wideCaption.c_str(), flags);
  return MessageBoxW(owner, wideText.c_str(), wideCaption.c_str(), flags);
}

// Returns the previous function, so a test can put it back when done.
MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction function) {
  const MessageBoxFunction previous = messageBoxFunction;
  messageBoxFunction = function;
  return previous;
}

}  // namespace winui
