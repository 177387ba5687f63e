#pragma once

#include <string>
#include <vector>

#include "toolkit/resource_file.h"

namespace oak {

// The scrolling list viewer and the list fields built on it: drop-down
// lists (kind 13) and list boxes (kind 14). Item number i (1-based) of a
// list is items[i - 1]; count may be smaller than items.size().

// Markers at the left of a list: more items above / below.
constexpr int ListMoreAbove = 30;
constexpr int ListMoreBelow = 31;

struct ListFieldState {
    // Set by a screen before it answers a drop-down's request for its items
    // when blank items are to be hidden; every request clears it.
    bool SkipBlankItems = false;
    void Reset() { *this = ListFieldState{}; }
};
ListFieldState& ListFields();

// Shows items top.. in rows rows of width columns (plus the marker column
// and a trailing space) and lets the user move sel with the arrows, pages,
// Home, End and a type-ahead search echoed at (echoRow, echoCol) when
// echoRow > 0. keys: the keys that end it (out: the key that did), or
// "DRAW ONLY" to draw and return. sel and top are kept in range.
void ListViewer(int row, int col, int rows, int width, const std::vector<std::string>& items,
                std::string& keys, int count, int& sel, int normalAttr, int selAttr, int echoRow,
                int echoCol, int& top);

// RunDialog's steps for a drop-down list and a list box; see RunEntryField
// for key and withFocus.
void RunDropDown(DialogHeader& header, DialogField& field, const std::vector<std::string>& lists,
                 int listCount, std::string& key, bool withFocus);
void RunListBox(DialogHeader& header, DialogField& field, const std::vector<std::string>& lists,
                int listCount, std::string& key, bool withFocus);

} // namespace oak
