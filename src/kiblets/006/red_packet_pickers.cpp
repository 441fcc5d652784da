/*
 * Fills the gift dialog's drop-downs and computes a gift list's calculated fields. Both combo
 * fillers block the box's signals while clearing and refilling it, so listeners see no selection
 * changes along the way. The friend names come from the program-wide cache and the occasions from
 * the database.
 */
#include "kiblets/006/red_packet_pickers.h"

#include "data/dataset.h"
#include "data/field.h"
#include "host/globals.h"
#include "kiblets/006/red_packet_friend.h"
#include "kiblets/006/red_packet_store.h"

#include <QComboBox>

void TRedPacketFriendComboBox::FillCbo(QComboBox* ACbo)
{
    if (!ACbo)
        return;
    const QSignalBlocker quiet(ACbo);
    ACbo->clear();
    // A missing cache leaves the box empty instead of failing.
    for (int i = 0; RedPacketFriends && i < RedPacketFriends->Count(); ++i) {
        const T006RedPacketFriend* f = RedPacketFriends->Items(i);
        ACbo->addItem(f->FriendName, f->FriendID);
    }
    if (ACbo->count() > 0)
        ACbo->setCurrentIndex(0);
}

void TRedPacketInOutReasonComboBox::FillCbo(QComboBox* ACbo, bool AIsIn)
{
    if (!ACbo)
        return;
    // Read before clearing, because clearing would lose the typed text.
    const QString text = ACbo->currentText();
    const QSignalBlocker quiet(ACbo);
    ACbo->clear();
    ACbo->addItems(T006RedPacketStore(AnyDB).Reasons(AIsIn));
    // Filling the list is no choice of the user's: the text stays.
    if (ACbo->isEditable())
        ACbo->setEditText(text);
}

void TRedPacketInOutDataSet::Calc_FriendName(TDataSet* ADataSet)
{
    TField* id = ADataSet ? ADataSet->FindField(QStringLiteral("FriendID")) : nullptr;
    TField* name = ADataSet ? ADataSet->FindField(QStringLiteral("Calc_FriendName")) : nullptr;
    // A zero or negative FriendID leaves the name field as it is rather than blanking it.
    if (!id || !name || id->AsInteger() <= 0)
        return;
    name->SetAsString(RedPacketFriends ? RedPacketFriends->GetFriendName_ByFriendID(id->AsInteger()) : QString());
}

void TRedPacketInOutDataSet::CalcFields(TDataSet* ADataSet)
{
    Calc_FriendName(ADataSet);
    TField* isIn = ADataSet ? ADataSet->FindField(QStringLiteral("IsIn")) : nullptr;
    if (!isIn)
        return;
    // IsIn true fills Calc_InReason and Calc_InMoney, and false fills the Out pair; the opposite
    // pair is not written here.
    const char* reason = isIn->AsBoolean() ? "Calc_InReason" : "Calc_OutReason";
    const char* money = isIn->AsBoolean() ? "Calc_InMoney" : "Calc_OutMoney";
    if (TField* f = ADataSet->FindField(QLatin1String(reason)))
        f->SetValue(ADataSet->FieldByName(QStringLiteral("Reason"))->AsVariant());
    if (TField* f = ADataSet->FindField(QLatin1String(money)))
        f->SetValue(ADataSet->FieldByName(QStringLiteral("Money"))->AsVariant());
}
