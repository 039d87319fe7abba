#!/usr/bin/env python3
"""Writes the typed bindings of the game's UI packages: ui/<Package>/<Package>Binder.h and .cpp.

Each row of TABLE is one package item that code touches: its class, item name, item id, base kind
and the named elements (children, page controllers, transitions) in binding order. Run it after
changing TABLE; the package files under assets/UI/ must hold what the rows name (ui_tests check).
"""
import os
import sys

PACKAGE_IDS = {"Preload": "q1gudxmw", "Gears": "3rjrb3qa", "Main": "z9bi7qw5", "MartScene": "z27xj2n2"}
ORDER = ["Preload", "Gears", "Main", "MartScene"]

TABLE = """
package Preload
  UIBannerPlaceHolder | BannerPlaceHolder | 9a0l2why | component | ctrlState:page controller, gpHolder:image, tlShowUp:transition
  UIFullBannerRootFrame | FullBannerRootFrame | 9a0l2whx | component | comBannerHolder:UIBannerPlaceHolder
  UILoadingCircleCom | LoadingCircleCom | czpd2wi3 | component | t0:transition
  UIPreloadFrame | PreloadFrame | f75q1 | component | gpTop:graph, gpBottom:graph, gpMiddle:graph
package Gears
  UICurrencyCom | CurrencyCom | mimt4 | component | ctrlCurrencyType:page controller, txtCurrency:text
  UIFlashTipFrame | FlashTipFrame | h43pt2wk4 | component | imgBG:image, txtTips:rich text, tlFadeIn:transition, tlFadeOut:transition
  UIFlyCurrencyFrame | FlyCurrencyFrame | pkjqt2wk8 | component | icon0:image, icon1:image, icon2:image, icon3:image, icon4:image, icon5:image, icon6:image, icon7:image, icon8:image, icon9:image, icon10:image, coin_anim:transition
  UIGuideArrowFrame | GuideArrowFrame | sx3nt2wk6 | component | t0:transition
  UIPrefabEffectWrapper | PrefabEffectWrapper | ilw1t2wjq | component | gpHolder:graph
  UIQelSettleEffect | QelSettleEffect | ilw1t2wjr | component | wrpPfbEft:UIPrefabEffectWrapper
package Main
  UIBoxItemCom | BoxItemCom | mimt19 | component | ctrlItemPos:page controller, ctrlHideBox:page controller, imgStartPoint:graph, comItem0:UIMartRewardCom, comItem1:UIMartRewardCom, comItem2:UIMartRewardCom, comItem3:UIMartRewardCom, comItem4:UIMartRewardCom, comItem5:UIMartRewardCom, comItem6:UIMartRewardCom, comItem7:UIMartRewardCom, comItem8:UIMartRewardCom, tlOpenBox:transition, tlFlash:transition
  UICommonButton | CommonButton | xzait | button | txtTitle:text
  UIGameFinishFrame | GameFinishFrame | xzaim | component | ctrlResult:page controller, comBoxItem:UIBoxItemCom, btnEnterIdle:UISettleAdButton, comWheel:UISettleWheelCom, btnAdMulti:UISettleAdButton2
  UIGamePlayFrame | GamePlayFrame | td5cx | component | txtLevel:text
  UIGameTapStartFrame | GameTapStartFrame | xzaii | component | txtTap:text, tlSlide:transition
  UIGMButton | GMButton | td5cv | button | imgBg:graph
  UIGmUIFrame | GmUIFrame | q45au | component | txtLevel:text input, btnLevel:UIGMButton, txtFilt:text input, btnFilt:UIGMButton, txtLegSpeed:text input, btnLegSpeed:UIGMButton, txtMoveSpeed:text input, btnMoveSpeed:UIGMButton
  UIMartRewardCom | MartRewardCom | mimt16 | component | imgItem:loader, txtCnt:text
  UIParkourEndRoadMsgCom | ParkourEndRoadMsgCom | mimtz | component | txtMsg:text
  UIParkourEndRoadMsgFrame | ParkourEndRoadMsgFrame | mimt10 | component | comMsg:UIParkourEndRoadMsgCom
  UISettleAdButton | SettleAdButton | la5h1f | button | ctrlShowBoxCnt:page controller, txtCnt:text, txtOK:text
  UISettleAdButton2 | SettleAdButton2 | lxce1k | button | ctrlAdAvaiable:page controller, txtCnt:text
  UISettleWheelCom | SettleWheelCom | la5h1b | component | imgPointer:image, tlRollPointer:transition
package MartScene
  UIAdConvertItemBtn | AdConvertItemBtn | qfwn7j | button | ctrlAdAvaiable:page controller, frmItemIcon:UIConvertItem3ItemsIcon, txtItemCount:text
  UIAdConvertItemBtn2 | AdConvertItemBtn2 | ogoo8g | button | ctrlAdAvaiable:page controller, frmItemIcon:UIConvertItem1ItemIcon, txtItemCount:text
  UIAutoADTimerCom | AutoADTimerCom | la5ht | component | txtTime:text
  UICommonAdBtn | CommonAdBtn | ml392k | button | ctrlAdAvaiable:page controller
  UICommonSettingBtn2 | CommonSettingBtn2 | ml3920 | component | ctrlIcon:page controller, title:text, btnSwitch:UICommonSwitch, imgIcon:loader
  UICommonSwitch | CommonSwitch | ml3921 | component | ctrlState:page controller
  UIConvertItem1ItemIcon | ConvertItem1ItemIcon | ogoo8d | component | ctrlItemId:page controller, imgItemIcon:loader
  UIConvertItem3ItemsIcon | ConvertItem3ItemsIcon | ogoo8e | component | ctrlItemId:page controller, imgItemIcon:loader
  UIConvertItemProgressBar | ConvertItemProgressBar | qfwn7k | progress bar | txtTitle:text, txtItemName:text
  UIDiamondConvertItemBtn | DiamondConvertItemBtn | qfwn7i | button | frmItemIcon:UIConvertItem3ItemsIcon, txtItemCount:text, txtDiamondCount:text
  UIDiamondConvertItemBtn2 | DiamondConvertItemBtn2 | ogoo8f | button | frmItemIcon:UIConvertItem1ItemIcon, txtItemCount:text, txtDiamondCount:text
  UIEnterParkourCom | EnterParkourCom | mimtq | component | ctrlMsg:page controller, btnEnter:button, btnClose:button, txtMsg:text, imgItem:loader
  UIGMButton | GMButton | lxce1q | button | imgBg:graph
  UIGmUIMartFrame | GmUIMartFrame | lxce1p | component | btnAddMoney:UIGMButton, txtMoney:text input
  UIItemCntCom | ItemCntCom | m7lj12 | component | imgIcon:loader, txtCnt:text
  UIManualConvertItemBtn | ManualConvertItemBtn | qfwn7h | button | ctrlManualConvertIcon:page controller, ctrlFull:page controller
  UIMartAdUnlockBtn | MartAdUnlockBtn | sfin56 | button | ctrlAdAvaiable:page controller, txtMoney:text
  UIMartAdUpgradeBtn | MartAdUpgradeBtn | jah841 | button | ctrlAdAvaiable:page controller
  UIMartAskEnterParkourFrame | MartAskEnterParkourFrame | mimtl | component | comTip:UIEnterParkourCom
  UIMartCharacterUpgradeCom | MartCharacterUpgradeCom | jah83w | component | ctrlType:page controller, comAttrStack:UIMartUpgradeAttrCom, comAttrSpeed:UIMartUpgradeAttrCom
  UIMartCntCom | MartCntCom | mimtd | component | txtMsg:text
  UIMartContactUsFrame | MartContactUsFrame | ml392c | component | btnClose:button, btnContactUs:button
  UIMartConvertItemFrame | MartConvertItemFrame | qfwn7g | component | ctrlConvertOperateStep:page controller, ctrlOperate:page controller, imgOperateArea:loader, btnAdConvert:UIAdConvertItemBtn, btnDiamondConvert:UIDiamondConvertItemBtn, btnManualConvert:UIManualConvertItemBtn, imgOperateIcon:loader, pgbConvert:UIConvertItemProgressBar, btnDiamondConvert2:UIDiamondConvertItemBtn2, btnAdConvert2:UIAdConvertItemBtn2, btnClose:button, btnClose2:button, imgGuide:image, tRotateGuide:transition, tSlideGuide:transition, tManualConvrtGuide:transition, tFadeIn:transition, tFadeOut:transition
  UIMartConvertMoneyFrame | MartConvertMoneyFrame | cvm01f | component | btnClose:button, txtDiamondCnt:text, comOffer0:UIMartConvertMoneyItem, comOffer1:UIMartConvertMoneyItem, comOffer2:UIMartConvertMoneyItem
  UIMartConvertMoneyItem | MartConvertMoneyItem | cvm01i | component | ctrlAfford:page controller, txtMoney:text, btnConvert:UIMartMoneyUnlockBtn
  UIMartEmployeeUnlockFloor | MartEmployeeUnlockFloor | mimtg | component | ctrlIcon:page controller, imgIcon:loader
  UIMartEmployeeUnlockFrame | MartEmployeeUnlockFrame | mimtf | component | comIcon:UIMartEmployeeUnlockFloor
  UIMartEnterParkourFloor | MartEnterParkourFloor | mimtk | component | imgProgress:image
  UIMartEnterParkourFrame | MartEnterParkourFrame | mimtj | component | comIcon:UIMartEnterParkourFloor
  UIMartEvaluateFrame | MartEvaluateFrame | ml3927 | component | btnClose:button, imgStar1:loader, imgStar2:loader, imgStar3:loader, imgStar4:loader, imgStar5:loader, btnEvaluate:button, imgFinger:image, tFinger:transition, tShowBtn:transition
  UIMartFloorCntFrame | MartFloorCntFrame | mimte | component | comCnt:UIMartCntCom
  UIMartItemWishCom | MartItemWishCom | mimta | component | ctrlStyle:page controller, imgIcon:loader, txtCnt:text
  UIMartItemWishFrame | MartItemWishFrame | mimtc | component | comItem:UIMartItemWishCom
  UIMartMoneySuitcaseFrame | MartMoneySuitcaseFrame | ml392f | component | txtAddMoney:text, btnWatchAd:UICommonAdBtn, btnClose:button, btnDiamondConvert:UIMartMoneyUnlockBtn
  UIMartMoneyUnlockBtn | MartMoneyUnlockBtn | sfin55 | button | ctrlCurrencyType:page controller, txtMoney:text
  UIMartMoneyUpgradeBtn | MartMoneyUpgradeBtn | jah840 | button | ctrlActive:page controller, txtCnt:text
  UIMartOpProgressCom | MartOpProgressCom | lxce1j | component | imgProgress:image
  UIMartOpProgressFrame | MartOpProgressFrame | lxce1k | component | comProgress:UIMartOpProgressCom
  UIMartPlayerHeadFrame | MartPlayerHeadFrame | mady49 | component | txtMax:text
  UIMartSceneFrame | MartSceneFrame | mimt0 | component | comMoney:component, comDiamond:component, btnSetting:button, grpLeft:group, comAutoAD:UIAutoADTimerCom, btnUpgradeCharacter:UISceneUpgradeBtn, btnUpgradeBuilding:UISceneUpgradeBtn, grpRight:group
  UIMartSettingFrame | MartSettingFrame | ml391t | component | btnClose:button, btnEvalueate:button, comShake:UICommonSettingBtn2, comMusic:UICommonSettingBtn2
  UIMartShelfUpgradeFrame | MartShelfUpgradeFrame | lxce1g | component | comIcon:component
  UIMartStackItemCom | MartStackItemCom | m7lj10 | component | imgBg:image, lstItemCnt:list
  UIMartStackItemFrame | MartStackItemFrame | m7lj13 | component | comItem:UIMartStackItemCom
  UIMartUnlockBuildingIcon | MartUnlockBuildingIcon | yg2d5f | component | ctrlBuilding:page controller
  UIMartUnlockCharacterFrame | MartUnlockCharacterFrame | sfin53 | component | ctrlAdUnlock:page controller, btnClose:button, frmHeadIcon:UIMartEmployeeUnlockFloor, btnMoneyUnlock:UIMartMoneyUnlockBtn, btnAdUnlock:UIMartAdUnlockBtn, btnDiamondUnlock:UIMartMoneyUnlockBtn
  UIMartUnlockMoneyFrame | MartUnlockMoneyFrame | pgucr | component | comItem:UIMartItemWishCom
  UIMartUnlockProcessFrame | MartUnlockProcessFrame | yg2d5x | component | imgProgess:image, frmBuildingIcon:UIMartUnlockBuildingIcon, txtMoney:text
  UIMartUpgradeAttrChangeFrame | MartUpgradeAttrChangeFrame | pif76v | component | frmAttrIcon:UIMartUpgradeAttrIcon, txtOldAttr:text, txtNewAttr:text
  UIMartUpgradeAttrCom | MartUpgradeAttrCom | jah83z | component | ctrlBuyType:page controller, txtAttr:text, frmAttrIcon:UIMartUpgradeAttrIcon, btnAd:UIMartAdUpgradeBtn, btnBuy:UIMartMoneyUpgradeBtn
  UIMartUpgradeAttrIcon | MartUpgradeAttrIcon | pif76r | component | crtlIcon:page controller
  UIMartUpgradeFrame | MartUpgradeFrame | jah83u | component | lstUpgrade:list, btnClose:button
  UIMartUpgradeListItem | MartUpgradeListItem | jah83v | component | comUpgrade:UIMartCharacterUpgradeCom
  UISceneUpgradeBtn | SceneUpgradeBtn | jah83j | button | ctrlUpgradeGroup:page controller
"""

# Members with logic of their own, declared in the class and defined in ui/<Package>/<Package>Logic.cpp.
EXTRA = {
    "UIPrefabEffectWrapper": [
        "// Base scale of the effect in UI units.",
        "float fixRatio = 100;",
        "// The effect instance's scale: fixRatio on every axis without a design size, else fitted",
        "// to this component's size; a design side of 0 or less counts as no design size.",
        "static eng::Vec3 EffectScale(eng::Vec2 componentSize, eng::Vec2 designSize, float fixRatio);",
        "// Shows the effect template at `path`; false (logged) while effects inside the UI are not available.",
        "bool Play(const std::string& path, float durSec, eng::Vec2 designSize, bool autoRemove);",
    ],
    "UIMartEmployeeUnlockFloor": [
        "// MartCharacterType values (state/MartEnums.h) that have head pages.",
        "static constexpr int kEmployee = 1;",
        "static constexpr int kPorter = 3;",
        "// Selects the page \"Porter\" or \"Employee\" followed by characterIndex + 1; any other",
        "// character type leaves the page as it is.",
        "void UpdateCharacterHeadIcon(int characterType, int characterIndex);",
    ],
    "UIMartUpgradeAttrIcon": [
        "// Selects the icon page of an upgrade type (a MartUpgradeType value): 0 carry and shelf",
        "// capacity, 1 person speed, 2 prices, 3 table and checkout speed, 4 shelf box count. A value",
        "// outside 1..59 leaves the page as it is.",
        "static int IconPageOf(int upgradeType);",
        "void RefreshIcon(int upgradeType);",
    ],
}

BASES = {"component": "eng::gui::Panel", "button": "eng::gui::Button", "progress bar": "eng::gui::ProgressBar"}
KINDS = {
    "text": "eng::gui::Label", "rich text": "eng::gui::RichLabel", "text input": "eng::gui::TextInput",
    "image": "eng::gui::Image", "loader": "eng::gui::Loader", "graph": "eng::gui::Graph",
    "group": "eng::gui::Group", "list": "eng::gui::ListView", "button": "eng::gui::Button",
    "component": "eng::gui::Panel",
}


def parse():
    packages, cur = {}, None
    for line in TABLE.strip("\n").split("\n"):
        if line.startswith("package "):
            cur = line.split()[1]
            packages[cur] = []
            continue
        cls, item, iid, base, kids = [c.strip() for c in line.split("|")]
        fields = []
        for k in filter(None, [k.strip() for k in kids.split(",")]):
            name, kind = k.split(":")
            fields.append((name, kind))
        packages[cur].append(dict(cls=cls, item=item, id=iid, base=base, fields=fields))
    return packages


def field_decl(name, kind):
    if kind == "page controller":
        return f"eng::gui::Controller* {name} = nullptr;"
    if kind == "transition":
        return f"eng::gui::Transition* {name} = nullptr;"
    return f"eng::Handle<{KINDS.get(kind, kind)}> {name};"


def field_fill(name, kind):
    if kind == "page controller":
        return f"{name} = controller(\"{name}\");"
    if kind == "transition":
        return f"{name} = transition(\"{name}\");"
    return f"{name} = childAs<{KINDS.get(kind, kind)}>(\"{name}\");"


def field_missing(name, kind):
    if kind in ("page controller", "transition"):
        return f"if (!{name}) out.push_back(\"{name}\");"
    return f"if (!{name}.get()) out.push_back(\"{name}\");"


def write(pkg, items, root):
    pid = PACKAGE_IDS[pkg]
    folder = os.path.join(root, "ui", pkg)
    os.makedirs(folder, exist_ok=True)
    h = [
        "#pragma once",
        f"// Generated by scripts/gen_ui_bindings.py: the typed components of the UI package \"{pkg}\".",
        "// Do not edit; change the script's table and run it again.",
        "#include <string>",
        "#include <vector>",
        "",
        '#include "platform/core/handle.h"',
        '#include "platform/gui/gui.h"',
        '#include "ui/BoundItem.h"',
        "",
        f"namespace UI::{pkg} {{",
        "",
    ]
    # Classes used as field types must come first.
    names = {i["cls"] for i in items}
    done, ordered = set(), []

    def visit(i):
        if i["cls"] in done:
            return
        done.add(i["cls"])
        for _, k in i["fields"]:
            if k in names:
                visit(next(x for x in items if x["cls"] == k))
        ordered.append(i)

    for i in items:
        visit(i)
    for i in ordered:
        base = BASES[i["base"]]
        url = f"ui://{pid}{i['id']}"
        h.append(f"// \"{i['item']}\" ({url})")
        h.append(f"class {i['cls']} : public {base} {{")
        h.append("public:")
        h.append(f"    static constexpr const char* URL = \"{url}\";")
        h.append(f"    static constexpr const char* PACKAGE = \"{pkg}\";")
        h.append(f"    static constexpr const char* ITEM = \"{i['item']}\";")
        for n, k in i["fields"]:
            h.append(f"    {field_decl(n, k)}")
        h.append("")
        h.append("    // Builds the item on the active stage; none without a stage or the package.")
        h.append(f"    static {i['cls']}* CreateInstance();")
        h.append("    void onConstruct() override;")
        h.append("    // Names of the fields the package item did not give (absent or of another kind).")
        h.append("    std::vector<std::string> MissingFields() const;")
        for e in EXTRA.get(i["cls"], []):
            h.append(f"    {e}")
        h.append("};")
        h.append("")
    h += [
        f"class {pkg}Binder {{",
        "public:",
        "    // Registers every class of the package with the toolkit's object factory.",
        "    static void BindAll();",
        "    // Every bound item, in binding order (checks and tools).",
        "    static const std::vector<BoundItem>& Items();",
        "};",
        "",
        f"}}  // namespace UI::{pkg}",
        "",
    ]
    c = [
        f"// Generated by scripts/gen_ui_bindings.py. Do not edit.",
        f'#include "ui/{pkg}/{pkg}Binder.h"',
        "",
        f"namespace UI::{pkg} {{",
        "",
    ]
    for i in items:
        cls = i["cls"]
        c.append(f"{cls}* {cls}::CreateInstance() {{")
        c.append("    eng::gui::Stage* stage = eng::gui::Stage::active();")
        c.append(f"    return stage ? dynamic_cast<{cls}*>(eng::gui::Packages::create(*stage, PACKAGE, ITEM)) : nullptr;")
        c.append("}")
        c.append("")
        c.append(f"void {cls}::onConstruct() {{")
        c.append(f"    {BASES[i['base']]}::onConstruct();")
        for n, k in i["fields"]:
            c.append(f"    {field_fill(n, k)}")
        c.append("}")
        c.append("")
        c.append(f"std::vector<std::string> {cls}::MissingFields() const {{")
        c.append("    std::vector<std::string> out;")
        for n, k in i["fields"]:
            c.append(f"    {field_missing(n, k)}")
        c.append("    return out;")
        c.append("}")
        c.append("")
    c.append(f"void {pkg}Binder::BindAll() {{")
    for i in items:
        c.append(f"    eng::gui::Packages::bind<{i['cls']}>({i['cls']}::URL);")
    c.append("}")
    c.append("")
    c.append(f"const std::vector<BoundItem>& {pkg}Binder::Items() {{")
    c.append("    static const std::vector<BoundItem> items = {")
    for i in items:
        cls = i["cls"]
        c.append(f"        BoundItem::Of<{cls}>(\"{cls}\"),")
    c.append("    };")
    c.append("    return items;")
    c.append("}")
    c.append("")
    c.append(f"}}  // namespace UI::{pkg}")
    c.append("")
    open(os.path.join(folder, f"{pkg}Binder.h"), "w").write("\n".join(h))
    open(os.path.join(folder, f"{pkg}Binder.cpp"), "w").write("\n".join(c))


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    packages = parse()
    for pkg in ORDER:
        write(pkg, packages[pkg], root)
    print("wrote", sum(len(v) for v in packages.values()), "classes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
