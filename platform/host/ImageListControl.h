// The host's own standard image-list control (type name "ImageList"), with its ListImages
// collection and ListImage items: Index, Key, Picture and Draw.
//
// Controls of the library that are given such a list reach it only late-bound: hImageList,
// ImageWidth, ImageHeight, ListImages(key).Index, ListImages(n).Picture and ListImages.Count. The
// platform image list behind hImageList is made when first asked for (or when the first image is
// added) at the ImageWidth x ImageHeight in force then; the size cannot change while it holds images.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "uxkit2/comctl/ImageList.h"
#include "uxkit2/gdi/Picture.h"
#include "uxkit2/host/UserControl.h"

namespace plat::host {

class ImageListControl;

class ListImage : public DispatchObject {
  public:
    ListImage(std::shared_ptr<ImageListControl> owner, int index) : owner_(std::move(owner)), index_(index) {}
    const ClassInfo& Class() const override;

    int32_t Index() const { return index_ + 1; }
    std::string Key() const;
    Variant Picture() const;
    // Draws the image with an ILD_ style; a device context of 0 only makes sure the list exists.
    void Draw(int32_t hDC, int32_t x, int32_t y, int32_t style);

  private:
    std::shared_ptr<ImageListControl> owner_;
    int index_;
};

class ListImages : public DispatchObject {
  public:
    explicit ListImages(std::weak_ptr<ImageListControl> owner) : owner_(std::move(owner)) {}
    const ClassInfo& Class() const override;

    int32_t Count() const;
    // By 1-based position or by key (compared without regard to case): 35600 "Index out of bounds" for
    // a position outside 1..Count, 35601 "Element not found" for an unknown key.
    std::shared_ptr<ListImage> Item(const Variant& index);
    // A bitmap or icon picture, appended or placed at a 1-based Index; 35602 for a key in use, 380
    // for anything but a bitmap or icon picture.
    std::shared_ptr<ListImage> Add(const Variant& index, const Variant& key, const Variant& picture);
    void Remove(const Variant& index);
    void Clear();

  private:
    std::shared_ptr<ImageListControl> Owner() const;
    std::weak_ptr<ImageListControl> owner_;
};

class ImageListControl : public UserControl {
  public:
    ImageListControl() = default;
    ~ImageListControl() override;
    const ClassInfo& Class() const override;

    int32_t ImageWidth() const { return width_; }
    int32_t ImageHeight() const { return height_; }
    // 380 for a size below 1, or for a change while the list holds images.
    void SetImageWidth(int32_t w);
    void SetImageHeight(int32_t h);
    // The colour made transparent in bitmaps as they are added.
    uint32_t MaskColor() const { return maskColour_; }
    void SetMaskColor(uint32_t c) { maskColour_ = c; }
    int32_t hImageList();
    std::shared_ptr<ListImages> GetListImages();

  private:
    friend class ListImages;
    friend class ListImage;
    struct Entry {
        std::string key;
        PicturePtr picture;
    };
    HIMAGELIST EnsureList();
    int Find(const Variant& index) const; // 0-based; -1 none; raises for a bad position or key
    void Rebuild();

    int32_t width_ = 16;
    int32_t height_ = 16;
    uint32_t maskColour_ = 0xC0C0C0;
    HIMAGELIST list_ = 0;
    std::vector<Entry> images_;
    std::shared_ptr<ListImages> listImages_;
};

} // namespace plat::host
