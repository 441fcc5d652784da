/*
 * Hooks the arithmetic drill into the host: it loads the rules from resources, brings the tables
 * up to date and runs the login. Login reads the pupil list, makes pupil 1 when the list is empty,
 * then takes the only pupil or asks which one, and hands the ID to TakeStudent. TakeStudent stores
 * the choice in PsmApp and the options, shows it in the status bar and loads that pupil's
 * summaries. TakeStudent relies on PsmApp being set, which Login checks first.
 */
#include "kiblets/004/shell_004.h"

#include "kiblets/004/options_004.h"
#include "host/frame_status_bar.h"
#include "host/globals.h"
#include "host/main_form_instance.h"
#include "host/options.h"
#include "kiblets/004/psm_dlg_select_student.h"
#include "kiblets/004/psm_exam.h"
#include "kiblets/004/psm_globals.h"
#include "kiblets/004/psm_rule.h"
#include "kiblets/004/schema_004.h"
#include "platform/user_prompt.h"
#include "views/procedure_messages.h"

void TShell_004_PrimarySchoolMath::InitGlobalData()
{
    TKibletInterface::InitGlobalData();
    // Rules are loaded only while the list is empty, so a repeated call does not add them twice.
    if (PsmRules && PsmRules->Count() == 0)
        PsmRules->LoadFromRes_All();
}

bool TShell_004_PrimarySchoolMath::Sub_Login()
{
    return Login(nullptr);
}

bool TShell_004_PrimarySchoolMath::TryUpdateDatabaseStruct(TFbConnection* AConnection, TDbError& AError)
{
    return T004DatabaseUpdate::AlterStruct_All(AConnection, AError);
}

bool TShell_004_PrimarySchoolMath::Login(QWidget* AOwner)
{
    if (!PsmStudents || !PsmApp)
        return false;
    TDbError readError;
    if (!PsmStudents->LoadFromDB(AnyDB, &readError)) {
        // A list that cannot be read is not an empty one: no pupil 1 is made over it.
        TProcedure::ShowExceptionBox(readError.Text, AOwner, QStringLiteral("无法读取学生名单："));
        return false;
    }
    if (PsmStudents->Count() == 0) {
        TDbError error;
        // The pupil is made before the user is told it was.
        if (!TPsmStudentDB::CreateStudent1(AnyDB, *PsmStudents, &error) || PsmStudents->Count() == 0) {
            TProcedure::MsgBox(AOwner, QStringLiteral("学生账号创建失败"), MsgFlags::IconStop);
            return false;
        }
        TProcedure::MsgBox(AOwner,
                           QStringLiteral("您是第一次使用本软件。#13#10#13#10系统自动为您创建了一个名为【Nibbo】的账号！"),
                           MsgFlags::IconInformation);
    }
    int id = 0;
    if (PsmStudents->Count() == 1)
        id = PsmStudents->Items(0)->StudentID;
    else
        id = TPsmDlgSelectStudent::UI_Show(AOwner);
    // An ID of 0 or less, or one that is not in the list, ends the login with false.
    if (id <= 0 || !PsmStudents->Find_ByStudentID(id))
        return false;
    TakeStudent(id);
    return true;
}

void TShell_004_PrimarySchoolMath::ShowCurrentStudent()
{
    if (!PsmApp || !MainFormInstance)
        return;
    const QString name = PsmStudents ? PsmStudents->GetStudentName_ByStudentID(PsmApp->StudentID) : QString();
    if (MainFormInstance->StatusBar)
        MainFormInstance->StatusBar->Display_Middle(QStringLiteral("当前账号：") + name);
}

void TShell_004_PrimarySchoolMath::TakeStudent(int AStudentID)
{
    // PsmApp is used unchecked here; Login has already returned false when it is null.
    PsmApp->StudentID = AStudentID;
    const QString name = PsmStudents ? PsmStudents->GetStudentName_ByStudentID(AStudentID) : QString();
    // ShowCurrentStudent reads PsmApp->StudentID, so it has to run after the assignment above.
    ShowCurrentStudent();
    if (PsmOptions)
        PsmOptions->LastStudentID = AStudentID;
    if (Options)
        Options->SaveToIni();
    TDbError error;
    // A null PsmSummaries skips the load without a word. A failed load names the pupil but keeps
    // the switch to that pupil.
    if (PsmSummaries && !PsmSummaries->LoadFromDB(AnyDB, AStudentID, &error)) {
        // Without its records every rule would look never practised.
        TProcedure::ShowExceptionBox(error.Text, nullptr,
                                     QStringLiteral("无法读取【%1】的练习记录，各题型的练习统计暂不显示：").arg(name));
    }
}
