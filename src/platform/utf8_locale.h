#pragma once

// File names are UTF-8 throughout the program. The database engine converts a file name to the
// locale's character set before opening it, so under a plain "C" locale a folder with Chinese
// characters could not be opened. Call after the QApplication exists (it sets the locale).
class TxUtf8Locale {
public:
    // Switches the character-type category to UTF-8 when it is not already; true when it is UTF-8.
    static bool Ensure();
};
