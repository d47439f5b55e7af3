// A timer owned by a control (tmrTip, tmrResize...): an interval in milliseconds, an enabled flag and
// a tag; while enabled with an interval above 0 it raises Timer on the UI thread every interval, on the
// backend's clock. Setting Interval or Enabled starts the count again. A Timer handler may release
// the timer or the control that owns it. Make timers with std::make_shared: the platform timer reaches
// its object through a weak reference.
#pragma once
#include <cstdint>
#include <string>

#include "uxkit2/host/DispatchObject.h"

namespace plat::host {

class HostTimer : public DispatchObject {
  public:
    HostTimer() = default;
    ~HostTimer() override;

    const ClassInfo& Class() const override;

    int32_t Interval() const { return interval_; }
    void SetInterval(int32_t ms); // 380 below 0
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool Running() const { return id_ != 0; }

  private:
    void Restart();
    void Stop();
    void Fire();

    int32_t interval_ = 0;
    bool enabled_ = true;
    std::string tag_;
    uintptr_t id_ = 0;
};

} // namespace plat::host
