#pragma once

class QTextCharFormat;
class QTextDocument;

// The briefing editor's starting points: its own character format, and the template of a weekly briefing.
namespace BriefingTemplate {
// Red, bold, 48-pixel 华文中宋: what the editor gives text before anything else is chosen.
QTextCharFormat editorFormat();
// Replaces the document's content by the template: the header, the issue line, a rule and five section headings,
// each followed by an empty line to write in. Each line starts from the formats of the line before, as typing in
// the editor would, and changes only what the template sets.
void build(QTextDocument& document);
} // namespace BriefingTemplate
