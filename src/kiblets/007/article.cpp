#include "kiblets/007/article.h"

const TEntityClass& TEntity_007_Article::EntityClass()
{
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

bool T007Article::Load_ByID(int AArticleID)
{
    return LoadSingleRecord_ByID(QStringLiteral("select * from t_007_Article"), QStringLiteral("ArticleID"),
                                 AArticleID);
}
