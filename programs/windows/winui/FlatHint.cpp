/*
 * Copies the component's settings into a THintLook, builds the flat hint window from them and
 * hands it to the form's hint controller, which keeps a raw pointer while this component owns the
 * window.
 */
#include "winui/FlatHint.h"

#include "winui/FlatHintWindow.h"
#include "winui/Form.h"
#include "winui/HintController.h"

namespace winui {

TFlatHint::TFlatHint(TForm& owner) : owner_(owner) {}

TFlatHint::~TFlatHint() {
  // Detaches the controller first, because window_ is destroyed only after this body.
  if (window_ != nullptr) owner_.Hints().SetWindow(nullptr);
}

void TFlatHint::Install() {
  THintLook look = {FontName,    FontHeight,           FontCharset, FontColor,   ColorBackground,
                    ColorBorder, ColorArrowBackground, ColorArrow,  MaxHintWidth};
  auto window = std::make_unique<TFlatHintWindow>(std::move(look), owner_.Host().OwnerWindow(),
                                                  owner_.Reporter(), this);
  owner_.Hints().SetWindow(window.get());
  window_ = std::move(window);
}

}  // namespace winui
