#pragma once
// The root of the layer's objects: the application, forms, controls and the
// components without a window. Anything that can be the sender of an event or
// of an error report is a TComponent. Not copyable: each owns a window or
// settings that belong to exactly one place.

namespace winui {

class TComponent {
 public:
  TComponent() = default;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  virtual ~TComponent() = default;
};

}  // namespace winui
