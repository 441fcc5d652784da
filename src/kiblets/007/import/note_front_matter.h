#pragma once

#include "util/tdatetime.h"

#include <QString>

// The small front matter a note's Markdown file begins with:
//   ---
//   title: "..."
//   created: 2024-05-10T09:00:00.000
//   updated: 2024-05-10T09:30:00.000
//   flags: [starred]
//   group: "..."
//   subgroup: "..."
//   ---
// Strings are written in double quotes with \" \\ \n \r \t escapes; other front matters (any
// "key: value" lines) are read for the keys known here and the rest is passed over.
struct T007FrontMatter {
    bool HasTitle = false;
    QString Title;
    TDateTime Created = 0;
    TDateTime Updated = 0;
    int Flag = 0;        // 0 none, 1 starred, 2 to do, 3 done
    QString Group;       // first-level group
    QString SubGroup;    // second-level group, empty for none

    // The block, ending with the closing "---" line and a line break.
    QString Write() const;
    // Reads a front matter at the start of AText into AFront and answers the text after it
    // (all of AText when there is none).
    static QString Split(const QString& AText, T007FrontMatter& AFront);

    static QString FlagName(int AFlag);
    static int FlagFromName(const QString& AName);
};
