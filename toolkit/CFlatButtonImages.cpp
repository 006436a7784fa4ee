// The image side of the flat button: icons and bitmaps with their derived grey and dark
// copies, bitmap masks for transparent drawing, image placement beside the caption, and the
// snapshot of the parent's pixels that a transparent button paints as its background.
#include "CFlatButton.h"

namespace {

// A memory DC with one bitmap selected, put back on destruction.
class SelectedBitmap {
public:
    // A null first argument gives a DC compatible with the screen. A bitmap can be selected into
    // only one DC at a time, so selecting one that another DC still holds leaves m_old null, which
    // ok() reports.
    SelectedBitmap(HDC like, HBITMAP bitmap) : m_dc(::CreateCompatibleDC(like)), m_old(nullptr)
    {
        if (m_dc)
            m_old = ::SelectObject(m_dc, bitmap);
    }
    ~SelectedBitmap()
    {
        // The previous bitmap goes back in before the DC is deleted, so that the caller's bitmap
        // ends up selected nowhere and can be deleted or selected elsewhere. The bitmap itself
        // stays the caller's.
        if (m_dc) {
            ::SelectObject(m_dc, m_old);
            ::DeleteDC(m_dc);
        }
    }
    // A copy would delete the same DC a second time.
    SelectedBitmap(const SelectedBitmap&) = delete;
    SelectedBitmap& operator=(const SelectedBitmap&) = delete;
    // Lends the DC to GDI calls. The handle is valid only while this object lives.
    operator HDC() const { return m_dc; }
    bool ok() const { return m_dc && m_old; }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// The one rule for derived images: dark takes a quarter off each channel, otherwise the pixel
// turns grey. The icon and the bitmap copies both go through it.
COLORREF CopyPixel(COLORREF p, bool dark)
{
    return dark ? CFlatButton::DarkenColour(p, 0.25) : CFlatButton::GreyColour(p);
}

} // namespace

// Weighs the channels by perceived brightness and uses the sum for all three. Pure red (255, 0, 0)
// gives 255 * 299 / 1000 = 76, so RGB(76, 76, 76).
COLORREF CFlatButton::GreyColour(COLORREF c)
{
    // In thousandths, so that white stays 255 on every architecture (0.299 + 0.587 + 0.114
    // in floating point falls short of 1 on some).
    int v = (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000;
    v = v > 255 ? 255 : v;
    return RGB(v, v, v);
}

COLORREF CFlatButton::DarkenColour(COLORREF c, double factor)
{
    // Written as a negated range test so that a NaN factor also returns the colour unchanged.
    if (!(factor > 0.0 && factor <= 1.0))
        return c;
    // The factor is the share taken away, not the share kept: with 0.25 a channel of 200 becomes
    // 150 and 255 becomes 191, the fraction being cut off. A factor of 1 gives black.
    auto down = [factor](int ch) { return static_cast<int>(ch - factor * ch); };
    return RGB(down(GetRValue(c)), down(GetGValue(c)), down(GetBValue(c)));
}

// Takes the size from the hotspot, which for an icon lies at its centre: a 32 by 32 icon reports
// 16, 16. On failure the width and height are left as they were.
bool CFlatButton::ReadIconSize(HICON icon, int& width, int& height)
{
    ICONINFO info = {};
    if (!::GetIconInfo(icon, &info))
        return false;
    width = static_cast<int>(info.xHotspot) * 2;
    height = static_cast<int>(info.yHotspot) * 2;
    // GetIconInfo creates new bitmaps for the caller at each call. Without these deletes every
    // measurement would leak GDI objects.
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    return true;
}

// Builds a new icon whose colour pixels went through CopyPixel and whose mask is that of the
// source, so the shape stays the same. The caller owns the result. It is null when the icon cannot
// be read or has no colour bitmap, as with a monochrome icon.
HICON CFlatButton::CopyIcon(HICON icon, bool dark)
{
    ICONINFO info = {};
    if (!::GetIconInfo(icon, &info))
        return nullptr;
    HICON result = nullptr;
    BITMAP bm = {};
    const int w = static_cast<int>(info.xHotspot) * 2, h = static_cast<int>(info.yHotspot) * 2;
    if (info.hbmColor && ::GetObjectA(info.hbmColor, sizeof bm, &bm)) {
        HBITMAP copy = ::CreateBitmap(w, h, bm.bmPlanes, bm.bmBitsPixel, nullptr);
        if (copy) {
            {
                // The inner block ends the selection of both bitmaps before the copy is handed to
                // CreateIconIndirect and deleted.
                SelectedBitmap from(nullptr, info.hbmColor), to(nullptr, copy);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        COLORREF p = ::GetPixel(from, x, y);
                        ::SetPixel(to, x, y, p == RGB(0, 0, 0) ? p : CopyPixel(p, dark));
                    }
            }
            // TRUE makes an icon rather than a cursor.
            ICONINFO made = { TRUE, info.xHotspot, info.yHotspot, info.hbmMask, copy };
            // The system copies both bitmaps into the new icon, so the copy and the mask are still
            // ours to delete afterwards.
            result = ::CreateIconIndirect(&made);
            ::DeleteObject(copy);
        }
    }
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    return result;
}

// Returns a new grey or dark bitmap owned by the caller, or null. Pixels of the keep colour are
// carried over untouched because MakeMask later finds the transparent area by exact colour:
// magenta (255, 0, 255) would otherwise turn into grey 105 and be drawn as part of the picture.
HBITMAP CFlatButton::CopyBitmap(HBITMAP bitmap, COLORREF keep, bool dark)
{
    BITMAP bm = {};
    if (!::GetObjectA(bitmap, sizeof bm, &bm))
        return nullptr;
    // The screen DC is needed for a colour bitmap. A fresh memory DC holds a monochrome one, and a
    // bitmap compatible with it would have one bit per pixel.
    HDC screen = ::GetDC(nullptr);
    HBITMAP copy = ::CreateCompatibleBitmap(screen, bm.bmWidth, bm.bmHeight);
    ::ReleaseDC(nullptr, screen);
    if (!copy)
        return nullptr;
    SelectedBitmap from(nullptr, bitmap), to(nullptr, copy);
    for (int y = 0; y < bm.bmHeight; ++y)
        for (int x = 0; x < bm.bmWidth; ++x) {
            COLORREF p = ::GetPixel(from, x, y);
            ::SetPixel(to, x, y, p == keep ? p : CopyPixel(p, dark));
        }
    return copy;
}

// Needs the bitmap, size and transparent colour of the record already filled in. It changes the
// colour bitmap as well as making the mask, so anything that needs the original pixels must read
// them before this call.
BOOL CFlatButton::MakeMask(BitmapImage& image)
{
    HBITMAP mask = ::CreateBitmap(image.width, image.height, 1, 1, nullptr);
    if (!mask)
        return FALSE;
    {
        SelectedBitmap colour(nullptr, image.bitmap), mono(nullptr, mask);
        if (!colour.ok() || !mono.ok()) {
            ::DeleteObject(mask);
            return FALSE;
        }
        // Pixels of the transparent colour become white in the mask, all others black ...
        ::SetBkColor(colour, image.transparent);
        ::BitBlt(mono, 0, 0, image.width, image.height, colour, 0, 0, SRCCOPY);
        // ... and black in the colour bitmap, so that they OR away when it is drawn.
        ::SetTextColor(colour, RGB(255, 255, 255));
        ::SetBkColor(colour, RGB(0, 0, 0));
        ::BitBlt(colour, 0, 0, image.width, image.height, mono, 0, 0, SRCAND);
    }
    // From here the record owns the mask, and ReleaseImages deletes it.
    image.mask = mask;
    return TRUE;
}

// Empties all image records. With destroy FALSE the handles are only forgotten, not freed. The
// functions that set new images call this first, which also ends any match with the remembered
// icon source.
void CFlatButton::ReleaseImages(BOOL destroy)
{
    m_iconsLoaded = false;
    if (destroy) {
        // Icons given to ShowIcons belong to their giver and must survive. The flag is therefore
        // tested here and cleared only after the loop.
        if (!m_iconsShown)
            for (IconImage& i : m_iconImages)
                if (i.icon)
                    ::DestroyIcon(i.icon);
        for (BitmapImage& b : m_bitmapImages) {
            if (b.bitmap)
                ::DeleteObject(b.bitmap);
            if (b.mask)
                ::DeleteObject(b.mask);
        }
    }
    m_iconsShown = false;
    for (IconImage& i : m_iconImages)
        i = IconImage{};
    for (BitmapImage& b : m_bitmapImages)
        b = BitmapImage{};
}

// Gives a record with all fields empty, not just a zero size, when the icon is null or unreadable,
// so a caller needs to test only the icon field.
CFlatButton::IconImage CFlatButton::Measured(HICON icon)
{
    IconImage image = { icon, 0, 0 };
    if (!icon || !ReadIconSize(icon, image.width, image.height))
        return IconImage{};
    return image;
}

// Swaps in records measured beforehand, so changing faces makes no system objects. An empty first
// record leaves the button without images, and the second is then ignored.
int CFlatButton::ShowIcons(const IconImage& first, const IconImage& second)
{
    ReleaseImages(TRUE);
    if (first.icon) {
        m_iconImages[0] = first;
        m_iconImages[1] = second;
        // Set after ReleaseImages, which clears it. Without it the next release would destroy
        // icons the button does not own.
        m_iconsShown = true;
    }
    Repaint(TRUE);
    return BUTTON_OK;
}

int CFlatButton::LoadIcons(int id, int secondId)
{
    return LoadIconsSized(id, 0, 0, secondId, 0, 0);
}

// A width and height of 0 load the icon at the size stored in the resource. The second icon is
// looked up in the module where the first was found.
int CFlatButton::LoadIconsSized(int id, int width, int height, int secondId, int secondWidth, int secondHeight)
{
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA(id), RT_GROUP_ICON);
    const IconSource source = { module, id, width, height, secondId, secondWidth, secondHeight };
    // The same request again returns at once, without loading or repainting.
    if (m_iconsLoaded && source == m_iconSource)
        return BUTTON_OK;
    HICON first = static_cast<HICON>(
        ::LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
    // The derive values travel as fake handles, and 0 becomes a null handle meaning no second
    // image. Any other id is replaced by a really loaded icon below.
    HICON second = DeriveIcon(secondId);
    if (secondId != IMAGE_DERIVE_GREY && secondId != IMAGE_DERIVE_DARK && secondId != 0)
        second = static_cast<HICON>(::LoadImageA(module, MAKEINTRESOURCEA(secondId), IMAGE_ICON, secondWidth,
                                                 secondHeight, LR_DEFAULTCOLOR));
    const int result = AttachIcons(first, second);
    // Recorded after AttachIcons, because its call to ReleaseImages resets m_iconsLoaded.
    m_iconSource = source;
    // The icon is checked as well as the result, since AttachIcons also returns BUTTON_OK for a
    // null first icon. A load that gave nothing is thus tried again next time.
    m_iconsLoaded = result == BUTTON_OK && m_iconImages[0].icon != nullptr;
    return result;
}

// Takes ownership of both handles on every path, including the failing ones, so the caller must
// not destroy them afterwards. The images held before are destroyed first.
int CFlatButton::AttachIcons(HICON first, HICON second)
{
    ReleaseImages(TRUE);
    // The derive markers are not real icons and must never reach DestroyIcon.
    const bool derive = second == DeriveIcon(IMAGE_DERIVE_GREY) || second == DeriveIcon(IMAGE_DERIVE_DARK);
    if (!first) {
        // Without a first icon the button has no images; a second one given is still ours.
        if (second && !derive)
            ::DestroyIcon(second);
        Repaint(TRUE);
        return BUTTON_OK;
    }
    m_iconImages[0].icon = first;
    if (!ReadIconSize(first, m_iconImages[0].width, m_iconImages[0].height)) {
        // The second icon is not in a record yet, so ReleaseImages would miss it.
        if (second && !derive)
            ::DestroyIcon(second);
        ReleaseImages(TRUE);
        return BUTTON_BAD_RESOURCE;
    }
    if (second) {
        HICON rest = derive ? CopyIcon(first, second == DeriveIcon(IMAGE_DERIVE_DARK)) : second;
        // Stored before it is checked, so that ReleaseImages frees it if the size cannot be read.
        m_iconImages[1].icon = rest;
        if (!rest || !ReadIconSize(rest, m_iconImages[1].width, m_iconImages[1].height)) {
            ReleaseImages(TRUE);
            return BUTTON_BAD_RESOURCE;
        }
    }
    Repaint(TRUE);
    return BUTTON_OK;
}

int CFlatButton::LoadBitmaps(int id, COLORREF transparent, int secondId, COLORREF secondTransparent)
{
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA(id), RT_BITMAP);
    HBITMAP first = static_cast<HBITMAP>(::LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, 0));
    HBITMAP second = DeriveBitmap(secondId);
    if (secondId != IMAGE_DERIVE_GREY && secondId != IMAGE_DERIVE_DARK && secondId != 0)
        second = static_cast<HBITMAP>(::LoadImageA(module, MAKEINTRESOURCEA(secondId), IMAGE_BITMAP, 0, 0, 0));
    return AttachBitmaps(first, transparent, second, secondTransparent);
}

// Owns both bitmaps from the call on, whatever the result. Each stored bitmap gets its own mask
// and is blackened in its transparent area by MakeMask. For a derived second image
// secondTransparent is not used: the copy keeps the first one's colour.
int CFlatButton::AttachBitmaps(HBITMAP first, COLORREF transparent, HBITMAP second, COLORREF secondTransparent)
{
    ReleaseImages(TRUE);
    const bool derive = second == DeriveBitmap(IMAGE_DERIVE_GREY) || second == DeriveBitmap(IMAGE_DERIVE_DARK);
    HBITMAP given = derive ? nullptr : second;
    if (!first) {
        if (given)
            ::DeleteObject(given);
        Repaint(TRUE);
        return BUTTON_OK;
    }
    // Once the second bitmap is in its record, ReleaseImages deletes it, and the comparison keeps
    // it from being deleted twice.
    auto fail = [&](int result) {
        // A given second bitmap not yet stored is still ours to free.
        if (given && m_bitmapImages[1].bitmap != given)
            ::DeleteObject(given);
        ReleaseImages(TRUE);
        return result;
    };
    BitmapImage& hot = m_bitmapImages[0];
    hot.bitmap = first;
    hot.transparent = transparent;
    BITMAP bm = {};
    if (!::GetObjectA(first, sizeof bm, &bm))
        return fail(BUTTON_BAD_RESOURCE);
    hot.width = bm.bmWidth;
    hot.height = bm.bmHeight;
    if (derive) {
        // Copied before the mask blackens the transparent pixels of the first bitmap.
        BitmapImage& rest = m_bitmapImages[1];
        rest.bitmap = CopyBitmap(first, transparent, second == DeriveBitmap(IMAGE_DERIVE_DARK));
        rest.transparent = transparent;
        rest.width = hot.width;
        rest.height = hot.height;
        if (!rest.bitmap)
            return fail(BUTTON_BAD_RESOURCE);
    }
    if (!MakeMask(hot))
        return fail(BUTTON_MASK_FAILED);
    if (derive && !MakeMask(m_bitmapImages[1]))
        return fail(BUTTON_MASK_FAILED);
    if (given) {
        BitmapImage& rest = m_bitmapImages[1];
        // Stored first, so that from here on a failure leaves the freeing to ReleaseImages.
        rest.bitmap = given;
        rest.transparent = secondTransparent;
        if (!::GetObjectA(given, sizeof bm, &bm))
            return fail(BUTTON_BAD_RESOURCE);
        rest.width = bm.bmWidth;
        rest.height = bm.bmHeight;
        if (!MakeMask(rest))
            return fail(BUTTON_MASK_FAILED);
    }
    Repaint(TRUE);
    return BUTTON_OK;
}

int CFlatButton::SetImageAlignment(BYTE alignment, BOOL repaint)
{
    // BYTE has no negative values, so the upper bound is the only check. A bad value leaves the
    // current alignment in place.
    if (alignment > ALIGN_IMAGE_OVERLAP)
        return BUTTON_BAD_ALIGN;
    m_imageAlign = alignment;
    Repaint(repaint);
    return BUTTON_OK;
}

// Resizes the window to the first image, an icon before a bitmap, and drops the image margin so
// that nothing shifts it. Without an image nothing changes. The position is kept, and no redraw is
// asked for.
void CFlatButton::FitToImage()
{
    int w = 0, h = 0;
    if (m_iconImages[0].icon) {
        w = m_iconImages[0].width;
        h = m_iconImages[0].height;
    } else if (m_bitmapImages[0].bitmap) {
        w = m_bitmapImages[0].width;
        h = m_bitmapImages[0].height;
    } else {
        return;
    }
    m_imageMargin = CPoint(0, 0);
    SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

// Index 0 is the hot image, 1 the resting one. A check box goes by its pressed state alone, so
// hovering does not change its picture; another button is hot when pressed or under the pointer.
// Without a second image the first serves for both.
int CFlatButton::ImageIndex(BOOL pressed, bool hasSecond) const
{
    const bool hot = m_checkBox ? pressed != FALSE : (pressed || m_mouseOver);
    if (hot)
        return 0;
    return hasSecond ? 1 : 0;
}

// Returns where the image goes and cuts its room out of the caller's caption rectangle. Placing
// moves left and top; right and bottom are not fitted to w and h, so PaintBitmap takes only the
// corner from here.
CRect CFlatButton::PlaceImage(BOOL hasCaption, const CRect& item, CRect* caption, BOOL pressed, int w, int h) const
{
    CRect image(item);
    const int mx = m_imageMargin.x, my = m_imageMargin.y;
    switch (m_imageAlign) {
    case ALIGN_IMAGE_LEFT:
        if (hasCaption) {
            // With an item 100 by 40 at the origin, a 16 by 16 image and a margin of 4, the image
            // starts at x 4 and the caption moves right by 20. Without a caption the image is
            // centred at x 42. Either way its top is at 12.
            image.left += mx;
            caption->left += w + mx;
        } else {
            image.left += (image.Width() - w) / 2;
        }
        image.top += (image.Height() - h) / 2;
        break;
    case ALIGN_IMAGE_TOP:
        image.left += (image.Width() - w) / 2;
        if (hasCaption) {
            image.top = my;
            caption->top += h;
        } else {
            image.top += (image.Height() - h) / 2;
        }
        break;
    case ALIGN_IMAGE_RIGHT:
        if (hasCaption) {
            caption->right = caption->Width() - w - mx;
            caption->left = mx;
            CRect client;
            GetClientRect(&client);
            image.left = client.right - w - mx;
            image.top += (image.Height() - h) / 2;
        } else {
            image.left += (image.Width() - w) / 2;
        }
        break;
    // ALIGN_IMAGE_OVERLAP comes here: the image starts at the item's top left corner, and the
    // caption keeps its whole area.
    default:
        break;
    }
    // Only the image moves here, not the caption. A check box shows being pressed by its choice of
    // image instead.
    if (pressed && !m_checkBox)
        image.OffsetRect(m_pressShift);
    return image;
}

int CFlatButton::PaintIcon(CDC* dc, BOOL hasCaption, CRect item, CRect* caption, BOOL pressed, BOOL disabled)
{
    const IconImage& icon = m_iconImages[ImageIndex(pressed, m_iconImages[1].icon != nullptr)];
    CRect r = PlaceImage(hasCaption, item, caption, pressed, icon.width, icon.height);
    dc->DrawState(r.TopLeft(), r.Size(), icon.icon, disabled ? DSS_DISABLED : DSS_NORMAL, static_cast<HBRUSH>(nullptr));
    return BUTTON_OK;
}

int CFlatButton::PaintBitmap(CDC* dc, BOOL hasCaption, CRect item, CRect* caption, BOOL pressed, BOOL disabled)
{
    const BitmapImage& image = m_bitmapImages[ImageIndex(pressed, m_bitmapImages[1].bitmap != nullptr)];
    CRect r = PlaceImage(hasCaption, item, caption, pressed, image.width, image.height);
    // These selections fail if another DC still holds one of the bitmaps, and then nothing is
    // drawn. The caption has already been given its place by then.
    SelectedBitmap bits(dc->m_hDC, image.bitmap), mask(dc->m_hDC, image.mask);
    if (!bits.ok() || !mask.ok())
        return BUTTON_BAD_RESOURCE;
    if (disabled && m_greyWhenDisabled) {
        // DrawState takes a single bitmap without a mask, so the picture is first put together on
        // white, which stands in for the transparent pixels.
        HBITMAP scratch = ::CreateCompatibleBitmap(dc->m_hDC, image.width, image.height);
        if (!scratch)
            return BUTTON_BAD_RESOURCE;
        {
            // The block ends the selection before DrawState gets the bitmap, as it must not be
            // held by another DC then.
            SelectedBitmap s(dc->m_hDC, scratch);
            RECT all = { 0, 0, image.width, image.height };
            ::FillRect(s, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
            ::SetBkColor(s, RGB(255, 255, 255));
            ::SetTextColor(s, RGB(0, 0, 0));
            ::BitBlt(s, 0, 0, image.width, image.height, mask, 0, 0, SRCAND);
            ::BitBlt(s, 0, 0, image.width, image.height, bits, 0, 0, SRCPAINT);
        }
        dc->DrawState(r.TopLeft(), CSize(image.width, image.height), scratch, DSS_DISABLED,
                      static_cast<HBRUSH>(nullptr));
        ::DeleteObject(scratch);
    } else {
        // A monochrome source is drawn with the target's text colour for 0 bits and its background
        // colour for 1 bits. Black and white make the mask work as all zeros and all ones; other
        // colours left in the DC would tint the result.
        COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
        COLORREF oldBk = dc->SetBkColor(RGB(255, 255, 255));
        // The mask clears the picture's pixels and keeps the rest, then the OR adds the picture.
        // Over a background of 200, a transparent pixel gives 200 & 255 | 0 = 200, and a picture
        // pixel of 90 gives 200 & 0 | 90 = 90.
        dc->BitBlt(r.left, r.top, image.width, image.height, CDC::FromHandle(mask), 0, 0, SRCAND);
        dc->BitBlt(r.left, r.top, image.width, image.height, CDC::FromHandle(bits), 0, 0, SRCPAINT);
        dc->SetTextColor(oldText);
        dc->SetBkColor(oldBk);
    }
    return BUTTON_OK;
}

// ---- transparent background -----------------------------------------------------------------

void CFlatButton::SetTransparent(BOOL repaint)
{
    m_transparent = TRUE;
    // The old pixels may no longer match the parent, so the next PaintSnapshot has to take new
    // ones.
    DiscardSnapshot();
    Repaint(repaint);
}

// Takes the background from the given DC instead of the parent's screen pixels. The DC must use
// the parent's client coordinates, because the button's place is worked out in them.
// SetTransparent has to come first.
int CFlatButton::SetBackgroundSource(CDC* dc)
{
    if (!m_transparent || !dc || !GetSafeHwnd())
        return BUTTON_BAD_ARGUMENT;
    DiscardSnapshot();
    CRect at;
    GetWindowRect(&at);
    GetParent()->ScreenToClient(&at);
    TakeSnapshot(dc, at);
    return BUTTON_OK;
}

// Copies an area of the button's client size, starting at the corner of `at`. Any earlier snapshot
// must be gone, since a CDC can take on only one DC at a time.
void CFlatButton::TakeSnapshot(CDC* source, const CRect& at)
{
    CRect client;
    GetClientRect(&client);
    if (!m_snapshotDC.CreateCompatibleDC(source))
        return;
    if (!m_snapshotBitmap.CreateCompatibleBitmap(source->m_hDC, client.Width(), client.Height())) {
        // Leaves no DC behind, so PaintSnapshot sees that there is no snapshot and tries again at
        // the next paint.
        m_snapshotDC.DeleteDC();
        return;
    }
    m_snapshotOld = m_snapshotDC.SelectObject(static_cast<HGDIOBJ>(m_snapshotBitmap.m_hObject));
    m_snapshotDC.BitBlt(0, 0, client.Width(), client.Height(), source, at.left, at.top, SRCCOPY);
}

void CFlatButton::DiscardSnapshot()
{
    if (m_snapshotDC.m_hDC) {
        // The bitmap has to leave the DC before it can be deleted. With no snapshot this branch is
        // skipped.
        m_snapshotDC.SelectObject(m_snapshotOld);
        m_snapshotDC.DeleteDC();
    }
    m_snapshotOld = nullptr;
    m_snapshotBitmap.DeleteObject();
}

void CFlatButton::PaintSnapshot(CDC* dc, const CRect& rect)
{
    // Taken at the first paint that needs it and then reused, so later changes in the parent show
    // only after the snapshot is discarded.
    if (!m_snapshotDC.m_hDC && GetParent()) {
        CRect at;
        GetWindowRect(&at);
        GetParent()->ScreenToClient(&at);
        CClientDC parentDC(GetParent());
        TakeSnapshot(&parentDC, at);
    }
    // If no snapshot could be taken, the background is left as it is.
    if (m_snapshotDC.m_hDC)
        dc->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &m_snapshotDC, 0, 0, SRCCOPY);
}
