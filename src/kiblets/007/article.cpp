/*
 * Describes the note row's columns to the entity framework and loads one note by identifier.
 * Loading is handed to T007NoteStore, which fills the object in place.
 */
#include "kiblets/007/article.h"

#include "kiblets/007/note_store.h"

const TEntityClass& TEntity_007_Article::EntityClass()
{
    // The function-local static builds the table once, on the first call. Each entry ties a column
    // name and its storage kind to a member pointer, so a column added to the class needs an entry
    // here too.
    static const TEntityClass table{
        QStringLiteral("TEntity_007_Article"),
        nullptr,
        {EntityField("ArticleID", emtInteger, &TEntity_007_Article::ArticleID),
         EntityField("GroupID", emtInteger, &TEntity_007_Article::GroupID),
         EntityField("Title", emtText, &TEntity_007_Article::Title),
         EntityField("Content", emtText, &TEntity_007_Article::Content),
         EntityField("Flag", emtInteger, &TEntity_007_Article::Flag),
         EntityField("CreationDateTime", emtDateTime, &TEntity_007_Article::CreationDateTime),
         EntityField("UpdateDateTime", emtDateTime, &TEntity_007_Article::UpdateDateTime)}};
    return table;
}

bool T007Article::Load_ByID(const TAnyDB_Firedac_Firebird* ADatabase, int AArticleID, TDbError* AError)
{
    // A temporary store bound to ADatabase reads the row straight into *this. The result and any
    // error text come from the store.
    return T007NoteStore(ADatabase).Load_ByID(AArticleID, *this, AError);
}
