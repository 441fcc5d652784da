/*
 * Shows an add-or-modify dialog in its mode. SetModifyingID stores the identifier, then rewrites
 * the window title, and the icon when asked for, from the design caption via CaptionForMode. The
 * design caption is taken from the current title unless SetDesignCaption came first.
 */
#include "views/base_dlg_add_modify.h"

#include "data/dataset.h"
#include "util/tx_str.h"
#include "views/add_modify_icons.h"

TBaseDlgOKCancel_ForAddModify::TBaseDlgOKCancel_ForAddModify(QWidget* AOwner) : TBaseDlgOKCancel(AOwner) {}

void TBaseDlgOKCancel_ForAddModify::SetDesignCaption(const QString& ACaption)
{
    FDesignCaption = ACaption;
    FDesignCaptionSet = true;
}

TBaseDlgOKCancel_ForAddModify::TModeCaption TBaseDlgOKCancel_ForAddModify::CaptionForMode(
    const QString& ADesignCaption, bool AAddMode)
{
    TModeCaption result;
    QString caption = xTrim(ADesignCaption);
    const QString suffix = QStringLiteral("/Icon");
    // The "/Icon" test is case-sensitive. Example: "添加/修改/Icon" becomes "添加/修改" with HasIcon set.
    if (caption.endsWith(suffix)) {
        caption.chop(suffix.length());
        caption = xTrim(caption);
        result.HasIcon = true;
    }
    // Only the first "/" splits, so for "A/B/C" the add mode shows "A" and the modify mode shows
    // "B/C". A caption with no "/" is shown the same in both modes.
    const int slash = caption.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        caption = AAddMode ? xTrim(caption.left(slash)) : xTrim(caption.mid(slash + 1));
    result.Caption = caption;
    return result;
}

void TBaseDlgOKCancel_ForAddModify::SetModifyingID(int AID)
{
    FModifyingID = AID;
    // The design caption is read once: later calls must not split an already split caption.
    if (!FDesignCaptionSet)
        SetDesignCaption(windowTitle());
    const TModeCaption mc = CaptionForMode(FDesignCaption, IsAddMode());
    // The icon is set only when the caption asks for it; otherwise the window icon is left as it
    // is.
    if (mc.HasIcon)
        setWindowIcon(TxAddModifyIcons::Icon(IsAddMode() ? 0 : 1));
    setWindowTitle(mc.Caption);
}

TDataSet* TBaseDlgOKCancel_ForAddModify::FDataSet() const
{
    // findChild searches all descendants, not just direct children.
    if (auto* ds = findChild<TDataSet*>(QStringLiteral("DataSource1")))
        return ds;
    if (auto* ds = findChild<TDataSet*>(QStringLiteral("FDQuery1")))
        return ds;
    return findChild<TDataSet*>();
}
