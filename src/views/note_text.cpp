/*
 * Converts note line breaks between the stored CR LF form and the LF form the editor holds, and
 * reads the editor's text without Qt's plain-text substitutions.
 */
#include "views/note_text.h"

#include <QPlainTextEdit>
#include <QTextDocument>

QString TxNoteText::ToEditorText(const QString& AStored)
{
    if (!AStored.contains(u'\r'))
        return AStored;
    QString s = AStored;
    // CR LF is replaced before lone CR, so "a\r\nb" becomes "a\nb" and not "a\n\nb".
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    return s;
}

QString TxNoteText::ToStoredText(const QString& AEditor)
{
    // Normalising first keeps an existing CR LF from turning into CR CR LF.
    QString s = ToEditorText(AEditor);
    s.replace(u'\n', QStringLiteral("\r\n"));
    return s;
}

bool TxNoteText::IsSameText(const QString& A, const QString& B)
{
    return ToEditorText(A) == ToEditorText(B);
}

QString TxNoteText::EditorText(const QPlainTextEdit* AEditor)
{
    if (!AEditor)
        return QString();
    QString s = AEditor->document()->toRawText();
    // toRawText separates blocks with U+2029, and only that character is replaced.
    s.replace(QChar::ParagraphSeparator, u'\n');
    return s;
}

void TxNoteText::SetEditorText(QPlainTextEdit* AEditor, const QString& AStored)
{
    if (AEditor)
        AEditor->setPlainText(ToEditorText(AStored));
}
