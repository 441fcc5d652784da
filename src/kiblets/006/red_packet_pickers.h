#pragma once

class QComboBox;
class TDataSet;

// The friend drop-down of the gift dialog, filled from the friend cache.
class TRedPacketFriendComboBox {
public:
    // Every friend of RedPacketFriends in cache order, the name as text and FriendID as the item's
    // data; the first one selected (when there is one).
    static void FillCbo(QComboBox* ACbo);
};

// The occasion drop-down of the gift dialog: the occasions already used for that direction.
class TRedPacketInOutReasonComboBox {
public:
    static void FillCbo(QComboBox* ACbo, bool AIsIn);
};

// Calculated fields of gift lists.
class TRedPacketInOutDataSet {
public:
    // The friend's name from the cache when FriendID > 0 (empty for a friend no longer in it).
    static void Calc_FriendName(TDataSet* ADataSet);
    // The friend's name, then the occasion and the amount in the received or the given columns.
    static void CalcFields(TDataSet* ADataSet);
};
