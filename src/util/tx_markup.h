#pragma once

#include <QLatin1String>
#include <QString>

// Text written into HTML and XML documents.
class TxMarkup {
public:
    // AText as the content of an element or a quoted attribute value, the same for HTML and XML:
    // & < > " ' become references, a tab "&#9;", and what XML 1.0 cannot carry at all (other
    // control characters) is dropped. Each line break (CR LF, CR or LF) becomes ALineBreak: "<br>"
    // in a web page, "&#10;" in an XML value.
    static QString Escape(const QString& AText, QLatin1String ALineBreak);
};
