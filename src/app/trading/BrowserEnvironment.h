#pragma once

namespace fs::gui {

// The language of the embedded browsers' own pages.
inline constexpr char kBrowserLanguageFlag[] = "--lang=zh-CN";

// Prepares the embedded browsers' engine; call before the application
// object exists. The browsers speak Chinese. Without a display (the offscreen platform) pages are drawn
// in software; run as root, Chromium's sandbox cannot start and is switched
// off (as it must be, only then).
void PrepareEmbeddedBrowsers();

// Whether this program shows embedded browsers: built with Qt WebEngine and
// not switched off with FUNDSCORER_NO_BROWSER=1.
bool EmbeddedBrowsersEnabled();

} // namespace fs::gui
