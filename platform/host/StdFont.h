// The host's font object: a face name, a size in points, style attributes, a weight and a character
// set, with a change notification that names the attribute that changed.
//
// Bold and Weight are one attribute seen two ways: Bold is a weight of 550 or more, and setting Bold
// gives 700 or 400. Controls listen to the notification to repaint when an application changes the
// font they draw with.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "uxkit2/host/DispatchObject.h"
#include "uxkit2/text/Font.h"

namespace plat {
class System;
}

namespace plat::host {

class StdFont : public DispatchObject {
  public:
    using Listener = std::function<void(const std::string& property)>;
    using ListenerId = uint64_t;

    StdFont() = default;
    ~StdFont() override;
    StdFont(std::string name, double size, bool bold = false);
    // A new font object with the same attributes (and no listeners).
    std::shared_ptr<StdFont> Clone() const;

    const ClassInfo& Class() const override;
    bool SameValueAs(const DispatchObject& other) const override;

    const std::string& Name() const { return name_; }
    double Size() const { return size_; }
    bool Bold() const { return weight_ >= 550; }
    bool Italic() const { return italic_; }
    bool Underline() const { return underline_; }
    bool Strikethrough() const { return strikethrough_; }
    int16_t Weight() const { return weight_; }
    int16_t Charset() const { return charset_; }

    // Each setter raises 380 for a value the font cannot take (an empty name, a size outside 0 < size
    // <= 2048 points, a weight outside 0..1000) and tells the listeners when the value changed.
    void SetName(const std::string& name);
    void SetSize(double points);
    void SetBold(bool bold);
    void SetItalic(bool italic);
    void SetUnderline(bool underline);
    void SetStrikethrough(bool strikethrough);
    void SetWeight(int16_t weight);
    void SetCharset(int16_t charset);

    // The logical font this object describes: height from the size at the screen's resolution, no
    // rotation, default precision and quality.
    LOGFONT LogFont() const;
    // A GDI font for it, made on first use and owned by this object: released when an attribute changes
    // (the next call makes a new one) and when the object goes. 0 if the font cannot be made.
    HFONT hFont() const;

    ListenerId AddListener(Listener listener);
    void RemoveListener(ListenerId id);

  private:
    void Changed(const std::string& property);
    void ReleaseHandle() const;

    std::string name_ = "MS Sans Serif";
    double size_ = 8.25;
    int16_t weight_ = 400;
    int16_t charset_ = 0;
    bool italic_ = false, underline_ = false, strikethrough_ = false;

    // In the order they were added. A notification goes to the listeners there were when it began,
    // whatever they add or remove meanwhile: it holds the map, and a change made while it is held is
    // made to a copy. Otherwise the map is changed in place, so that adding and removing cost the same
    // however many surfaces share the font.
    using Listeners = std::map<ListenerId, Listener>;
    Listeners& WritableListeners();
    std::shared_ptr<Listeners> listeners_;
    mutable HFONT handle_ = 0;
    mutable System* handleSystem_ = nullptr; // the system the handle belongs to
    ListenerId nextListener_ = 1;
};

} // namespace plat::host
