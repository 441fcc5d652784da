#pragma once

#include "data/entity_info.h"

#include <QString>

// A row of the notepad's note table "t_007_Article".
class TEntity_007_Article : public TMyEntityInfo {
public:
    int ArticleID = 0;
    int GroupID = 0;   // 0: in no group; may name a group deleted since
    QString Title;     // at most TitleMaxLength characters
    QString Content;   // plain text, line breaks stored as CR LF
    int Flag = 0;      // TArticleFalgList: 0 none, 1 starred, 2 to do, 3 done
    TDateTime CreationDateTime = 0;
    TDateTime UpdateDateTime = 0;

    // The TITLE column holds this many characters.
    static constexpr int TitleMaxLength = 200;

    static const TEntityClass& EntityClass();
    const TEntityClass* ClassTable() const override { return &EntityClass(); }
};

// A note.
class T007Article : public TEntity_007_Article {
public:
    // Reads the note with that identifier from the database; false (and the object unchanged)
    // when there is none.
    bool Load_ByID(const TAnyDB_Firedac_Firebird* ADatabase, int AArticleID, TDbError* AError = nullptr);
};
