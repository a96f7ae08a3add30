#pragma once
// The pictures the program carries inside itself, as Qt resource paths. They are drawn by
// tools/MakePictures.cpp and kept under resources/.

#include <array>

namespace tavelund::pictures {

// Makes the resource paths below readable. Call once at start, before loading any picture.
void load();

// The navigation buttons' icons in button order ("开始页面" to "退出系统"), 256 x 256 for the
// first and 128 x 128 for the others.
inline constexpr std::array<const char*, 7> kNavigationIcons = {
    ":/pictures/nav-start.png", ":/pictures/nav-single.png",   ":/pictures/nav-list.png",
    ":/pictures/nav-shop.png",  ":/pictures/nav-settings.png", ":/pictures/nav-help.png",
    ":/pictures/nav-exit.png"};

// The banners (695 x 38) of the modes that navigation buttons 1 to 6 lead to: start page, the
// single-item, list and shop collection modes, settings, help.
inline constexpr std::array<const char*, 6> kBanners = {
    ":/pictures/banner-start.jpg", ":/pictures/banner-single.jpg",   ":/pictures/banner-list.jpg",
    ":/pictures/banner-shop.jpg",  ":/pictures/banner-settings.jpg", ":/pictures/banner-help.jpg"};

inline constexpr const char* kSplash = ":/pictures/splash.png";           // 460 x 280
inline constexpr const char* kExitIcon = ":/pictures/exit-icon.png";      // 40 x 40
inline constexpr const char* kWindowIcon = ":/pictures/window-icon.png";  // 128 x 128

}  // namespace tavelund::pictures
