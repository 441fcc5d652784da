/*
 * Offers back, at start-up, the note drafts a run left unsaved. Run takes the scan of the draft
 * store, reports refused folders and damaged files, and counts the drafts of each note so every
 * question can say which of several it is. For each draft it loads the stored note: a draft equal
 * to that note is dropped without asking, and a draft whose note cannot be read, or any draft once
 * the program is closing, is kept. Every other draft is put to the user as restore, discard or
 * later. Restore writes through the note store's ordinary post, editing the note in place or
 * adding a new one in the group GroupForNewNote picks, and the counts go into TResult.
 */
#include "kiblets/007/draft_recovery.h"

#include "data/dataset.h"
#include "data/field.h"
#include "host/globals.h"
#include "host/program_closing.h"
#include "kiblets/007/article.h"
#include "kiblets/007/note_drafts.h"
#include "kiblets/007/note_store.h"
#include "platform/user_prompt.h"
#include "util/tx_date_time.h"
#include "views/group.h"
#include "views/group_globals.h"
#include "views/note_text.h"
#include "views/procedure_messages.h"

#include <QHash>

#include <memory>

namespace {

// Only groups of this category hold notes, so a restored new note must land in one of them.
constexpr int kCategoryID = 1;
// The preview is cut to this many characters first, then to kPreviewLines lines.
constexpr int kPreviewChars = 300;
constexpr int kPreviewLines = 8;

// Indexes into the button list passed to Choose, so their order must match it; kRestore and kLater
// are also handed to Choose as its last two arguments.
enum { kRestore = 0, kDiscard = 1, kLater = 2 };

QString Preview(const QString& AContent)
{
    // The preview is taken from the editor form of the stored content, so the cut counts what the
    // user would see there.
    const QString text = TxNoteText::ToEditorText(AContent);
    if (text.isEmpty())
        return QStringLiteral("（没有正文）");
    QString preview = text.left(kPreviewChars);
    // A note of many short lines would make the question taller than the screen.
    const QStringList lines = preview.split(u'\n');
    if (lines.size() > kPreviewLines)
        preview = lines.mid(0, kPreviewLines).join(u'\n');
    // The ellipsis is added only when something was cut, by length or by lines: a 500-character
    // text gives 300 characters plus the ellipsis, while a 100-character text of three lines comes
    // back unchanged.
    return preview.size() < text.size() ? preview + QStringLiteral("……") : preview;
}

QString TitleOf(const QString& ATitle)
{
    // A title of only spaces counts as none; any other title is returned untrimmed.
    return ATitle.trimmed().isEmpty() ? QStringLiteral("（无标题）") : ATitle;
}

QString When(TDateTime AWhen)
{
    return TxDateTime::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), AWhen);
}

QString GroupName(int AGroupID)
{
    // With no group list, or a group ID it does not know, the name falls back to the no-group
    // placeholder.
    const QString name = Groups ? Groups->GetFullGroupName_ByGroupID(AGroupID) : QString();
    return name.isEmpty() ? QStringLiteral("（无分组）") : name;
}

// AOfNote/ACount: which of the note's drafts this is, when it has more than one.
QString QuestionText(const T007NoteDraft& ADraft, const T007Article* AStored, int AGroupForNew, int AOfNote,
                     int ACount)
{
    QString text;
    // Three cases: the stored note was found; the draft names a note that is gone (ArticleID > 0
    // but nothing loaded); or the draft belongs to a note that was never saved.
    if (AStored) {
        text = QStringLiteral("文档《%1》有上次没有保存的修改（草稿时间 %2）。")
                   .arg(TitleOf(AStored->Title), When(ADraft.SavedAt));
        // The draft's own title is shown only when it differs from the stored one.
        if (ADraft.Title != AStored->Title)
            text += QStringLiteral("\n草稿中的标题：《%1》").arg(TitleOf(ADraft.Title));
        // A BaseUpdateDateTime of 0 means the base is unknown, so no warning is given; otherwise
        // the warning appears only when the note was saved again after the draft was taken.
        if (ADraft.BaseUpdateDateTime != 0 && AStored->UpdateDateTime != ADraft.BaseUpdateDateTime)
            text += QStringLiteral("\n注意：这篇文档在草稿之后又保存过（%1），恢复草稿会替换那次保存的内容。")
                        .arg(When(AStored->UpdateDateTime));
    } else if (ADraft.ArticleID > 0) {
        text = QStringLiteral("文档《%1》已经不存在了，但还有它没有保存的草稿（草稿时间 %2）。\n恢复后作为新文档保存在分组【%3】中。")
                   .arg(TitleOf(ADraft.Title), When(ADraft.SavedAt), GroupName(AGroupForNew));
    } else {
        text = QStringLiteral("有一篇新文档《%1》没有保存（草稿时间 %2）。\n恢复后作为新文档保存在分组【%3】中。")
                   .arg(TitleOf(ADraft.Title), When(ADraft.SavedAt), GroupName(AGroupForNew));
    }
    // For ACount 3 and AOfNote 2, the line reads as the second of three drafts.
    if (ACount > 1)
        text += QStringLiteral("\n这篇文档有 %1 份草稿，这是第 %2 份（按草稿时间排列）。").arg(ACount).arg(AOfNote);
    text += QStringLiteral("\n\n草稿的正文：\n%1").arg(Preview(ADraft.Content));
    text += QStringLiteral("\n\n恢复草稿，丢弃草稿，还是以后再说（下次启动时再问）？");
    return text;
}

// Drafts of one stored note are counted together; each draft of a new note stands alone.
QString NoteOf(const T007NoteDraft& ADraft)
{
    // Drafts of one stored note share the key KeyForNote(ArticleID), so they fall into one count;
    // a draft of a new note keeps its own key and counts alone.
    return ADraft.ArticleID > 0 ? T007NoteDraft::KeyForNote(ADraft.ArticleID) : ADraft.Key;
}

} // namespace

// Returns the draft's group when it exists in the notes' category, otherwise the first top-level
// group in order-text order, or 0 when there is none. Without a group list the draft's group is
// returned unchecked.
int T007DraftRecovery::GroupForNewNote(int ADraftGroupID)
{
    if (!Groups)
        return ADraftGroupID;
    // Reloads every group so the lookup sees the current list.
    Groups->LoadRecords_All();
    if (const TGroup* g = Groups->Find_ByGroupID(ADraftGroupID); g && g->CategoryID == kCategoryID)
        return ADraftGroupID;
    std::unique_ptr<TGroupList> groups = Groups->PickList_ByCategoryID(kCategoryID);
    groups->Sort_ByLastOrdersText();
    for (const TGroup* g : groups->List())
        if (g->ParentGroupID == 0)
            return g->GroupID;
    return 0;
}

bool T007DraftRecovery::Restore(const T007NoteDraft& ADraft, const T007NoteStore& AStore, int AGroupForNew,
                                int& AArticleID, TDbError* AError)
{
    // Builds a dataset with the same seven columns as the note list, updating the note table
    // through its key field.
    TDataSet query;
    for (const char* name : {"ARTICLEID", "GROUPID", "TITLE", "CONTENT", "FLAG", "CREATIONDATETIME", "UPDATEDATETIME"})
        query.AddDataField(QLatin1String(name));
    query.SetUpdateTable(T007NoteStore::TableName(), T007NoteStore::KeyFieldName());
    TDbError error;
    // An existing note is edited only when its ID is positive and it opens for modify. NotFound
    // means the note is gone and falls through to adding it; any other error aborts with the error
    // handed back.
    bool existing = ADraft.ArticleID > 0 && AStore.OpenForModify(&query, ADraft.ArticleID, &error);
    if (!existing) {
        if (error.IsError() && error.Kind != TDbErrorKind::NotFound) {
            if (AError)
                *AError = error;
            return false;
        }
        if (!AStore.OpenForAdd(&query, AError))
            return false;
    } else {
        // Puts the opened row into edit state before its fields are set.
        query.Edit();
    }
    // The title is clipped to the note's maximum title length.
    query.FieldByName(QStringLiteral("Title"))->SetAsString(ADraft.Title.left(TEntity_007_Article::TitleMaxLength));
    query.FieldByName(QStringLiteral("Content"))->SetAsString(ADraft.Content);
    // Run passes group 0 for a note that exists, so the group matters only when a row is added. On
    // failure the row is cancelled and the dataset holds nothing pending.
    if (!AStore.PostCurrentRow(&query, AGroupForNew, TxClock::Now(), AError)) {
        query.Cancel();
        return false;
    }
    // Read after the post, so for an added note this is the ID it was stored under.
    AArticleID = query.FieldByName(QStringLiteral("ArticleID"))->AsInteger();
    return true;
}

T007DraftRecovery::TResult T007DraftRecovery::Run(QWidget* AOwner, T007Drafts& ADrafts, const T007NoteStore& AStore)
{
    TResult result;
    const T007Drafts::TScan scan = ADrafts.Scan();
    if (!scan.Refused.isEmpty())
        TProcedure::MsgBox(AOwner,
                           QStringLiteral("下面的草稿文件夹是链接，或者不属于当前用户，没有使用（草稿改存到别处）：\n\n%1")
                               .arg(scan.Refused.join(u'\n')),
                           MsgFlags::IconWarning, QStringLiteral("草稿"));
    if (!scan.Damaged.isEmpty())
        TProcedure::MsgBox(AOwner,
                           QStringLiteral("有 %1 个草稿文件已经损坏，没有载入。它们已移到一旁保存：\n\n%2")
                               .arg(scan.Damaged.size())
                               .arg(scan.Damaged.join(u'\n')),
                           MsgFlags::IconWarning, QStringLiteral("草稿"));
    // The first pass only counts drafts per note; the second numbers them in the order Scan
    // returned them.
    QHash<QString, int> perNote;
    for (const T007Drafts::TFound& found : scan.Drafts)
        ++perNote[NoteOf(found.Draft)];
    QHash<QString, int> seen;
    for (const T007Drafts::TFound& found : scan.Drafts) {
        const T007NoteDraft& draft = found.Draft;
        const int ofNote = ++seen[NoteOf(draft)];
        T007Article stored;
        TDbError error;
        // True only for a positive ID whose note loaded; otherwise error tells NotFound apart from
        // a read failure.
        const bool exists = draft.ArticleID > 0 && AStore.Load_ByID(draft.ArticleID, stored, &error);
        // Such a draft is neither offered nor discarded.
        if (!exists && error.IsError() && error.Kind != TDbErrorKind::NotFound) {
            // The note cannot be read now: the draft waits for a start that can compare it.
            ++result.Kept;
            continue;
        }
        // Nothing in it that the note does not hold already.
        if (exists && stored.Title == draft.Title && TxNoteText::IsSameText(stored.Content, draft.Content)) {
            ADrafts.Discard(found);
            continue;
        }
        // The program is being closed: what is left stays for the next start.
        if (TxProgramClosing::Ending()) {
            ++result.Kept;
            continue;
        }
        // Group 0 for an existing note, which Restore edits in place; a new or vanished note gets
        // a valid notes group.
        const int group = exists ? 0 : GroupForNewNote(draft.GroupID);
        ++result.Offered;
        const int choice = TxUserPrompt::Current().Choose(
            AOwner, QuestionText(draft, exists ? &stored : nullptr, group, ofNote, perNote.value(NoteOf(draft))),
            MsgFlags::IconQuestion, QStringLiteral("恢复没有保存的修改"),
            {{QStringLiteral("btnRestoreDraft"), QStringLiteral("恢复草稿")},
             {QStringLiteral("btnDiscardDraft"), QStringLiteral("丢弃草稿")},
             {QStringLiteral("btnKeepDraft"), QStringLiteral("以后再说")}},
            kRestore, kLater);
        // Checked again after the question, since closing may start while it is on screen.
        if (TxProgramClosing::Ending() || choice == kLater) {
            ++result.Kept;
            continue;
        }
        if (choice == kDiscard) {
            ADrafts.Discard(found);
            ++result.Discarded;
            continue;
        }
        int id = 0;
        // The draft is discarded only after a successful restore, so a failed one stays for the
        // next start; LastRestoredID ends as the last note restored in this loop.
        if (Restore(draft, AStore, group, id, &error)) {
            ADrafts.Discard(found);
            ++result.Restored;
            result.LastRestoredID = id;
        } else {
            ++result.Kept;
            TProcedure::ShowExceptionBox(error.Text, AOwner, QStringLiteral("草稿没有恢复成功，它会保留到下次启动："));
        }
    }
    return result;
}
