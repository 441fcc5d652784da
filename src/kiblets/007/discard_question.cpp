/*
 * Asks whether unsaved note text may be dropped. The answer is true only when the user picks the
 * first button, discard changes.
 */
#include "kiblets/007/discard_question.h"

#include "platform/user_prompt.h"

bool AskDiscardChanges(QWidget* AOwner, const QString& ACaption)
{
    // These values are the positions of the two buttons in the list below. Any answer other than
    // kDiscard counts as keep editing.
    enum { kDiscard = 0, kKeepEditing = 1 };
    return TxUserPrompt::Current().Choose(AOwner, QStringLiteral("放弃对这篇文档的修改吗？\n\n还没有保存的文字会丢失。"),
                                          MsgFlags::IconQuestion, ACaption,
                                          {{QStringLiteral("btnDiscardChanges"), QStringLiteral("放弃修改")},
                                           {QStringLiteral("btnKeepEditing"), QStringLiteral("继续编辑")}},
                                          kKeepEditing, kKeepEditing)
        == kDiscard;
}
