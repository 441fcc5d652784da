#pragma once

#include "host/child_form_host.h"

class QString;

// A tab form whose screen is not built yet: says so instead of leaving the tab blank.
class TPendingChildForm : public TBaseChildForm {
public:
    explicit TPendingChildForm(QWidget* parent = nullptr);

    // Registers the class name with this stand-in.
    static void RegisterAs(const QString& AClassName);
};
