#pragma once

#include "host/kiblet_interface.h"

class QWidget;

// The drill's hook: its tables, its rules and pupils, and the login that picks the pupil.
class TShell_004_PrimarySchoolMath : public TKibletInterface {
public:
    void InitGlobalData() override;
    bool Sub_Login() override;
    bool TryUpdateDatabaseStruct(TFbConnection* AConnection, TDbError& AError) override;

    // The login on its own: creates pupil 1 on the first start, picks the only pupil or asks
    // which one, then makes it the current pupil. False stops the start.
    static bool Login(QWidget* AOwner);
    // The pupil becomes the current one: status bar, options, summaries.
    static void TakeStudent(int AStudentID);
    // The current pupil's name in the status bar, as the pupil list has it now.
    static void ShowCurrentStudent();
};
