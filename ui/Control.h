// Base of the toolkit-neutral controls: name, visibility, enabled state, hint, and a change
// notification that lets a view refresh. No control knows any window toolkit.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Colours as 0xRRGGBB; clDefault means "the view's own colour".
using TColor = std::uint32_t;
constexpr TColor clDefault = 0xFF000000u;
constexpr TColor clBlack = 0x000000, clWhite = 0xFFFFFF, clRed = 0xFF0000, clGreen = 0x008000,
                 clLime = 0x00FF00, clBlue = 0x0000FF, clYellow = 0xFFFF00, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clNavy = 0x000080, clMaroon = 0x800000, clOlive = 0x808000,
                 clPurple = 0x800080, clTeal = 0x008080, clFuchsia = 0xFF00FF, clAqua = 0x00FFFF,
                 clBtnFace = 0xF0F0F0;

class TControl {
public:
  explicit TControl(std::string name = {}) : Name(std::move(name)) {}
  virtual ~TControl() = default;
  TControl(const TControl &) = delete;
  TControl &operator=(const TControl &) = delete;

  std::string Name;

  bool Visible() const { return visible_; }
  void SetVisible(bool v) { if (visible_ != v) { visible_ = v; Changed(); } }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) { if (enabled_ != v) { enabled_ = v; Changed(); } }
  const std::string &Hint() const { return hint_; }
  void SetHint(std::string h) { hint_ = std::move(h); Changed(); }
  const std::string &Caption() const { return caption_; }
  void SetCaption(std::string c) { if (caption_ != c) { caption_ = std::move(c); Changed(); } }

  // A view subscribes here; the id lets it unsubscribe when it goes.
  int Subscribe(std::function<void()> f) { observers_.push_back({++lastId_, std::move(f)}); return lastId_; }
  void Unsubscribe(int id) {
    for (auto it = observers_.begin(); it != observers_.end(); ++it)
      if (it->first == id) { observers_.erase(it); return; }
  }

protected:
  void Changed() {
    for (auto &o : observers_) o.second();
  }

private:
  bool visible_ = true;
  bool enabled_ = true;
  std::string hint_;
  std::string caption_;
  std::vector<std::pair<int, std::function<void()>>> observers_;
  int lastId_ = 0;
};

// The handler signature of click and change events.
using TNotifyEvent = std::function<void(TControl *sender)>;
