#pragma once

#include <QString>

class QPlainTextEdit;

// Note text at the edge between the database and the editors. Stored notes break lines with
// CR LF; the plain-text editors hold LF. Comparing in one form keeps a redisplay from looking
// like an edit.
class TxNoteText {
public:
    // Any CR LF or lone CR becomes LF.
    static QString ToEditorText(const QString& AStored);
    // Every line break becomes CR LF.
    static QString ToStoredText(const QString& AEditor);
    // Equal once both break their lines the same way.
    static bool IsSameText(const QString& A, const QString& B);

    // The editor's text exactly as typed: blocks joined with LF, nothing else replaced (the
    // widget's own plain-text form turns no-break spaces into spaces, which would alter notes).
    static QString EditorText(const QPlainTextEdit* AEditor);
    static void SetEditorText(QPlainTextEdit* AEditor, const QString& AStored);
};
