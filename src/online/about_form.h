#pragma once

#include "host/child_form_host.h"

class TVelkLinkLabel;

// The "关于" tab: how to reach the maker while this module is still being planned.
class TFormAbout : public TBaseChildForm {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* parent = nullptr);
    TVelkLinkLabel* lblQQ = nullptr;
    TVelkLinkLabel* lblWebsite = nullptr;
};
