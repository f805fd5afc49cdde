#pragma once
// Where everything of the catalogue showcase stands, in its 1672-unit design space: the slots
// the screen lays out and the plates its frame images carry under them. The screen and the frame
// generator both read these, so the painted borders and the drawn pictures always line up.
#include <array>

namespace game::shop_layout {

// A rectangle by its corners, as the layout tables give them.
struct Box {
  float x0, y0, x1, y1;
  constexpr float w() const { return x1 - x0; }
  constexpr float h() const { return y1 - y0; }
};

// A card: its rectangle, the bottom of its picture and its status pill.
struct CardLayout {
  Box rect;
  float picture_bottom;
  Box pill;
  constexpr Box picture() const { return {rect.x0 + 5, rect.y0 + 5, rect.x1 - 5, picture_bottom}; }
};

constexpr float BASE_W = 1672;
constexpr float BASE_H = 941;

constexpr Box BACK{300, 12, 380, 66};
constexpr std::array<float, 4> TAB_X = {535, 796, 1003, 1188};
constexpr Box tab_box(int i) { return {TAB_X[static_cast<std::size_t>(i)] - 110, 70, TAB_X[static_cast<std::size_t>(i)] + 110, 114}; }
constexpr Box PEEK{78, 884, 236, 924};
constexpr Box LOGO_BOX{80, 8, 280, 94};

constexpr Box HERO{58, 126, 804, 868};
constexpr Box HERO_PILL{82, 788, 410, 852};
constexpr std::array<Box, 2> HERO_PLATES = {{{72, 138, 354, 176}, {82, 788, 410, 852}}};

constexpr std::array<CardLayout, 4> UNE_CARDS = {{
    {{822, 128, 1209, 508}, 392, {840, 455, 1192, 497}},
    {{1223, 128, 1614, 508}, 392, {1241, 455, 1596, 497}},
    {{822, 521, 1209, 870}, 752, {840, 817, 1192, 858}},
    {{1223, 521, 1614, 870}, 752, {1241, 817, 1596, 858}},
}};

constexpr std::array<Box, 2> CHAR_FILTER_BOXES = {{{1202, 135, 1380, 172}, {1380, 135, 1587, 172}}};
constexpr std::array<Box, 2> PAGE_ARROWS = {{{750, 880, 797, 921}, {887, 880, 934, 921}}};
constexpr Box PAGE_COUNTER{800, 884, 884, 924};

constexpr std::array<CardLayout, 6> PERSO_CARDS = {{
    {{58, 185, 577, 504}, 432, {353, 446, 559, 494}},
    {{594, 185, 1082, 504}, 432, {885, 446, 1066, 494}},
    {{1097, 185, 1613, 504}, 432, {1388, 446, 1595, 494}},
    {{58, 518, 577, 865}, 791, {366, 803, 560, 851}},
    {{594, 518, 1082, 865}, 791, {881, 803, 1064, 851}},
    {{1097, 518, 1613, 865}, 791, {1388, 803, 1595, 851}},
}};

constexpr std::array<Box, 4> ICON_FILTER_BOXES = {{{822, 135, 991, 178}, {1005, 135, 1185, 178},
                                              {1207, 135, 1392, 178}, {1412, 135, 1613, 178}}};
constexpr Box BIG_ICON{58, 126, 804, 868};
constexpr Box BIG_ICON_PILL{82, 786, 408, 852};
constexpr std::array<Box, 3> BIG_ICON_PLATES = {{{58, 128, 130, 190}, {82, 786, 408, 852}, {485, 788, 750, 851}}};
constexpr Box BIG_ICON_CAPTION{485, 788, 750, 851};

constexpr std::array<CardLayout, 4> ICON_CARDS = {{
    {{820, 190, 1206, 527}, 412, {838, 477, 1190, 517}},
    {{1222, 192, 1614, 527}, 412, {1240, 477, 1596, 517}},
    {{820, 540, 1206, 876}, 765, {838, 826, 1190, 866}},
    {{1222, 540, 1614, 876}, 765, {1240, 826, 1596, 866}},
}};

constexpr std::array<Box, 3> PACK_PANELS = {{{56, 164, 576, 880}, {587, 164, 1085, 880}, {1095, 164, 1616, 880}}};
constexpr Box pack_picture(const Box& p) { return {p.x0 + 5, 169, p.x1 - 5, 655}; }
constexpr Box pack_pill(const Box& p) { return {p.x0 + 24, 810, p.x1 - 28, 868}; }

// The member cells under each pack's picture; a panel may carry more cells than its pack uses.
constexpr std::array<Box, 4> PACK_CELLS_1 = {{{85, 685, 185, 782}, {198, 685, 296, 782}, {331, 685, 431, 782},
                                              {444, 685, 541, 782}}};
constexpr std::array<Box, 3> PACK_CELLS_2 = {{{626, 680, 746, 781}, {775, 680, 897, 781}, {926, 680, 1047, 781}}};
constexpr std::array<Box, 6> PACK_CELLS_3 = {{{1115, 708, 1187, 794}, {1192, 708, 1264, 794}, {1268, 708, 1338, 794},
                                              {1372, 708, 1442, 794}, {1450, 708, 1519, 794}, {1527, 708, 1595, 794}}};

constexpr Box DIALOG{380, 230, 1292, 712};
// The dialog's one button: 0.4 of its width, 0.14 of its height, centred, its bottom 0.07 of
// the height above the dialog's bottom.
constexpr Box dialog_button() {
  const float w = DIALOG.w() * 0.4f, h = DIALOG.h() * 0.14f;
  const float x0 = DIALOG.x0 + (DIALOG.w() - w) / 2, y1 = DIALOG.y1 - DIALOG.h() * 0.07f;
  return {x0, y1 - h, x0 + w, y1};
}
constexpr Box NOTICE{560, 828, 1112, 872};

}  // namespace game::shop_layout
