#pragma once

#include "alerts/AlertCenter.h"

#include <QPixmap>

// The pictures of the alert pop-ups, drawn rather than loaded.
namespace PopupPictures {
QPixmap newPostBadge();    // 30 x 30, "新"
QPixmap storedPostBadge(); // 30 x 30, "旧", laid over the new-post badge
QPixmap newPostIcon();     // 32 x 32, beside the return link of a new post
QPixmap separator(int width);
QPixmap serviceLogo(MicroblogService service); // 30 x 30
QPixmap person();                              // 44 x 60
QPixmap returnIcon();                          // 24 x 24, beside the return link
} // namespace PopupPictures
