/*
 * Keeps at most one platform timer per HostTimer: Restart stops the old timer before starting a
 * new one, and the destructor stops it too.
 */
#include "uxkit2/host/HostTimer.h"

#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/HostError.h"
#include "uxkit2/user/User.h"

namespace plat::host {

HostTimer::~HostTimer() {
    Stop();
}

const ClassInfo& HostTimer::Class() const {
    static const ClassInfo info =
        ClassBuilder<HostTimer>("Timer")
            .Property("Interval", 0x80010001, &HostTimer::Interval, &HostTimer::SetInterval)
            .Property("Enabled", 0x80010002, &HostTimer::Enabled, &HostTimer::SetEnabled)
            .Property("Tag", 0x80010009, &HostTimer::Tag, &HostTimer::SetTag)
            .Event("Timer", 1)
            .Build();
    return info;
}

void HostTimer::SetInterval(int32_t ms) {
    // Checked before storing, so a rejected value leaves the old interval and the running timer
    // untouched.
    if (ms < 0) throw Error(errInvalidPropertyValue, "Timer");
    interval_ = ms;
    Restart();
}

void HostTimer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Restart();
}

void HostTimer::Restart() {
    Stop();
    // An interval of 0 leaves the timer stopped even while Enabled is true.
    if (!enabled_ || interval_ <= 0) return;
    // The platform timer holds only a weak reference: a timer released by its owner simply stops.
    std::weak_ptr<DispatchObject> self = weak_from_this();
    id_ = SetHostTimer(static_cast<UINT>(interval_), [self] {
        // The locked pointer keeps the object alive until Fire returns, even if the Timer handler
        // drops every other reference.
        if (auto alive = self.lock()) static_cast<HostTimer*>(alive.get())->Fire();
    });
}

void HostTimer::Stop() {
    if (id_) KillHostTimer(id_);
    id_ = 0;
}

void HostTimer::Fire() {
    RaiseEvent("Timer");
}

} // namespace plat::host
