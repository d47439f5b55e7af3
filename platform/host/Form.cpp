#include "host/Form.h"

#include "host/ClassBuilder.h"
#include "host/HostError.h"
#include "host/TypeLibrary.h"

namespace plat::host {

class Form::Site : public ControlSite {
  public:
    Site(Form& form, std::shared_ptr<Extender> extender) : form_(form), extender_(extender) {}
    // The form's ambient values, with the control's own name as its display name.
    const AmbientProperties& Ambient() const override {
        ambient_ = form_.ambient_;
        if (auto extender = extender_.lock()) ambient_.displayName = extender->Name();
        return ambient_;
    }
    std::shared_ptr<Extender> GetExtender() const override { return extender_.lock(); }
    void PropertyChanged(const std::string& name) override {
        form_.modified_ = true;
        auto extender = extender_.lock();
        if (extender && form_.changeHook_) form_.changeHook_(*extender, name);
    }

  private:
    Form& form_;
    std::weak_ptr<Extender> extender_;
    mutable AmbientProperties ambient_;
};

// ---- Controls collection -----------------------------------------------------------------------

const ClassInfo& ControlsCollection::Class() const {
    static const ClassInfo info =
        ClassBuilder<ControlsCollection>("Controls")
            .Method("Item", DISPID_VALUE, &ControlsCollection::Item, {"Index", OptionalParam("ArrayIndex")})
            .Get("Count", 0x60020001, &ControlsCollection::Count)
            .Build();
    return info;
}

int32_t ControlsCollection::Count() const {
    return form_ ? static_cast<int32_t>(form_->ControlList().size()) : 0;
}

std::shared_ptr<Extender> ControlsCollection::Item(const Variant& key, const Variant& arrayIndex) {
    if (!form_) throw Error(errSubscriptOutOfRange, "Controls");
    std::shared_ptr<Extender> found;
    if (key.HoldsNumber()) {
        int32_t i = CLng(key);
        const auto& list = form_->ControlList();
        if (i >= 0 && i < static_cast<int32_t>(list.size())) found = list[i];
    } else {
        found = form_->Find(CStr(key), arrayIndex.IsMissing() ? int16_t{-1} : CInt(arrayIndex));
    }
    if (!found) throw Error(errSubscriptOutOfRange, "Controls");
    return found;
}

// ---- Form --------------------------------------------------------------------------------------

Form::Form(std::string name, bool userMode) : name_(std::move(name)) {
    ambient_.userMode = userMode;
    ambient_.displayName = name_;
    controls_ = std::make_shared<ControlsCollection>(*this);
}

Form::~Form() {
    Unload();
    controls_->Detach();
}

std::shared_ptr<Form> Form::Create(std::string name, bool userMode) {
    return std::make_shared<Form>(std::move(name), userMode);
}

const ClassInfo& Form::Class() const {
    static const ClassInfo info = ClassBuilder<Form>("Form")
                                      .Get("Name", 0x80010000, &Form::Name)
                                      .Property("Caption", DISPID_CAPTION, &Form::Caption, &Form::SetCaption)
                                      .Get("Controls", 0x60020000, &Form::Controls)
                                      .Build();
    return info;
}

Form::Entry& Form::Place(ObjectRef object, const std::string& name, int16_t index,
                         const std::shared_ptr<Extender>& container) {
    auto extender = std::make_shared<Extender>(object);
    extender->SetName(name);
    extender->SetRawIndex(index);
    extender->SetParent(container ? ObjectRef(container) : ObjectRef(shared_from_this()));
    Entry e;
    e.extender = extender;
    e.control = std::dynamic_pointer_cast<UserControl>(object);
    e.site = std::make_unique<Site>(*this, extender);
    if (container) e.container = ControlReference(container->Name(), container->RawIndex());
    if (e.control) e.control->SetSite(e.site.get());
    entries_.push_back(std::move(e));
    order_.push_back(extender);
    return entries_.back();
}

std::shared_ptr<Extender> Form::Add(const std::string& progId, const std::string& name, int16_t index,
                                    const std::shared_ptr<Extender>& container, const TypeLibrary* library) {
    if (!IsValidControlName(name) || index < -1) throw Error(errInvalidPropertyValue, name_);
    if (Find(name, index))
        throw Error(errInvalidPropertyValue, name_,
                    "A control named " + ControlReference(name, index) + " already exists");
    if (container && !Find(container->Name(), container->RawIndex()))
        throw Error(errInvalidPropertyValue, name_);
    ObjectRef object = (library ? *library : TypeLibrary::Instance()).CreateObject(progId);
    Entry& e = Place(object, name, index, container);
    auto extender = e.extender;
    if (auto control = e.control) {
        control->Initialize();
        control->InitProperties();
    }
    modified_ = true;
    return extender;
}

std::shared_ptr<Extender> Form::Find(const std::string& name, int16_t index) const {
    for (const auto& e : order_)
        if (NamesEqual(e->Name(), name) && e->RawIndex() == index) return e;
    return nullptr;
}

std::shared_ptr<UserControl> Form::ControlOf(const Extender& extender) {
    return std::dynamic_pointer_cast<UserControl>(extender.Object());
}

std::shared_ptr<Form> Form::Load(const FormData& data, bool userMode, const TypeLibrary& library,
                                 const std::string& fileName) {
    auto form = Create(data.name, userMode);
    form->properties_ = data.properties;
    if (form->properties_.Contains("Caption"))
        form->caption_ = CStr(form->properties_.ReadProperty("Caption"));
    for (size_t i = 0; i < data.controls.size(); ++i) {
        const ControlRecord& r = data.controls[i];
        std::string place = "/controls/" + std::to_string(i);
        std::shared_ptr<Extender> container;
        if (!r.container.empty()) {
            for (const auto& e : form->order_)
                if (NamesEqual(ControlReference(e->Name(), e->RawIndex()), r.container)) container = e;
            if (!container)
                throw FormFileError(errInvalidFileFormat, fileName, place + "/container",
                                    "\"" + r.container + "\" names no control listed before this one");
        }
        if (form->Find(r.name, r.index))
            throw FormFileError(errInvalidFileFormat, fileName, place + "/name",
                                "another control is already named " + ControlReference(r.name, r.index));
        ObjectRef object;
        try {
            object = library.CreateObject(r.progId);
        } catch (const Error& e) {
            throw FormFileError(errInvalidFileFormat, fileName, place + "/progId",
                                "cannot create \"" + r.progId + "\": " + e.Description());
        }
        Entry& e = form->Place(object, r.name, r.index, container);
        Extender& x = *e.extender;
        x.Move(r.extender.left, r.extender.top, r.extender.width, r.extender.height);
        x.SetVisible(r.extender.visible);
        x.SetAlign(r.extender.align);
        x.SetToolTipText(r.extender.toolTipText);
        x.SetTag(r.extender.tag);
        if (auto control = e.control) {
            PropertyBag bag = r.properties;
            try {
                control->Initialize();
                control->ReadProperties(bag);
            } catch (const Error& err) {
                throw FormFileError(errInvalidFileFormat, fileName, place + "/properties",
                                    r.name + " (" + object->TypeName() +
                                        ") could not read its properties: " + err.Description());
            }
        }
    }
    form->modified_ = false;
    return form;
}

std::shared_ptr<Form> Form::LoadFile(const std::string& path, bool userMode, const TypeLibrary& library) {
    return Load(LoadFormFile(path, &library), userMode, library, path);
}

void Form::Show() {
    // A control's Show may unload the form (a handler of an event it raises): hold it.
    auto guard = weak_from_this().lock();
    std::vector<std::shared_ptr<UserControl>> controls;
    for (const Entry& e : entries_)
        if (e.control) controls.push_back(e.control);
    for (const auto& c : controls)
        c->Show();
}

FormData Form::Save() {
    FormData data;
    data.name = name_;
    data.properties = properties_;
    if (!caption_.empty()) data.properties.WriteProperty("Caption", caption_);
    for (const Entry& e : entries_) {
        ControlRecord r;
        r.progId = e.control ? e.control->Class().progId : e.extender->Object()->Class().progId;
        r.name = e.extender->Name();
        r.index = e.extender->RawIndex();
        r.container = e.container;
        const Extender& x = *e.extender;
        r.extender = ExtenderValues{x.Left(),    x.Top(),   x.Width(),       x.Height(),
                                    x.Visible(), x.Align(), x.ToolTipText(), x.Tag()};
        if (e.control) e.control->WriteProperties(r.properties);
        data.controls.push_back(std::move(r));
    }
    return data;
}

void Form::Unload() {
    // Later controls first: a container outlives what it holds.
    std::vector<Entry> entries = std::move(entries_);
    entries_.clear();
    order_.clear();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (!it->control) continue;
        try {
            it->control->Terminate();
        } catch (const Error&) {
            // An error one control raises while ending does not stop the others from ending.
        }
        it->control->SetSite(nullptr);
    }
}

} // namespace plat::host
