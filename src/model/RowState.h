#pragma once

#include <QChar>
#include <QString>

// Colour state of a grid row; the character is the code the program has always used.
enum class RowState : char {
    Read = '0',
    New = '1',         // also every empty row
    Highlighted = '2', // several keywords, a key person, or marked by the user
    History = '3',     // found before today (or found again) and not read
};

inline QChar rowStateCode(RowState state)
{
    return QChar::fromLatin1(static_cast<char>(state));
}

// A new hit's state: several keywords (joined by ",") are highlighted while red marking is on.
inline RowState newHitState(const QString& keywords, bool redMarking)
{
    return redMarking && keywords.contains(u',') ? RowState::Highlighted : RowState::New;
}
