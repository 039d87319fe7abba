#pragma once
// Services calls into pieces that are not in the game yet. Each is one named place that the piece's
// arrival fills in; until then it answers "not available" and does nothing.
namespace ServicesLaterSteps {

// The banner strip of the banner-root window exists (UIBannerPlaceHolder.inst). Filled by the
// banner-root window; until then there is none, so the strip is never shown or updated.
inline bool BannerPlaceHolderExists() { return false; }
// UIBannerPlaceHolder.ShowBanner on the strip. Filled by the banner-root window.
inline void BannerPlaceHolderShowBanner() {}

}  // namespace ServicesLaterSteps
