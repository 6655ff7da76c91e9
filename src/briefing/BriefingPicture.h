#pragma once

class QImage;
class QTextCursor;

namespace BriefingPicture {
// Puts the picture in place of the cursor's selection, in its own size, as an image resource of the document
// (named by its content), where the RTF writer finds it.
void insert(QTextCursor& cursor, const QImage& picture);
} // namespace BriefingPicture
