#pragma once

#include "controls/menu_table.h"

namespace vexo {

// Ids of the main menu's items that the enabling and marking rules change.
constexpr int kFileCloseItem = 28399; // "Ka&pat..."
constexpr int kFileSaveItem = 28401; // "&Kaydet..."
constexpr int kFileSaveAsItem = 28402; // "&Farklı Kaydet"
constexpr int kIngredientInputItem = 28406; // "Yem Maddesi &Verileri"
constexpr int kNutrientInputItem = 28407; // "&Besin Maddesi Verileri"
constexpr int kActiveMatrixInputItem = 28408; // "Aktif &Matris Yazımı"
constexpr int kRatioInputItem = 28410; // "Besin Maddesi &Oranları"
constexpr int kGroupInputItem = 28411; // "Yem Maddesi &Grupları"
constexpr int kSolveItem = 28413; // "Yem &Formülü"
constexpr int kActiveMatrixReportItem = 28415; // "&Aktif Matris" report
constexpr int kSourceReferenceItem = 28429; // data source "&Referans Matris"
constexpr int kSourceDataFileItem = 28430; // data source "&Veri Dosyası"
constexpr int kTipAtStartItem = 28434; // "&Tüyo Göster"
constexpr int kLogoAtStartItem = 28435; // "&Logo Göster"
constexpr int kLogonAtStartItem = 28437; // "Ad ve &Parola Sor"
constexpr int kAddUserItem = 28441; // "Yeni Kullanıcı &Ekle"
constexpr int kChangeUserItem = 28442; // "Ad ve &Parola Değiştir"

// The main window's menu with its keys and tool bar. The problem items start disabled until a problem
// is open; "&Referans Matris" of the data-source pair starts checked. The "Referans &Matris" submenu
// stays enabled: its commands are the only way to the reference database.
MenuTable emptyShellMenu();

// The reference-matrix editor's menu, keys and tool bar; "&Kaydır" starts disabled.
MenuTable standardShellMenu();

} // namespace vexo
