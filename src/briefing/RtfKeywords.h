#pragma once

#include <QByteArrayView>

// The control words the reader acts on, each by what it does.
enum class RtfKeyword {
    Unknown,
    FontTable,
    ColourTable,
    Picture,
    ShapePicture,
    Shape,
    ShapeInstructions,
    ShapePropertyName,
    ShapePropertyValue,
    ShapeLeft,
    ShapeTop,
    ShapeRight,
    ShapeBottom,
    SkippedDestination,
    DefaultFont,
    DefaultEastAsianFont,
    DocumentCodepage,
    FontCharset,
    Red,
    Green,
    Blue,
    PngBlip,
    JpegBlip,
    Bitmap,
    GoalWidth,
    GoalHeight,
    ScaleX,
    ScaleY,
    Plain,
    Font,
    FontSize,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    StrikeOut,
    Colour,
    SingleByteRun,
    DoubleByteRun,
    RightToLeftRun,
    AssociatedFont,
    AssociatedFontSize,
    AssociatedBold,
    AssociatedItalic,
    ParagraphDefault,
    AlignLeft,
    AlignCentre,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstLineIndent,
    SpaceBefore,
    SpaceAfter,
    Paragraph,
    Character,
    FootnoteReference,
    Unicode,
    UnicodeSkip,
};

struct RtfKeywordEntry {
    RtfKeyword keyword = RtfKeyword::Unknown;
    char16_t character = 0; // for RtfKeyword::Character
};

// What a control word does; RtfKeyword::Unknown for words the reader passes over.
RtfKeywordEntry rtfKeywordOf(QByteArrayView word);
