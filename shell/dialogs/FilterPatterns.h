#pragma once
// The predefined file filters of folder views, in one table: the custom-filter dialog lists their
// names, and the "Files of Type" actions of the main menu and of the lists' pop-up menu (one
// action per filter, in the same order, tagged with its index) set their patterns. A filter is a
// list of wildcard patterns, each ended by ";".
//
// Filter 0 is also the program's media filter list: every kind of file it plays or opens.

#include <QString>

struct FilterPreset {
    // As the custom-filter dialog lists it ("Only Music Items").
    QString Name;
    // The caption of its "Files of Type" action ("Only &Music Items").
    QString MenuCaption;
    QString Pattern;
};

constexpr int kFilterPresetCount = 12;

// The filter at Index (0 .. kFilterPresetCount - 1); raises ETAVError for any other index.
const FilterPreset& FilterPresetAt(int Index);
// The pattern of the filter at Index; "" for an index outside the table.
QString FilterPattern(int Index);
// The first filter whose pattern equals Filter character for character (letter case counts);
// -1 for none (a custom filter).
int FilterPresetIndexOf(const QString& Filter);
